/*
 * Fetches or reads the bytes of a logo and hands them on when their opening bytes match an
 * accepted image format. `getValidImage` sends a web address to `fetchNetworkImage` and anything
 * else to `readLocalImage`; both end in `validateImageFormat`. During a fetch, signal handlers
 * share the `failed` flag and the `body` buffer with the waiting coroutine: a handler that finds a
 * broken rule sets the flag and queues an abort, and the coroutine checks the flag once the reply
 * has finished.
 */
#include "core/services/logo_validator.h"

#include "core/logging.h"
#include "core/services/server_side_services/rest_client.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace {

constexpr int kMaxRedirects = 3;

bool startsWithBytes(const QByteArray& bytes, std::initializer_list<unsigned char> signature)
{
    if (bytes.size() < qsizetype(signature.size()))
        return false;
    qsizetype index = 0;
    for (const unsigned char expected : signature) {
        // `at` gives a `char`, which may be signed: without the cast 0x89 could read as -119 and
        // never equal 137.
        if (static_cast<unsigned char>(bytes.at(index++)) != expected)
            return false;
    }
    return true;
}

} // namespace

bool LogoValidator::isNetworkAddress(const QString& path)
{
    return path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"));
}

QCoro::Task<std::optional<QByteArray>> LogoValidator::getValidImage(std::optional<QString> path)
{
    if (!path || path->isEmpty())
        co_return std::nullopt;
    try {
        if (isNetworkAddress(*path)) {
            // Awaited inside the `try`, so an exception from the fetch is logged here and becomes
            // none.
            auto fetching = fetchNetworkImage(QUrl(*path));
            const std::optional<QByteArray> fetched = co_await std::move(fetching);
            co_return fetched;
        }
        co_return readLocalImage(*path);
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << QStringLiteral("⚠️ Logo could not be read: ") +
                                         QString::fromUtf8(error.what());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> LogoValidator::fetchNetworkImage(QUrl address)
{
    return fetchNetworkImage(std::move(address), FetchLimits());
}

QCoro::Task<std::optional<QByteArray>> LogoValidator::fetchNetworkImage(QUrl address, FetchLimits limits)
{
    if (!RestClient::isAllowedEndpoint(address)) {
        qCWarning(lcUi).noquote() << QStringLiteral("⚠️ Logo address refused: it must use https");
        co_return std::nullopt;
    }

    // The manager and its reply are deleted later: this coroutine ends inside the reply's signal.
    const std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager*)> network(
        new QNetworkAccessManager, [](QNetworkAccessManager* manager) { manager->deleteLater(); });
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // Zero turns off Qt's own timeout, which restarts whenever data moves; the `limit` timer below
    // bounds the whole transfer instead.
    request.setTransferTimeout(0);
    QNetworkReply* reply = network->get(request);

    // The handlers capture locals by reference. Connecting them through `context` cuts them off
    // when the coroutine ends, while the reply lives on until its deferred deletion.
    QObject context;
    bool failed = false;
    QByteArray body;
    // Aborting is queued: it ends this coroutine, which must not happen inside a handler below.
    const auto fail = [&failed, reply](const QString& why) {
        if (failed)
            return;
        failed = true;
        qCWarning(lcUi).noquote() << QStringLiteral("⚠️ Logo fetch stopped: ") + why;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // A negative `maxBytes` means no limit, and a size equal to the limit passes: by default
    // 5242880 bytes are accepted and 5242881 are not.
    const auto tooLarge = [&limits](qint64 size) { return limits.maxBytes >= 0 && size > limits.maxBytes; };

    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &context, [&] { fail(QStringLiteral("no reply in time")); });
    // Under the user-verified policy the reply follows a redirect only after `redirectAllowed` is
    // emitted, so each target is checked before it is contacted.
    QObject::connect(reply, &QNetworkReply::redirected, &context, [&](const QUrl& target) {
        if (RestClient::isAllowedEndpoint(target))
            Q_EMIT reply->redirectAllowed();
        else
            fail(QStringLiteral("a redirect away from https"));
    });
    // A declared length that is too large stops the fetch early. The header may be missing, so
    // `readyRead` also counts the bytes received.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &context, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && tooLarge(length.toLongLong()))
            fail(QStringLiteral("the logo is larger than the limit"));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &context, [&] {
        if (failed)
            return;
        body += reply->readAll();
        if (tooLarge(body.size()))
            fail(QStringLiteral("the logo is larger than the limit"));
    });
    limit.start(limits.timeoutMs);

    if (!reply->isFinished())
        co_await reply;
    limit.stop();
    // The abort is queued, so the reply may finish without an error before it runs; `failed` still
    // rejects the result then.
    if (failed || reply->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    // Takes the bytes no `readyRead` handler has read, which is why the size is checked once more.
    body += reply->readAll();
    if (tooLarge(body.size()))
        co_return std::nullopt;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200 || body.isEmpty())
        co_return std::nullopt;
    co_return validateImageFormat(body);
}

std::optional<QByteArray> LogoValidator::readLocalImage(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    return validateImageFormat(bytes);
}

// Looks at the opening bytes without decoding the image. The minimum of four applies to every
// format, so three bytes that match the shortest signature are still refused.
std::optional<QByteArray> LogoValidator::validateImageFormat(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    if (startsWithBytes(bytes, {0x89, 0x50, 0x4E, 0x47}) || startsWithBytes(bytes, {0xFF, 0xD8, 0xFF}) ||
        startsWithBytes(bytes, {0x47, 0x49, 0x46, 0x38}))
        return bytes;
    return std::nullopt;
}
