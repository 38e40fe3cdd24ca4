#pragma once

#include "core/models/category.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// The category calls of the vendor's service: JSON requests with the bearer header.
class RemoteCategoryService
{
public:
    // GET /categories: one synchronised Category per element, in the reply's order. Any status but
    // 200: "Failed to fetch categories"; an element that does not convert fails the whole call.
    static QCoro::Task<QList<Category>> getCategories(QString token);

    // POST /categories {"name", "status"} with the status as "1" or "0". The reply map (callers read
    // "id"); any status but 200: "Failed to create category".
    static QCoro::Task<QJsonObject> createCategory(QString name, QString status, QString token);

    // PUT /categories/{serverId} with the same body: true on 200; otherwise "Failed to update category".
    static QCoro::Task<bool> updateCategory(qint64 serverId, QString name, QString status, QString token);

    // DELETE /categories/{serverId}: true on 200; otherwise "Failed to delete category".
    static QCoro::Task<bool> deleteCategory(qint64 serverId, QString token);

    // One element of the server's list: "id" as the server id, no local id, active when "status" is
    // the number 1 or the text "1", "name" and an ISO "createdOn" required, marked synchronised.
    static Category categoryFromServer(const QJsonValue& element);
};
