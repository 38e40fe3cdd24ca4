/*
 * Turns the outcome of a sync into one toast: the kind of outcome is judged first, then the number
 * still pending, and the resulting kind picks the notifier function that shows it.
 */
#include "gui/widgets/sync_notice.h"

SyncNotice SyncNotice::of(const SyncOutcome& outcome)
{
    switch (outcome.kind) {
    case SyncOutcome::Kind::alreadyRunning:
        return {AppNotifType::info, QStringLiteral("Sync already in progress")};
    case SyncOutcome::Kind::notSent:
        return {AppNotifType::warning, QStringLiteral("Offline: changes stay pending")};
    case SyncOutcome::Kind::sent:
        break;
    }
    if (outcome.pending > 0)
        return {AppNotifType::warning, QStringLiteral("Sync finished: %1 still pending").arg(outcome.pending)};
    return {AppNotifType::success, QStringLiteral("Sync completed")};
}

void SyncNotice::show(const SyncOutcome& outcome)
{
    // In the order of the kinds' declaration.
    using Show = void (*)(const QString&);
    // Indexed by the notice's kind, from success at 0 to info at 3, so a kind added to or moved in
    // AppNotifType needs the same change here.
    static constexpr Show shows[] = {&AppNotifier::success, &AppNotifier::error, &AppNotifier::warning,
                                     &AppNotifier::info};
    const SyncNotice notice = of(outcome);
    shows[int(notice.kind)](notice.text);
}
