#include "core/sync/reply_id.h"

#include "core/pos_error.h"

#include <QJsonValue>

#include <cmath>

std::optional<qint64> ReplyId::of(const QJsonObject& reply)
{
    const QJsonValue id = reply.value(QStringLiteral("id"));
    if (id.isUndefined() || id.isNull())
        return std::nullopt;
    // Qt keeps every JSON number as a double; a whole one within qint64's exact range is an id.
    const double number = id.toDouble();
    if (!id.isDouble() || number != std::floor(number) || std::fabs(number) > 9.0e15)
        throw PosError(QStringLiteral("Server id is not an integer"));
    return id.toInteger();
}

qint64 ReplyId::required(const QJsonObject& reply)
{
    const std::optional<qint64> id = of(reply);
    if (!id)
        throw PosError(QStringLiteral("Server returned no id"));
    return *id;
}
