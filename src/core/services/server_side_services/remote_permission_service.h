#pragma once

#include "core/models/user_permission.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// The permission call of the vendor's service: the whole set of a sub-user's rights, sent at once.
class RemotePermissionService
{
public:
    // POST /permissions with {"userId": the sub-user's server id, "permissions": the given entries}.
    // 200 or 201 answers the reply object; anything else fails with "Failed to create permissions".
    static QCoro::Task<QJsonObject> createPermissions(QJsonArray permissions, qint64 userId, QString token);
    // The same for stored rows, each sent as one entry (`toServerJson`).
    static QCoro::Task<QJsonObject> createPermissions(QList<UserPermission> permissions, qint64 userId, QString token);

    // One entry: "module", "canView", "canAdd", "canEdit", "canDelete" (booleans); no ids.
    static QJsonObject toServerJson(const UserPermission& permission);
};
