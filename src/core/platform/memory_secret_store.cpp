/*
 * Keeps secrets in a hash behind the coroutine interface of SecretStore; no operation here
 * suspends to wait for anything.
 */
#include "core/platform/memory_secret_store.h"

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key)
{
    const auto found = m_secrets.constFind(key);
    // An absent key gives nullopt, which stays distinct from a stored empty text.
    if (found == m_secrets.constEnd())
        co_return std::nullopt;
    co_return std::optional<QString>(found.value());
}

QCoro::Task<void> MemorySecretStore::write(QString key, QString value)
{
    m_secrets.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecretStore::remove(QString key)
{
    m_secrets.remove(key);
    co_return;
}
