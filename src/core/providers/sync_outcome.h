#pragma once

#include "core/sync/push_guard.h"
#include "core/sync/sync_gate.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// What a screen's Sync button learns from a holder's `sync…` operation.
struct SyncOutcome
{
    enum class Kind {
        NotSent,        // offline or no token: nothing left the device
        AlreadyRunning, // that family's push was running already and sends the rows itself
        Sent,           // the push ran; `pending` rows are still unsynchronised after it
    };

    Kind kind = Kind::NotSent;
    qint64 pending = 0;

    bool operator==(const SyncOutcome&) const = default;

    // Runs a family's push the way the pass runs it and counts what is left unsynchronised:
    // `push()` is the family step, `pending()` counts the family's unsynchronised rows.
    template <typename Push, typename Pending>
    static QCoro::Task<SyncOutcome> run(QString family, Push push, Pending pending)
    {
        auto gating = SyncGate::tokenIfOnline();
        const std::optional<QString> token = co_await std::move(gating);
        if (!token)
            co_return SyncOutcome{Kind::NotSent, 0};
        if (PushGuard::isRunning(family))
            co_return SyncOutcome{Kind::AlreadyRunning, 0};
        auto pushing = std::invoke(push);
        co_await std::move(pushing);
        auto counting = std::invoke(pending);
        const qint64 left = co_await std::move(counting);
        co_return SyncOutcome{Kind::Sent, left};
    }
};
