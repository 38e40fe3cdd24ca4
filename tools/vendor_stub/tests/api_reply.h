#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <ostream>
#include <string>

// A reply of the service as a test reads it: the status and the body decoded as JSON.
struct ApiReply
{
    int status = 0; // 0 when no reply arrived
    std::string body;
    std::string contentType;

    QJsonObject object() const;
    QJsonArray array() const;
    bool isJson() const;
};

// Readable failure messages for the Qt types the tests compare.
void PrintTo(const QString& value, std::ostream* out);
void PrintTo(const QJsonValue& value, std::ostream* out);
void PrintTo(const QJsonObject& value, std::ostream* out);
void PrintTo(const QJsonArray& value, std::ostream* out);
