#pragma once

#include "core/models/purchase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

// The purchase calls of the vendor's service: JSON requests whose body is the purchase's server form
// (`Purchase.toJson`, lines included).
class RemotePurchaseService
{
public:
    // GET /purchases; the decoded list as the server sent it. Fails with "Failed to fetch purchases".
    static QCoro::Task<QJsonArray> getPurchases(QString token);
    // POST /purchases; the reply object (callers read "id"). Only 200 succeeds, otherwise "Failed to
    // create purchase".
    static QCoro::Task<QJsonObject> createPurchase(Purchase purchase, QString token);
    // PUT /purchases/{id}; true on 200, otherwise "Failed to update purchase".
    static QCoro::Task<bool> updatePurchase(qint64 id, Purchase purchase, QString token);
    // DELETE /purchases/{id}; true on 200, otherwise "Failed to delete purchase".
    static QCoro::Task<bool> deletePurchase(qint64 id, QString token);
};
