/*
 * Serves secrets from an in-memory hash, logging each call by key before any wait or failure, so a
 * held or failing operation is already visible in the log.
 */
#include "support/fake_secret_store.h"

#include "core/pos_error.h"

#include <qcoro/qcorosignal.h>

FakeSecretStore::FakeSecretStore()
{
    SecretStore::setShared(this);
}

FakeSecretStore::~FakeSecretStore()
{
    SecretStore::setShared(nullptr);
}

QCoro::Task<std::optional<QString>> FakeSecretStore::read(QString key)
{
    calls << QStringLiteral("read ") + key;
    if (m_holdReads) {
        auto waiting = qCoro(this, &FakeSecretStore::released);
        co_await std::move(waiting);
    }
    // Checked after the wait, so a test can decide on failure while the read is held.
    if (m_failReads)
        throw PosError(QStringLiteral("Secure storage read failed: keyring locked"));
    // A missing key gives nullopt, while a stored empty string comes back as a value.
    if (!secrets.contains(key))
        co_return std::nullopt;
    co_return std::optional<QString>(secrets.value(key));
}

QCoro::Task<void> FakeSecretStore::write(QString key, QString value)
{
    calls << QStringLiteral("write ") + key;
    if (m_holdWrites) {
        auto waiting = qCoro(this, &FakeSecretStore::released);
        co_await std::move(waiting);
    }
    if (m_failWrites)
        throw PosError(QStringLiteral("Secure storage write failed: keyring locked"));
    secrets.insert(key, value);
}

QCoro::Task<void> FakeSecretStore::remove(QString key)
{
    calls << QStringLiteral("remove ") + key;
    if (m_failRemoves)
        throw PosError(QStringLiteral("Secure storage delete failed: keyring locked"));
    secrets.remove(key);
    co_return;
}

void FakeSecretStore::release()
{
    // Cleared before the signal, so an operation started by a resumed caller does not wait again.
    m_holdReads = false;
    m_holdWrites = false;
    Q_EMIT released();
}
