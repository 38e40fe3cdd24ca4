#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The login token that the vendor's service issues at sign-in and owner registration: one copy in
// memory for the life of the process and one in secure storage ("auth_token") across runs. A token
// read from secure storage whose "exp" lies less than ten seconds ahead is dropped. On the first
// read of a run, a token that an older installation left in the preferences is moved into secure
// storage and the password such an installation kept there is deleted. Never logs a token.
class TokenStore
{
public:
    TokenStore() = delete;

    // The token, or nothing when none is stored or the stored one has expired. The in-memory copy
    // is returned as it is, without the expiry test. Never fails.
    static QCoro::Task<std::optional<QString>> getToken();
    // Keeps `token` in memory, then in secure storage; a failure of that write reaches the caller.
    static QCoro::Task<void> setToken(QString token);
    // Forgets the token in memory, in secure storage and in the legacy preference. Never fails.
    static QCoro::Task<void> clear();

    // Forgets the in-memory copy and that the legacy preferences were examined, as at the start of
    // a new run; for tests.
    static void resetForNewRun();

private:
    // Steps of getToken: the one-time move of a legacy token (nothing when there is none to move or
    // it could not be moved), and the read from secure storage with the expiry test.
    static QCoro::Task<std::optional<QString>> moveLegacyToken();
    static QCoro::Task<std::optional<QString>> readStoredToken();
};
