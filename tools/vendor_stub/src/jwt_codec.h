#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// JSON Web Tokens signed with HMAC-SHA256 under the data file's secret: header.payload.signature in base64url.
class JwtCodec
{
public:
    explicit JwtCodec(QByteArray secret);

    QString sign(const QJsonObject& claims) const;

    // The claims of a token whose header names HS256, whose signature matches and whose integer "exp" lies after
    // `nowSeconds`; nothing for any other token.
    std::optional<QJsonObject> verify(const QString& token, qint64 nowSeconds) const;

private:
    QByteArray mac(const QByteArray& signingInput) const;

    QByteArray m_secret;
};
