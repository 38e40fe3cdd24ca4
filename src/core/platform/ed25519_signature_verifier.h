#pragma once

#include "core/platform/code_signature_verifier.h"

// Checks a detached Ed25519 signature (64 raw bytes) against the publisher's public key. Without a
// usable key every installer is refused.
class Ed25519SignatureVerifier : public CodeSignatureVerifier
{
public:
    // The key set in this build (VARNEK_UPDATE_PUBLIC_KEY).
    Ed25519SignatureVerifier();
    // `publicKeyHex`: the 32-byte public key as 64 hex digits.
    explicit Ed25519SignatureVerifier(const QString& publicKeyHex);

    SignatureVerdict verify(const QByteArray& content, const QByteArray& signature) const override;

    static QString buildPublicKey();

private:
    QByteArray m_publicKey; // empty when none or malformed
    QString m_keyProblem;
};
