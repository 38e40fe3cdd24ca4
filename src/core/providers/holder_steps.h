#pragma once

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

} // namespace holderSteps
