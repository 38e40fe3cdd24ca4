#include "core/token_store.h"

#include "core/logging.h"
#include "core/platform/clock.h"
#include "core/platform/preferences.h"
#include "core/platform/secret_store.h"
#include "core/pos_error.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace {

const QString secureKey = QStringLiteral("auth_token");
const QString legacyTokenKey = QStringLiteral("auth_token");
const QString legacyPasswordKey = QStringLiteral("saved_password");

// A token counts as expired this long before its "exp".
constexpr qint64 expiryMarginMs = 10'000;
// The widest instant a date can hold (100,000,000 days either side of the epoch); an "exp" beyond
// it cannot be read as a time.
constexpr qint64 maxInstantMs = 8'640'000'000'000'000;

std::optional<QString> memoryCopy;
bool legacyExamined = false;

// The payload's "exp" in seconds when the token is a three-part JWT whose payload is a JSON object
// with an integer "exp". Qt reads a JSON number written without a fraction, or with a zero one, as
// an integer. The signature is not examined.
std::optional<qint64> expiryClaim(const QString& token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    QByteArray payload = parts[1].toLatin1();
    while (payload.size() % 4 != 0)
        payload.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::Base64UrlEncoding |
                                                                     QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(decoded.decoded);
    if (utf8.hasError())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QVariant exp = document.object().value(QStringLiteral("exp")).toVariant();
    if (exp.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return exp.toLongLong();
}

// Expired from ten seconds before "exp"; a token without a readable integer "exp" never expires.
bool isExpired(const QString& token)
{
    const std::optional<qint64> exp = expiryClaim(token);
    if (!exp || *exp > maxInstantMs / 1000 || *exp < -maxInstantMs / 1000)
        return false;
    return Clock::current().nowMs() > *exp * 1000 - expiryMarginMs;
}

} // namespace

QCoro::Task<std::optional<QString>> TokenStore::getToken()
{
    if (memoryCopy)
        co_return std::optional<QString>(memoryCopy);
    if (!legacyExamined) {
        // Set before the first wait: a call arriving meanwhile goes straight to secure storage.
        legacyExamined = true;
        auto moving = moveLegacyToken();
        std::optional<QString> moved = co_await std::move(moving);
        if (moved)
            co_return moved;
    }
    auto reading = readStoredToken();
    std::optional<QString> stored = co_await std::move(reading);
    co_return stored;
}

QCoro::Task<std::optional<QString>> TokenStore::moveLegacyToken()
{
    try {
        const QString legacy = Preferences::text(legacyTokenKey);
        Preferences::remove(legacyPasswordKey);
        if (legacy.isEmpty())
            co_return std::nullopt;
        // The clear copy goes only once the secure one is written: a failed move is tried again
        // next run.
        auto writing = SecretStore::shared().write(secureKey, legacy);
        co_await std::move(writing);
        Preferences::remove(legacyTokenKey);
        memoryCopy = legacy;
        qCInfo(lcSession).noquote() << "✅ Login token moved from the preferences into secure storage";
        co_return std::optional<QString>(legacy);
    } catch (...) {
        qCWarning(lcSession).noquote() << "⚠️ Legacy login token not moved:"
                                       << errorMessage(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> TokenStore::readStoredToken()
{
    std::optional<QString> stored;
    try {
        auto reading = SecretStore::shared().read(secureKey);
        stored = co_await std::move(reading);
    } catch (...) {
        memoryCopy.reset();
        qCWarning(lcSession).noquote() << "⚠️ Secure storage unreadable:" << errorMessage(std::current_exception());
        co_return std::nullopt;
    }
    memoryCopy = stored;
    if (stored && isExpired(*stored)) {
        auto clearing = clear();
        co_await std::move(clearing);
        co_return std::nullopt;
    }
    co_return std::optional<QString>(memoryCopy);
}

QCoro::Task<void> TokenStore::setToken(QString token)
{
    memoryCopy = token;
    auto writing = SecretStore::shared().write(secureKey, token);
    co_await std::move(writing);
}

QCoro::Task<void> TokenStore::clear()
{
    memoryCopy.reset();
    try {
        auto removing = SecretStore::shared().remove(secureKey);
        co_await std::move(removing);
    } catch (...) {
        qCWarning(lcSession).noquote() << "⚠️ Secure token not deleted:" << errorMessage(std::current_exception());
    }
    Preferences::remove(legacyTokenKey);
}

void TokenStore::resetForNewRun()
{
    memoryCopy.reset();
    legacyExamined = false;
}
