#pragma once

#include "core/models/user_permission.h"
#include "core/services/local_store.h"

#include <QList>

// The local store of the sub-users' rights: one row per sub-user and module.
class LocalPermissionService : public LocalStore
{
public:
    static LocalPermissionService& instance();

    // Plain INSERTs of every record in one transaction, `id` as the record holds it and `isSynced`
    // 0 whatever it holds. One failing row fails the whole batch, which then stores nothing; the
    // failure is not wrapped.
    QCoro::Task<void> addPermissionsBulk(QList<UserPermission> permissions);
    // The sub-user's rows in table order.
    QCoro::Task<QList<UserPermission>> getPermissionsBySubUser(qint64 subUserId);
    // Not wrapped.
    QCoro::Task<void> deletePermissionsBySubUser(qint64 subUserId);

    // For jobs of other stores that write a sub-user and its rows in one transaction (already on
    // the worker, inside that transaction): the plain INSERTs of `addPermissionsBulk`, and the
    // DELETE of the sub-user's rows.
    static void insertRows(QSqlDatabase& handle, const QList<UserPermission>& permissions);
    static void deleteRowsOf(QSqlDatabase& handle, qint64 subUserId);

private:
    LocalPermissionService() : LocalStore(QStringLiteral("permissions")) {}
};
