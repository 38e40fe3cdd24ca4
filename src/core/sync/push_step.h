#pragma once

#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>

// What every family's push reads from a reply and writes to the log.
class PushStep
{
public:
    // The server id a create answered: "id" when it is a whole JSON number; none otherwise (also a
    // text of digits), so a reply without a usable id never marks a row.
    static std::optional<qint64> createdId(const QJsonObject& reply);

    // The failure's message for a diagnostic line. Some refusals carry the reply body, so a long
    // message is cut: a log line never holds a whole server reply.
    static QString reason(const std::exception& error);
    static QString reason(const QString& message);
};
