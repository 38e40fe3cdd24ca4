/*
 * Builds JSON replies and parses JSON request bodies. Both send overloads and fail end in write,
 * so status and content type are set in one place.
 */
#include "http_json.h"

#include <QJsonDocument>

#include <httplib.h>

namespace {

void write(httplib::Response& response, int status, const QJsonDocument& document)
{
    response.status = status;
    response.set_content(document.toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

} // namespace

void HttpJson::send(httplib::Response& response, int status, const QJsonObject& body)
{
    write(response, status, QJsonDocument(body));
}

void HttpJson::send(httplib::Response& response, int status, const QJsonArray& body)
{
    write(response, status, QJsonDocument(body));
}

void HttpJson::fail(httplib::Response& response, int status, const QString& message)
{
    send(response, status, QJsonObject{{"success", false}, {"message", message}});
}

// Malformed text, an empty body and valid JSON that is not an object, such as [1], all give
// nothing, without a reason.
std::optional<QJsonObject> HttpJson::parseObject(const std::string& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(body), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// An empty result means the 400 reply is already in the response, so the caller should return
// without writing another.
std::optional<QJsonObject> HttpJson::objectBody(const std::string& body, httplib::Response& response)
{
    std::optional<QJsonObject> object = parseObject(body);
    if (!object)
        fail(response, 400, QStringLiteral("The request body must be a JSON object"));
    return object;
}
