#pragma once

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/providers/user_provider.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// What the catalogue holders do the same way at the start of an operation and with their filtered
// positions.
namespace holderSteps {

// The records at `positions` of `records`, as a list of their own.
template <typename Record> QList<Record> pick(const QList<Record>& records, const QList<qsizetype>& positions)
{
    QList<Record> picked;
    picked.reserve(positions.size());
    for (const qsizetype position : positions)
        picked.append(records.at(position));
    return picked;
}

// Starts an operation of `holder`: clears `error` and notifies, then asks for the right `action` on
// `module` now. Refused: `error` becomes `refusal`, the holder notifies, and the answer is false.
template <typename Holder>
bool begin(Holder& holder, std::optional<QString>& error, const UserProvider& users, const QString& module,
           const QString& action, const QString& refusal)
{
    error.reset();
    Q_EMIT holder.changed();
    if (users.hasPermission(module, action))
        return true;
    error = refusal;
    Q_EMIT holder.changed();
    return false;
}

// A family's stored rows through `readAll()`; when there are none, `fill()` first brings the
// server's (when the device can synchronise) and the rows are read again, so they carry their local
// ids. Both are plain functions giving tasks; their failures reach the caller.
template <typename ReadAll, typename Fill> auto readOrFill(ReadAll readAll, Fill fill) -> decltype(readAll())
{
    auto reading = std::invoke(readAll);
    auto rows = co_await std::move(reading);
    if (!rows.isEmpty())
        co_return rows;
    auto filling = std::invoke(fill);
    co_await std::move(filling);
    auto rereading = std::invoke(readAll);
    rows = co_await std::move(rereading);
    co_return rows;
}

// A delete whose local part is what counts: `remove(id)` deletes the row and then tells the server;
// when it fails, `isGone(id)` tells whether the local row went before the failure, and then the
// failure is only logged (the server keeps its copy). Answers the failure's text when the row is
// still stored. Both are plain functions giving tasks.
template <typename Remove, typename IsGone>
QCoro::Task<std::optional<QString>> removeLocalFirst(qint64 id, Remove remove, IsGone isGone, QString what)
{
    std::optional<QString> reason;
    try {
        auto removing = std::invoke(remove, id);
        co_await std::move(removing);
    } catch (const std::exception& error) {
        reason = PosError::textOf(error);
    }
    if (!reason)
        co_return std::nullopt;
    bool gone = false;
    try {
        auto checking = std::invoke(isGone, id);
        gone = co_await std::move(checking);
    } catch (const std::exception&) {
        gone = false;
    }
    if (!gone)
        co_return reason;
    qCWarning(lcSync).noquote()
        << QStringLiteral("⚠️ %1 %2 deleted here, not on the server: %3").arg(what).arg(id).arg(*reason);
    co_return std::nullopt;
}

} // namespace holderSteps
