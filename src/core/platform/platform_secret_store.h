#pragma once

class SecretStore;

// The platform's secret store: the keyring under the service name "varnekpos" if it answers a first
// harmless read, else memory. Owned by the application object; created once by SecretStore::shared().
SecretStore* createPlatformSecretStore();
