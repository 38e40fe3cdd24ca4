/*
 * Maps a user to and from its row. The two directions are not symmetric: toMap() includes the
 * password field, but fromMap() does not fill it, so a user that was read and is mapped again
 * carries an empty password entry.
 */
#include "core/models/user.h"

#include "core/models/row_readers.h"

// password goes out exactly as held, so this map must not be logged or written before the store
// has replaced that entry.
QVariantMap User::toMap() const
{
    return {
        {QStringLiteral("id"), rows::orNull(id)},
        {QStringLiteral("serverId"), rows::orNull(serverId)},
        {QStringLiteral("parentId"), rows::orNull(parentId)},
        {QStringLiteral("name"), name},
        {QStringLiteral("username"), rows::orNull(username)},
        {QStringLiteral("email"), email},
        {QStringLiteral("password"), password},
        {QStringLiteral("role"), role},
        {QStringLiteral("status"), rows::flagValue(status)},
        {QStringLiteral("createdOn"), rows::dateValue(createdOn)},
        {QStringLiteral("isSynced"), isSynced},
    };
}

User User::fromMap(const rows::Row& map)
{
    const QString createdOnKey = QStringLiteral("createdOn");
    User user;
    user.id = rows::optionalInteger(map, QStringLiteral("id"));
    user.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    user.parentId = rows::optionalInteger(map, QStringLiteral("parentId"));
    user.name = rows::textOr(map, QStringLiteral("name"));
    user.username = rows::optionalText(map, QStringLiteral("username"));
    user.email = rows::textOr(map, QStringLiteral("email"));
    // A missing role gives staff, not owner or admin.
    user.role = rows::textOr(map, QStringLiteral("role"), QString(userRoles::staff));
    // Only nothing falls back to active: a stored 0 gives false and stays inactive, as does a
    // number such as 2.
    user.status = rows::optionalFlag(map, QStringLiteral("status")).value_or(true);
    user.createdOn = rows::dateOrNow(map, createdOnKey);
    user.isSynced = int(rows::integerOr(map, QStringLiteral("isSynced"), 0));
    return user;
}
