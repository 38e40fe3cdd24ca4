#include "platform/secret_store.h"

#include "platform/keychain_secret_store.h"
#include "platform/keyring_or_memory_secret_store.h"

#include <QCoreApplication>

namespace {

SecretStore* installed = nullptr;

} // namespace

SecretStore& SecretStore::shared()
{
    if (installed)
        return *installed;
    // The probe reads an entry that is never written, so it can neither find a secret nor ask to unlock one.
    static auto* platform =
        new KeyringOrMemorySecretStore(std::make_unique<KeychainSecretStore>(QStringLiteral("varnekpos")),
                                       QStringLiteral("keyring_probe"), QCoreApplication::instance());
    return *platform;
}

void SecretStore::setShared(SecretStore* store)
{
    installed = store;
}
