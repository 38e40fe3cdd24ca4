#pragma once

#include <QByteArray>
#include <QString>

// The outcome of a signature check: valid, or the reason it is not.
struct SignatureVerdict
{
    bool valid = false;
    QString reason;
};

// Decides whether a downloaded installer comes from the publisher set in this build. Nothing is
// started that this has not accepted.
class CodeSignatureVerifier
{
public:
    virtual ~CodeSignatureVerifier() = default;

    // Whether `signature` is the publisher's signature of exactly `content`.
    virtual SignatureVerdict verify(const QByteArray& content, const QByteArray& signature) const = 0;
};
