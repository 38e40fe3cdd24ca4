/*
 * Tests signing and verifying of HS256 JSON Web Tokens with a fixed key and a fixed time passed to
 * verify(), so the results do not depend on the clock. One test follows a good token through both
 * steps, one feeds verify() altered or expired tokens, and one checks the key length at
 * construction.
 */
#include "jwt_codec.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QByteArray secret(32, 's');
constexpr qint64 now = 1'700'000'000;

// Tokens use base64url without padding, so hand-made parts must be written the same way.
QByteArray encode(const QByteArray& data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Keeps the old header and signature, so the signature no longer matches the payload.
QString withPayload(const QString& token, const QByteArray& payloadJson)
{
    QList<QByteArray> parts = token.toLatin1().split('.');
    parts[1] = encode(payloadJson);
    return QString::fromLatin1(parts.join('.'));
}

TEST(JwtCodecTest, SignedTokenVerifiesAndCarriesItsClaims)
{
    const JwtCodec codec(secret);
    const QJsonObject claims{{"uid", 7}, {"oid", 3}, {"exp", now + 60}};

    const QString token = codec.sign(claims);

    const QList<QByteArray> parts = token.toLatin1().split('.');
    ASSERT_EQ(parts.size(), 3);
    const QJsonObject header =
        QJsonDocument::fromJson(QByteArray::fromBase64(parts[0], QByteArray::Base64UrlEncoding)).object();
    EXPECT_EQ(header.value("alg").toString(), "HS256");
    EXPECT_EQ(header.value("typ").toString(), "JWT");
    for (const QByteArray& part : parts)
        EXPECT_FALSE(part.contains('=') || part.contains('+') || part.contains('/')) << "base64url without padding";
    const auto verified = codec.verify(token, now);
    ASSERT_TRUE(verified);
    EXPECT_EQ(*verified, claims);
}

TEST(JwtCodecTest, RefusesTokensThatAreNotValidNow)
{
    const JwtCodec codec(secret);
    const QString good = codec.sign({{"uid", 7}, {"exp", now + 60}});
    const QList<QByteArray> parts = good.toLatin1().split('.');
    QByteArray flipped = parts[2];
    // The first character is changed because its six bits all count. The last of a 32-byte
    // signature's 43 characters has two spare bits, so changing that one could decode to the same
    // bytes.
    flipped[0] = flipped[0] == 'A' ? 'B' : 'A';

    struct Case
    {
        const char* name;
        QString token;
    };
    // A token is valid strictly before its exp: now itself is already too late. The changed
    // payload keeps exp at now + 60, so uid is the sole difference.
    const Case cases[] = {
        {"expired", codec.sign({{"uid", 7}, {"exp", now - 1}})},
        {"expiring at this second", codec.sign({{"uid", 7}, {"exp", now}})},
        {"no expiry", codec.sign({{"uid", 7}})},
        {"expiry with a fraction", codec.sign({{"uid", 7}, {"exp", double(now) + 60.5}})},
        {"expiry as text", codec.sign({{"uid", 7}, {"exp", QString::number(now + 60)}})},
        {"other key", JwtCodec(QByteArray(32, 'x')).sign({{"uid", 7}, {"exp", now + 60}})},
        {"payload changed", withPayload(good, R"({"uid":8,"exp":1700000060})")},
        {"signature changed", QString::fromLatin1(parts[0] + '.' + parts[1] + '.' + flipped)},
        {"no signature", QString::fromLatin1(parts[0] + '.' + parts[1] + '.')},
        {"algorithm none", QString::fromLatin1(encode(R"({"alg":"none"})") + '.' + parts[1] + '.' + parts[2])},
        {"two parts", QString::fromLatin1(parts[0] + '.' + parts[1])},
        {"four parts", good + QStringLiteral(".x")},
        {"padding", QString::fromLatin1(parts[0] + "=." + parts[1] + '.' + parts[2])},
        {"empty", QString()},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(codec.verify(c.token, now)) << c.name;
    // Shows that the token the altered rows start from is itself accepted.
    EXPECT_TRUE(codec.verify(good, now));
}

TEST(JwtCodecTest, RefusesASecretOfTheWrongSize)
{
    EXPECT_THROW(JwtCodec{QByteArray(16, 's')}, std::invalid_argument);
    EXPECT_THROW(JwtCodec{QByteArray()}, std::invalid_argument);
}

} // namespace
