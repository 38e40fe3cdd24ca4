#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <string>

namespace httplib {
struct Response;
}

// JSON bodies in and out.
class HttpJson
{
public:
    static void send(httplib::Response& response, int status, const QJsonObject& body);
    static void send(httplib::Response& response, int status, const QJsonArray& body);
    // The failure reply the application reads: "success" false and a "message" it can show.
    static void fail(httplib::Response& response, int status, const QString& message);

    static std::optional<QJsonObject> parseObject(const std::string& body);
    // The request body as a JSON object; otherwise answers 400 and gives nothing.
    static std::optional<QJsonObject> objectBody(const std::string& body, httplib::Response& response);
};
