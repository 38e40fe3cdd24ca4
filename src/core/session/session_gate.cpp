/*
 * Turns the synchronisation gate's answer into an optional token, treating a failed connectivity
 * check as no token so that callers can carry on locally.
 */
#include "core/session/session_gate.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/sync/sync_gate.h"

QCoro::Task<std::optional<QString>> SessionGate::tokenIfReachable()
{
    try {
        auto gating = SyncGate::tokenIfOnline();
        std::optional<QString> token = co_await std::move(gating);
        co_return token;
    } catch (const std::exception& error) {
        qCWarning(lcSession).noquote() << QStringLiteral("⚠️ Connectivity unknown: ") + PosError::textOf(error);
    }
    co_return std::nullopt;
}
