#pragma once

#include "core/models/row_readers.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The four action rights of one sub-user on one module: one row of `permissions`. Rows are keyed by
// the sub-user's local id, never by its server id.
struct UserPermission
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    qint64 ownerId = 0;   // local id of the signed-in user who saved the row
    qint64 subUserId = 0; // local id of the sub-user the row belongs to
    QString module;       // a key of permissionModules
    bool canView = false;
    bool canAdd = false;
    bool canEdit = false;
    bool canDelete = false;
    int isSynced = 0;

    // Reads a row. `ownerId` and `subUserId` must be integers; a flag is granted only by the stored 1
    // (nothing reads false); `module` defaults to the empty text, `isSynced` to 0.
    static UserPermission fromMap(const rows::Row& map);

    bool operator==(const UserPermission&) const = default;
};
