#pragma once

#include "core/sync/sync_step.h"

#include <QList>

// The family steps of a synchronisation pass, in their fixed order (the pending-delete replay is
// the manager's own last step).
class SyncSteps
{
public:
    static QList<SyncStep> standard();
};
