/*
 * Makes a key pair with libsodium on construction and signs content with its secret half. Each
 * object draws new keys, so a signature verifies only against the public key of the same object.
 */
#include "support/signing_key.h"

#include <sodium.h>

#include <stdexcept>

SigningKey::SigningKey()
    : m_public(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized), m_secret(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized)
{
    // A return of 1 means already initialised, so only negative values are failures.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(m_public.data()),
                        reinterpret_cast<unsigned char*>(m_secret.data()));
}

QByteArray SigningKey::sign(const QByteArray& content) const
{
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(content.constData()),
                         static_cast<unsigned long long>(content.size()),
                         reinterpret_cast<const unsigned char*>(m_secret.constData()));
    return signature;
}
