#include "core/services/server_side_services/rest_client.h"

#include "core/logging.h"
#include "core/services/server_side_services/no_cookie_jar.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace {

QString timeoutText(int limitMs)
{
    return QStringLiteral("Request timed out: no reply within the time limit of %1 ms").arg(limitMs);
}

// Waits for `reply` bounded by `limitMs` in two ways: no stretch of `limitMs` without a byte moving
// in either direction (so a long upload that keeps moving is never cut, and a server that stops
// mid-way is), and the reply body complete within `limitMs` of its headers (so a trickling body
// cannot hold the call either). Returns the reply's status and body, or throws the transport failure.
QCoro::Task<RestReply> finish(QNetworkReply* reply, int limitMs)
{
    // The coroutine resumes inside the reply's finished signal: delete it later, never here.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply,
                                                                         [](QNetworkReply* r) { r->deleteLater(); });
    bool timedOut = false;
    const auto expire = [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    };
    QTimer idle;
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, reply, expire);
    QTimer bodyDeadline;
    bodyDeadline.setSingleShot(true);
    QObject::connect(&bodyDeadline, &QTimer::timeout, reply, expire);

    const auto moved = [&idle, limitMs] { idle.start(limitMs); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &idle, moved);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &idle, moved);
    QObject::connect(reply, &QNetworkReply::readyRead, &idle, moved);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &bodyDeadline, [&bodyDeadline, moved, limitMs] {
        moved();
        if (!bodyDeadline.isActive())
            bodyDeadline.start(limitMs);
    });
    idle.start(limitMs);

    if (!reply->isFinished())
        co_await reply;
    idle.stop();
    bodyDeadline.stop();

    if (timedOut)
        throw TimeoutError(timeoutText(limitMs).toStdString());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw TransportError(reply->errorString().toStdString());
    co_return RestReply{status.toInt(), reply->readAll()};
}

} // namespace

QJsonValue RestReply::json() const
{
    QJsonParseError error{};
    // Wrapped in a list so that a bare value (a number, a text) decodes too.
    const QJsonDocument document = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        throw JsonDecodeError(
            QStringLiteral("The reply is not valid JSON: %1")
                .arg(error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("empty body"))
                .toStdString());
    return document.array().first();
}

QJsonObject RestReply::jsonObject() const
{
    const QJsonValue value = json();
    if (!value.isObject())
        throw JsonDecodeError("The reply is not a JSON object");
    return value.toObject();
}

QJsonArray RestReply::jsonArray() const
{
    const QJsonValue value = json();
    if (!value.isArray())
        throw JsonDecodeError("The reply is not a JSON list");
    return value.toArray();
}

RestClient& RestClient::instance()
{
    static RestClient client;
    return client;
}

RestClient::RestClient() : m_endpoint(QStringLiteral(VARNEK_API_ENDPOINT))
{
    // The service's calls never redirect. Following one would carry the bearer token, a typed
    // password or a whole body to wherever the answer points, and take that place's reply for the
    // service's: a 3xx comes back as the reply, which no call accepts.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // The service knows a client by its bearer token alone; a cookie a server sets is never kept.
    m_network.setCookieJar(new NoCookieJar(&m_network));
}

QString RestClient::baseAddress() const
{
    QString base = m_endpoint;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/api/v1");
}

bool RestClient::isAllowedEndpoint(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

QUrl RestClient::urlFor(const QString& path) const
{
    const QUrl url(baseAddress() + path);
    if (!isAllowedEndpoint(url))
        throw TransportError(
            "The service endpoint is not configured or not allowed: it must use https (http only on this machine)");
    return url;
}

QByteArray RestClient::bearer(const QString& token)
{
    return QByteArrayLiteral("Bearer ") + token.toUtf8();
}

QCoro::Task<RestReply> RestClient::send(QByteArray method, QString path, std::optional<QJsonObject> body,
                                        std::optional<QString> token, bool jsonContentType)
{
    QNetworkRequest request(urlFor(path));
    if (jsonContentType)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (token)
        request.setRawHeader(QByteArrayLiteral("Authorization"), bearer(*token));
    const QByteArray payload = body ? QJsonDocument(*body).toJson(QJsonDocument::Compact) : QByteArray();
    QNetworkReply* reply =
        body ? m_network.sendCustomRequest(request, method, payload) : m_network.sendCustomRequest(request, method);
    auto waiting = finish(reply, m_timeoutMs);
    co_return co_await std::move(waiting);
}

QCoro::Task<RestReply> RestClient::sendForm(QByteArray method, QString path, QList<MultipartField> fields,
                                            std::optional<FilePart> image, QString token)
{
    QNetworkRequest request(urlFor(path));
    request.setRawHeader(QByteArrayLiteral("Authorization"), bearer(token));

    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const MultipartField& field : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(field.name));
        part.setBody(field.value.toUtf8());
        form->append(part);
    }
    if (image) {
        QFile file(image->path);
        if (!file.open(QIODevice::ReadOnly)) {
            delete form;
            throw TransportError(QStringLiteral("Cannot read the picture %1: %2")
                                     .arg(QFileInfo(image->path).fileName(), file.errorString())
                                     .toStdString());
        }
        QHttpPart part;
        QString fileName = QFileInfo(image->path).fileName();
        fileName.replace(QLatin1Char('"'), QLatin1Char('_'));
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"image\"; filename=\"%1\"").arg(fileName));
        part.setHeader(QNetworkRequest::ContentTypeHeader,
                       image->contentType.value_or(QStringLiteral("application/octet-stream")));
        part.setBody(file.readAll());
        form->append(part);
    }
    QNetworkReply* reply = m_network.sendCustomRequest(request, method, form);
    form->setParent(reply);
    auto waiting = finish(reply, m_timeoutMs);
    co_return co_await std::move(waiting);
}

QCoro::Task<RestReply> RestClient::get(QUrl url)
{
    if (!isAllowedEndpoint(url))
        throw TransportError("The address must use https");
    QNetworkReply* reply = m_network.get(QNetworkRequest(url));
    auto waiting = finish(reply, m_timeoutMs);
    co_return co_await std::move(waiting);
}
