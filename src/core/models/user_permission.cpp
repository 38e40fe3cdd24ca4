/*
 * Builds a UserPermission from one stored row, column by column, leaving it to the row readers how
 * an absent or odd value is handled.
 */
#include "core/models/user_permission.h"

#include "core/models/row_readers.h"

UserPermission UserPermission::fromMap(const rows::Row& map)
{
    UserPermission permission;
    // Both ids are optional, so a row without one stays distinct from a row whose id is 0.
    permission.id = rows::optionalInteger(map, QStringLiteral("id"));
    permission.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    permission.ownerId = rows::integer(map, QStringLiteral("ownerId"));
    permission.subUserId = rows::integer(map, QStringLiteral("subUserId"));
    permission.module = rows::textOr(map, QStringLiteral("module"));
    permission.canView = rows::flag(map, QStringLiteral("canView"));
    permission.canAdd = rows::flag(map, QStringLiteral("canAdd"));
    permission.canEdit = rows::flag(map, QStringLiteral("canEdit"));
    permission.canDelete = rows::flag(map, QStringLiteral("canDelete"));
    permission.isSynced = int(rows::integerOr(map, QStringLiteral("isSynced"), 0));
    return permission;
}
