#pragma once

#include "core/providers/user_provider.h"

#include <QList>
#include <QString>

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

} // namespace holderSteps
