/*
 * Writes, reads and removes a sub-user's password in the shared secret store; the three operations
 * build the entry name through key(), so they meet on the same entry.
 */
#include "core/sync/pending_sub_user_password.h"

#include "core/platform/secret_store.h"

QCoro::Task<void> PendingSubUserPassword::keep(qint64 localId, QString password)
{
    auto writing = SecretStore::shared().write(key(localId), password);
    co_await std::move(writing);
}

QCoro::Task<std::optional<QString>> PendingSubUserPassword::read(qint64 localId)
{
    auto reading = SecretStore::shared().read(key(localId));
    std::optional<QString> password = co_await std::move(reading);
    co_return password;
}

QCoro::Task<void> PendingSubUserPassword::forget(qint64 localId)
{
    auto removing = SecretStore::shared().remove(key(localId));
    co_await std::move(removing);
}

QString PendingSubUserPassword::key(qint64 localId)
{
    // Local id 42 gives "pending_password_42"; with another prefix, passwords already kept could
    // no longer be found.
    return QStringLiteral("pending_password_") + QString::number(localId);
}
