#pragma once

#include "core/platform/secret_store.h"

#include <QHash>

// Secrets held in this process only: they are gone when the run ends. The fallback when no
// keyring answers; it never fails.
class MemorySecretStore : public SecretStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QHash<QString, QString> m_secrets;
};
