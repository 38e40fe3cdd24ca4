#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

// A failure of the transport: no connection, a refused endpoint, or no reply in time. Its text is
// what the caller shows after "Network error: " or logs.
class TransportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TimeoutError : public TransportError
{
public:
    using TransportError::TransportError;
};

// A reply body that is not the JSON the caller decodes.
class JsonDecodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The HTTP status and body of one reply, whatever the status.
struct RestReply
{
    int status = 0;
    QByteArray body;

    bool isStatus(int expected) const { return status == expected; }
    // The body decoded as JSON; throws JsonDecodeError.
    QJsonValue json() const;
    QJsonObject jsonObject() const;
    QJsonArray jsonArray() const;
    QString text() const { return QString::fromUtf8(body); }
};

// A text field of a multipart form.
struct MultipartField
{
    QString name;
    QString value;
};

// The optional "image" part of a multipart form.
struct FilePart
{
    QString path;
    std::optional<QString> contentType; // none: application/octet-stream
};

// The one client of the vendor's REST service: base address (the build's endpoint + "/api/v1"),
// bearer header, one time limit per request (12 s), JSON, bodyless and multipart requests.
// Stateless between calls: no cache, no cookie, nothing kept from one request to the next.
// Redirects are never followed: a 3xx is returned as the reply (and no call accepts one).
// The time limit: a request fails with TimeoutError when no byte moves either way for the limit,
// or when the reply body is not complete within the limit of its headers.
class RestClient
{
public:
    static RestClient& instance();

    static constexpr int kDefaultTimeoutMs = 12000;

    // The configured endpoint (scheme and host, optionally a path), without "/api/v1".
    QString endpoint() const { return m_endpoint; }
    void setEndpoint(const QString& endpoint) { m_endpoint = endpoint; }
    QString baseAddress() const;
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

    // https everywhere; plain http only for a loopback host.
    static bool isAllowedEndpoint(const QUrl& url);

    // A JSON request (POST or PUT with `body`) or a bodyless one (GET or DELETE, no body). The
    // bearer header goes when `token` is given; "Content-Type: application/json" when
    // `jsonContentType` is set. Returns the reply whatever its status (a redirect included);
    // transport failures throw.
    QCoro::Task<RestReply> send(QByteArray method, QString path, std::optional<QJsonObject> body,
                                std::optional<QString> token, bool jsonContentType = true);

    // A multipart form: the text fields in order, then the optional "image" part.
    QCoro::Task<RestReply> sendForm(QByteArray method, QString path, QList<MultipartField> fields,
                                    std::optional<FilePart> image, QString token);

    // A request to an absolute address (the update check), with the same time limit.
    QCoro::Task<RestReply> get(QUrl url);

    // "Bearer " + token.
    static QByteArray bearer(const QString& token);

private:
    RestClient();
    QUrl urlFor(const QString& path) const;

    QNetworkAccessManager m_network;
    QString m_endpoint;
    int m_timeoutMs = kDefaultTimeoutMs;
};
