#include "core/sync/push_step.h"

#include "core/pos_error.h"
#include "core/sync/reply_id.h"

namespace {

// Long enough for any message of ours and the start of a server's reason.
constexpr qsizetype kReasonLimit = 160;

} // namespace

std::optional<qint64> PushStep::createdId(const QJsonObject& reply)
{
    try {
        return ReplyId::of(reply);
    } catch (const PosError&) {
        return std::nullopt;
    }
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
