#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Where the application keeps its secrets (the login token) under a name: the user's keyring when
// one answers, otherwise memory for the run only. Never a file in the clear.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // The secret stored under `key`, or nothing when there is none. Throws a PosError when the
    // store cannot be read.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Stores `value` under `key`, replacing what was there. Throws a PosError on failure.
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Deletes the secret under `key`; a missing one is no failure. Throws a PosError on failure.
    virtual QCoro::Task<void> remove(QString key) = 0;

    // The one store the application uses: the keyring under the service name "varnekpos" if it
    // answers a first harmless read, else memory (chosen once per run, on first use), unless a test
    // has installed another.
    static SecretStore& shared();
    // Installs `store` as the shared one (not owned); nullptr restores the platform's.
    static void setShared(SecretStore* store);
};
