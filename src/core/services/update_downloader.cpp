/*
 * Streams the body of one GET into a QIODevice, with signal handlers and a coroutine sharing one
 * frame. The handlers write chunks, restart the stall timer and judge redirects; the first problem
 * is stored in failure, and a queued abort finishes the reply, which resumes the coroutine. It
 * then turns the stored reason, a bad status or a Qt error, in that order, into one exception.
 */
#include "core/services/update_downloader.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <memory>
#include <stdexcept>

namespace {

int statusOf(const QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// An address without a host is named in full, but without its user name and password, because this
// text goes into error messages.
QString hostOf(const QUrl& url)
{
    return url.host().isEmpty() ? url.toString(QUrl::RemoveUserInfo) : url.host();
}

} // namespace

QCoro::Task<void> UpdateDownloader::fetch(QUrl url, QIODevice* sink, Options options)
{
    if (!options.trusted(url))
        throw std::runtime_error(
            QStringLiteral("%1 is not an allowed download address").arg(hostOf(url)).toStdString());

    // The manager and its reply are deleted later: this coroutine ends inside the reply's
    // finished signal.
    const std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager*)> network(
        new QNetworkAccessManager, [](QNetworkAccessManager* manager) { manager->deleteLater(); });
    QNetworkRequest request(url);
    // Under this policy Qt holds a redirect until redirectAllowed is emitted, which lets the
    // handler below test the target first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(0);
    QNetworkReply* reply = network->get(request);

    // Every connection below ends with this frame, whatever the reply does afterwards.
    QObject context;
    QString failure;
    qint64 written = 0;
    // The abort is queued: it ends this coroutine, which must not happen inside one of the
    // handlers below while they still run on this frame.
    const auto fail = [&failure, reply](const QString& why) {
        // The first reason wins, so a later one cannot hide the cause.
        if (!failure.isEmpty())
            return;
        failure = why;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    const auto drain = [&] {
        const QByteArray chunk = reply->readAll();
        // The body of a reply other than 200, such as an error page, is read and dropped, as is
        // data that arrives after a failure.
        if (chunk.isEmpty() || statusOf(reply) != 200 || !failure.isEmpty())
            return;
        // Tested before the write: with a limit of 100 and 90 written, a chunk of 10 is kept and
        // one of 11 is refused whole.
        if (options.maxBytes >= 0 && written + chunk.size() > options.maxBytes) {
            fail(QStringLiteral("the download is larger than %1 bytes").arg(options.maxBytes));
            return;
        }
        if (sink->write(chunk) != chunk.size()) {
            fail(QStringLiteral("the download could not be written: %1").arg(sink->errorString()));
            return;
        }
        written += chunk.size();
        // Reported per chunk rather than through downloadProgress, which Qt throttles.
        if (options.progress) {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            options.progress(written, length.isValid() ? length.toLongLong() : -1);
        }
    };

    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(options.stallLimitMs);
    QObject::connect(&stall, &QTimer::timeout, &context, [&] {
        fail(QStringLiteral("the download stalled: no data for %1 s").arg(options.stallLimitMs / 1000.0));
    });
    QObject::connect(reply, &QNetworkReply::redirected, &context, [&](const QUrl& target) {
        stall.start();
        if (options.trusted(target))
            Q_EMIT reply->redirectAllowed();
        else
            fail(QStringLiteral("a redirect to %1 was refused: not an allowed download address").arg(hostOf(target)));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &context, [&] {
        stall.start();
        drain();
    });
    stall.start();

    if (!reply->isFinished())
        co_await reply;
    stall.stop();
    // Bytes may still be buffered when the reply finishes. This last drain can itself set failure,
    // so failure is tested after it.
    if (failure.isEmpty() && reply->error() == QNetworkReply::NoError)
        drain();

    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    const int status = statusOf(reply);
    // Status 0 means that no HTTP status arrived; the reply's own error below describes that case.
    if (status != 200 && status != 0)
        throw std::runtime_error(QStringLiteral("the server answered with status %1").arg(status).toStdString());
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error(reply->errorString().toStdString());
}
