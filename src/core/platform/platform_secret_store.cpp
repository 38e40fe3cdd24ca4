#include "core/platform/platform_secret_store.h"

#include "core/platform/keychain_secret_store.h"
#include "core/platform/keyring_or_memory_secret_store.h"

#include <QCoreApplication>

#include <memory>

SecretStore* createPlatformSecretStore()
{
    // The probe reads an entry that is never written, so it can neither find a secret nor ask to unlock one.
    return new KeyringOrMemorySecretStore(std::make_unique<KeychainSecretStore>(QStringLiteral("varnekpos")),
                                          QStringLiteral("keyring_probe"), QCoreApplication::instance());
}
