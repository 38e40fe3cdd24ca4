#pragma once

#include "core/sync/push_guard.h"
#include "core/sync/sync_gate.h"
#include "core/sync/sync_outcome.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace syncRun {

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

} // namespace syncRun
