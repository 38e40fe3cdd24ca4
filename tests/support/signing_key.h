#pragma once

#include <QByteArray>
#include <QString>

// A fresh Ed25519 key pair, standing in for an installer's publisher.
class SigningKey
{
public:
    SigningKey();

    QString publicKeyHex() const { return QString::fromLatin1(m_public.toHex()); }
    // The detached signature (64 bytes) of `content`.
    QByteArray sign(const QByteArray& content) const;

private:
    QByteArray m_public;
    QByteArray m_secret;
};
