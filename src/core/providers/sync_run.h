#pragma once

#include "core/sync/push_guard.h"
#include "core/sync/sync_gate.h"
#include "core/sync/sync_outcome.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace syncRun {

// How many rows the task `read()` gives.
template <typename Read> QCoro::Task<qint64> sizeOf(Read read)
{
    auto reading = std::invoke(read);
    const auto rows = co_await std::move(reading);
    co_return rows.size();
}

// Runs a family's push the way the pass runs it and counts what is left unsynchronised, for a
// holder's `sync…` operation: `push()` is the family step, `pending()` counts the family's
// unsynchronised rows.
template <typename Push, typename Pending> QCoro::Task<SyncOutcome> run(QString family, Push push, Pending pending)
{
    auto gating = SyncGate::tokenIfOnline();
    const std::optional<QString> token = co_await std::move(gating);
    if (!token)
        co_return SyncOutcome::notSent();
    if (PushGuard::isRunning(family))
        co_return SyncOutcome::alreadyRunning();
    auto pushing = std::invoke(push);
    co_await std::move(pushing);
    auto counting = std::invoke(pending);
    const qint64 left = co_await std::move(counting);
    co_return SyncOutcome::sent(int(left));
}

// run() for a family whose store lists its unsynchronised rows: `readUnsynced()` gives that list,
// and its size is what is left.
template <typename Push, typename ReadUnsynced>
QCoro::Task<SyncOutcome> runListing(QString family, Push push, ReadUnsynced readUnsynced)
{
    return run(std::move(family), std::move(push),
               [readUnsynced]() -> QCoro::Task<qint64> { return sizeOf(readUnsynced); });
}

} // namespace syncRun
