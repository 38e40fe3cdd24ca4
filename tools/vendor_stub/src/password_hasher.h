#pragma once

#include <QByteArray>
#include <QString>

// Argon2id password verifiers (libsodium's crypto_pwhash_str) at the interactive cost: about a tenth of a second.
class PasswordHasher
{
public:
    static QByteArray hash(const QString& password);
    static bool verify(const QByteArray& storedHash, const QString& password);

    // A verifier of a random password. Sign-in checks against it when no account matches, so that an unknown
    // identifier costs as much time as a wrong password and the reply time does not reveal which accounts exist.
    static const QByteArray& decoy();
};
