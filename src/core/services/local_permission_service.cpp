/*
 * Writes, reads and deletes the rights of sub-users. Records are turned into column maps and
 * inserted as one batch; the static row helpers work on an open connection, and the awaited
 * operations run those same helpers as jobs. Lookup and deletion both go by the sub-user's id, so
 * they cover that user's rows for all modules at once.
 */
#include "core/services/local_permission_service.h"

#include "core/logging.h"
#include "core/models/row_readers.h"

namespace {

// An absent id or serverId becomes NULL, and isSynced is fixed at 0, so a record that came in as
// synchronised is still stored as waiting for the server.
QVariantMap columnsOf(const UserPermission& permission)
{
    return {
        {QStringLiteral("id"), rows::orNull(permission.id)},
        {QStringLiteral("serverId"), rows::orNull(permission.serverId)},
        {QStringLiteral("ownerId"), permission.ownerId},
        {QStringLiteral("subUserId"), permission.subUserId},
        {QStringLiteral("module"), permission.module},
        {QStringLiteral("canView"), rows::flagValue(permission.canView)},
        {QStringLiteral("canAdd"), rows::flagValue(permission.canAdd)},
        {QStringLiteral("canEdit"), rows::flagValue(permission.canEdit)},
        {QStringLiteral("canDelete"), rows::flagValue(permission.canDelete)},
        {QStringLiteral("isSynced"), 0},
    };
}

} // namespace

LocalPermissionService& LocalPermissionService::instance()
{
    static LocalPermissionService service;
    return service;
}

// Opens no transaction: the caller's transaction is what makes the batch all or nothing.
void LocalPermissionService::insertRows(QSqlDatabase& handle, const QList<UserPermission>& permissions)
{
    QList<QVariantMap> batch;
    batch.reserve(permissions.size());
    for (const UserPermission& permission : permissions) {
        // Logged while the batch is being built, before the INSERTs run, so these lines do not
        // prove that a row was stored.
        qCDebug(lcStore).noquote() << "💾 Saving permission:";
        qCDebug(lcStore).noquote() << QStringLiteral("SubUserId: %1").arg(permission.subUserId);
        qCDebug(lcStore).noquote() << QStringLiteral("Module: ") + permission.module;
        batch.append(columnsOf(permission));
    }
    sql::insertAll(handle, QStringLiteral("permissions"), batch, sql::Conflict::None);
}

// To replace a user's rights, call this before insertRows in the same transaction; in the other
// order it would delete the new rows as well.
void LocalPermissionService::deleteRowsOf(QSqlDatabase& handle, qint64 subUserId)
{
    sql::exec(handle, QStringLiteral("DELETE FROM permissions WHERE subUserId = ?"), {subUserId});
}

QCoro::Task<void> LocalPermissionService::addPermissionsBulk(QList<UserPermission> permissions)
{
    const DbHandle connection = db();
    auto inserting = connection->transaction([permissions](QSqlDatabase& handle) { insertRows(handle, permissions); });
    co_await std::move(inserting);
}

QCoro::Task<QList<UserPermission>> LocalPermissionService::getPermissionsBySubUser(qint64 subUserId)
{
    return wrapFailure(QStringLiteral("Get permissions"),
                       selectRecords<UserPermission>(QStringLiteral("WHERE subUserId = ?"), {subUserId}));
}

QCoro::Task<void> LocalPermissionService::deletePermissionsBySubUser(qint64 subUserId)
{
    const DbHandle connection = db();
    // A single DELETE is atomic by itself in SQLite, so it runs without an explicit transaction.
    auto deleting = connection->run([subUserId](QSqlDatabase& handle) { deleteRowsOf(handle, subUserId); });
    co_await std::move(deleting);
}
