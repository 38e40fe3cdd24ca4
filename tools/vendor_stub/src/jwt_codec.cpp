/*
 * Signs and checks HS256 tokens with one secret key. sign encodes header and claims, joins them
 * with a dot and appends the MAC of that text. verify goes the other way in a strict order: shape,
 * encoding, algorithm, signature, and only then the claims and their expiry. Each failed check
 * gives the same empty result, so a caller cannot tell an expired token from a forged one.
 */
#include "jwt_codec.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <sodium.h>

#include <cmath>
#include <stdexcept>

namespace {

QByteArray toBase64Url(const QByteArray& data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Strict decoding: the alphabet of base64url without padding, nothing else.
std::optional<QByteArray> fromBase64Url(const QByteArray& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Decoded data is shorter than its text, so the text's length is room enough: 43 characters
    // give 32 bytes. The buffer is cut to the real length afterwards.
    QByteArray out(text.size(), Qt::Uninitialized);
    size_t length = 0;
    // The first nullptr means no characters are skipped, and the last makes libsodium fail on
    // leftover characters instead of reporting where it stopped.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()), text.constData(),
                          size_t(text.size()), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return std::nullopt;
    out.truncate(qsizetype(length));
    return out;
}

std::optional<QJsonObject> jsonObject(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

JwtCodec::JwtCodec(QByteArray secret) : m_secret(std::move(secret))
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    // The HMAC functions take the key as a bare pointer and read a fixed 32 bytes, so a shorter
    // key would be read past its end.
    if (m_secret.size() != crypto_auth_hmacsha256_KEYBYTES)
        throw std::invalid_argument("The token secret must be 32 bytes");
}

QString JwtCodec::sign(const QJsonObject& claims) const
{
    // No "exp" is added here. The claims must bring a whole-number one, or verify refuses the
    // token.
    const QJsonObject header{{"alg", "HS256"}, {"typ", "JWT"}};
    const QByteArray signingInput = toBase64Url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.' +
                                    toBase64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    return QString::fromLatin1(signingInput + '.' + toBase64Url(mac(signingInput)));
}

std::optional<QJsonObject> JwtCodec::verify(const QString& token, qint64 nowSeconds) const
{
    // Characters outside Latin-1 become "?", which is not in the base64url alphabet, so such a
    // token fails in decoding.
    const QByteArray text = token.toLatin1();
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 3)
        return std::nullopt;

    const auto headerBytes = fromBase64Url(parts[0]);
    const auto payloadBytes = fromBase64Url(parts[1]);
    const auto signature = fromBase64Url(parts[2]);
    // The signature's length is checked here because the verify call below takes no length and
    // reads 32 bytes.
    if (!headerBytes || !payloadBytes || !signature || signature->size() != crypto_auth_hmacsha256_BYTES)
        return std::nullopt;

    // The algorithm is fixed: a token that names another one (such as "none") is refused before anything else.
    const auto header = jsonObject(*headerBytes);
    if (!header || header->value("alg").toString() != QLatin1String("HS256"))
        return std::nullopt;

    // The MAC is computed over the text as received, not over re-encoded JSON, because equal
    // claims can be written with different bytes.
    const QByteArray signingInput = parts[0] + '.' + parts[1];
    // libsodium compares in constant time and returns 0 for a match.
    if (crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(signature->constData()),
                                      reinterpret_cast<const unsigned char*>(signingInput.constData()),
                                      quint64(signingInput.size()),
                                      reinterpret_cast<const unsigned char*>(m_secret.constData())) != 0)
        return std::nullopt;

    // The payload is parsed only after the signature has matched.
    const auto claims = jsonObject(*payloadBytes);
    if (!claims)
        return std::nullopt;
    const QJsonValue exp = claims->value("exp");
    // A token is already expired in the second its "exp" names: at nowSeconds 1000, 1000 is
    // refused and 1001 accepted. A missing, textual or fractional value is refused too.
    if (!exp.isDouble() || std::floor(exp.toDouble()) != exp.toDouble() || exp.toInteger() <= nowSeconds)
        return std::nullopt;
    return claims;
}

QByteArray JwtCodec::mac(const QByteArray& signingInput) const
{
    QByteArray out(crypto_auth_hmacsha256_BYTES, Qt::Uninitialized);
    crypto_auth_hmacsha256(reinterpret_cast<unsigned char*>(out.data()),
                           reinterpret_cast<const unsigned char*>(signingInput.constData()),
                           quint64(signingInput.size()), reinterpret_cast<const unsigned char*>(m_secret.constData()));
    return out;
}
