#pragma once

#include "core/platform/secret_store.h"

// Secrets in the user's keyring through qtkeychain (on Linux the Secret Service over D-Bus, such
// as GNOME Keyring or KWallet), under one service name. Never falls back to a file: without a
// keyring every operation fails.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};
