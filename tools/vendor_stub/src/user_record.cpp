/*
 * Builds the JSON that clients receive for an account, with null for a missing parent or username
 * and status fixed at 1.
 */
#include "user_record.h"

#include <QJsonValue>

QJsonObject UserRecord::toJson() const
{
    return QJsonObject{
        {"id", id},       {"parentId", parentId ? QJsonValue(*parentId) : QJsonValue(QJsonValue::Null)},
        {"name", name},   {"username", username.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(username)},
        {"email", email}, {"role", role},
        {"status", 1},    {"createdOn", createdAt},
    };
}
