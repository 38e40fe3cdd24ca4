#include "sync/push_step.h"

#include "pos_error.h"

#include <QJsonValue>

#include <cmath>

namespace {

// Long enough for any message of ours and the start of a server's reason.
constexpr qsizetype kReasonLimit = 160;

} // namespace

std::optional<qint64> PushStep::createdId(const QJsonObject& reply)
{
    const QJsonValue id = reply.value(QStringLiteral("id"));
    if (!id.isDouble())
        return std::nullopt;
    const double value = id.toDouble();
    if (!std::isfinite(value) || std::trunc(value) != value)
        return std::nullopt;
    return id.toInteger();
}

QString PushStep::reason(const std::exception& error)
{
    return reason(errorMessage(error));
}

QString PushStep::reason(const QString& message)
{
    if (message.size() <= kReasonLimit)
        return message;
    return message.left(kReasonLimit) + QStringLiteral("…");
}
