/*
 * Hashes and checks passwords with libsodium's hash strings. Each string carries its own salt and
 * cost settings, so checking needs only the stored value and the password. The decoy comes from
 * the same hashing call, so a check against it does the same work as a check against a real
 * account.
 */
#include "password_hasher.h"

#include <sodium.h>

#include <stdexcept>

QByteArray PasswordHasher::hash(const QString& password)
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    const QByteArray utf8 = password.toUtf8();
    // The size includes the terminating zero, so the result below can be built from the pointer
    // alone.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Not enough memory to hash a password");
    return QByteArray(out);
}

bool PasswordHasher::verify(const QByteArray& storedHash, const QString& password)
{
    if (storedHash.isEmpty())
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(storedHash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

const QByteArray& PasswordHasher::decoy()
{
    static const QByteArray value = [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
        unsigned char random[16];
        randombytes_buf(random, sizeof random);
        // Hex turns the 16 random bytes, which may include zeros, into 32 plain characters.
        return hash(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex()));
    }();
    return value;
}
