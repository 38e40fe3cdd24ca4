/*
 * Sends a sub-user's permissions as one JSON request. Stored rows are first turned into JSON
 * entries and then handed to the overload that takes a ready array, so the path, the accepted
 * statuses and the failure message are kept in one place.
 */
#include "core/services/server_side_services/remote_permission_service.h"

#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"

QJsonObject RemotePermissionService::toServerJson(const UserPermission& permission)
{
    return {
        {QStringLiteral("module"), permission.module},       {QStringLiteral("canView"), permission.canView},
        {QStringLiteral("canAdd"), permission.canAdd},       {QStringLiteral("canEdit"), permission.canEdit},
        {QStringLiteral("canDelete"), permission.canDelete},
    };
}

QCoro::Task<QJsonObject> RemotePermissionService::createPermissions(QJsonArray permissions, qint64 userId,
                                                                    QString token)
{
    const QJsonObject body{{QStringLiteral("userId"), userId}, {QStringLiteral("permissions"), permissions}};
    auto sending = RestClient::instance().send("POST", QStringLiteral("/permissions"), body, token);
    // Both 200 and 201 count as success here, and the reply is decoded the same way for either.
    auto checking = remote::expect(std::move(sending), {200, 201}, QStringLiteral("Failed to create permissions"));
    const RestReply reply = co_await std::move(checking);
    co_return reply.jsonObject();
}

QCoro::Task<QJsonObject> RemotePermissionService::createPermissions(QList<UserPermission> permissions, qint64 userId,
                                                                    QString token)
{
    QJsonArray entries;
    // Rows are sent in their given order, without merging duplicates; an empty list still sends a
    // request, with an empty "permissions" array.
    for (const UserPermission& permission : permissions)
        entries.append(toServerJson(permission));
    // `entries` is a QJsonArray, so this picks the other overload and does not call itself.
    auto sending = createPermissions(entries, userId, std::move(token));
    co_return co_await std::move(sending);
}
