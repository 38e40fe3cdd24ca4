/*
 * Checks installer signatures with libsodium against one public key fixed at construction. The
 * constructor either decodes the key or records why it cannot be used, and verify() turns that
 * record into a refusal, so a bad key surfaces as a reason and not as an exception.
 */
#include "core/platform/ed25519_signature_verifier.h"

#include <QRegularExpression>

#include <sodium.h>

Ed25519SignatureVerifier::Ed25519SignatureVerifier() : Ed25519SignatureVerifier(buildPublicKey()) {}

Ed25519SignatureVerifier::Ed25519SignatureVerifier(const QString& publicKeyHex)
{
    const QString key = publicKeyHex.trimmed();
    // crypto_sign_PUBLICKEYBYTES is 32, so the pattern asks for exactly 64 hex digits.
    // QByteArray::fromHex() skips characters that are not hex, so a malformed key has to be caught
    // before decoding.
    static const QRegularExpression hexKey(QStringLiteral("^[0-9A-Fa-f]{%1}$").arg(2 * crypto_sign_PUBLICKEYBYTES));
    if (key.isEmpty())
        m_keyProblem = QStringLiteral("no publisher key is set in this build, so every installer is refused");
    else if (!hexKey.match(key).hasMatch())
        m_keyProblem = QStringLiteral("the publisher key of this build is not %1 hex digits, so every installer is "
                                      "refused")
                           .arg(2 * crypto_sign_PUBLICKEYBYTES);
    else
        m_publicKey = QByteArray::fromHex(key.toLatin1());
}

QString Ed25519SignatureVerifier::buildPublicKey()
{
    return QStringLiteral(VARNEK_UPDATE_PUBLIC_KEY);
}

SignatureVerdict Ed25519SignatureVerifier::verify(const QByteArray& content, const QByteArray& signature) const
{
    if (m_publicKey.isEmpty())
        return {false, m_keyProblem};
    // sodium_init() returns 1 when the library is already initialised, so calling it for each
    // verification is fine and only a negative result is a failure.
    if (sodium_init() < 0)
        return {false, QStringLiteral("the signature library could not be initialised")};
    // crypto_sign_verify_detached() takes no signature length and reads 64 bytes, so a shorter
    // array would be read past its end.
    if (signature.size() != crypto_sign_BYTES)
        return {false, QStringLiteral("the signature is not a %1-byte Ed25519 signature").arg(crypto_sign_BYTES)};
    const int result = crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                                   reinterpret_cast<const unsigned char*>(content.constData()),
                                                   static_cast<unsigned long long>(content.size()),
                                                   reinterpret_cast<const unsigned char*>(m_publicKey.constData()));
    if (result != 0)
        return {false, QStringLiteral("the signature does not match the installer and the publisher key")};
    return {true, {}};
}
