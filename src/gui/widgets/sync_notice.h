#pragma once

#include "core/app_notifier.h"
#include "core/sync/sync_outcome.h"

#include <QString>

// What a Sync button tells after its holder's sync: "Sync completed" only when nothing of the
// family is left pending, and a warning or note otherwise, so the button never reports what did
// not happen.
struct SyncNotice
{
    AppNotifType kind = AppNotifType::info;
    QString text;

    static SyncNotice of(const SyncOutcome& outcome);
    // Shows the notice of `outcome` as a toast.
    static void show(const SyncOutcome& outcome);
};
