/*
 * Hands out the process-wide secret store, giving an installed one precedence over the platform's.
 */
#include "core/platform/secret_store.h"

#include "core/platform/platform_secret_store.h"

namespace {

SecretStore* installed = nullptr;

} // namespace

SecretStore& SecretStore::shared()
{
    if (installed)
        return *installed;
    // Reached only with nothing installed, so a test that installs its store first does not touch
    // the keyring.
    static SecretStore* platform = createPlatformSecretStore();
    return *platform;
}

void SecretStore::setShared(SecretStore* store)
{
    installed = store;
}
