#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

// Sales on the vendor's service. The two calls a user's session depends on (create and list) hand
// a refused reply to the session inspector before they fail, so a session taken over elsewhere or
// a locked account signs the user out.
class RemoteOrderService
{
public:
    // POST /orders with the prepared order body (Order::toJson); the reply map on 200, otherwise
    // PosError "Failed to create order" after the session check.
    static QCoro::Task<QJsonObject> createOrder(QJsonObject orderMap, QString token);
    // GET /orders: the decoded list on 200, otherwise PosError "Failed to fetch orders" after the
    // session check.
    static QCoro::Task<QJsonArray> getOrders(QString token);
    // DELETE /orders/{id}: true on 200, otherwise PosError "Failed to delete order" (no session check).
    static QCoro::Task<bool> deleteOrder(qint64 id, QString token);
};
