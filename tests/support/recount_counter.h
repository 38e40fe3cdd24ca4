#pragma once

#include "support/await.h"
#include "core/sync/sync_manager.h"

#include <QCoreApplication>
#include <QSignalSpy>

// Counts, exactly and without waiting on a clock, the recounts of a SyncManager that a trigger has
// started. `settle()` lets scheduled recounts start, then runs one recount of its own: the database
// worker runs jobs in order, so every recount started before it has finished its job once this one
// has. An earlier recount may still wait for the event that resumes it (this one need not wait at
// all when the worker was quick), so the events already posted are delivered before counting. Only
// for tests in which no pass runs (a pass notifies too).
class RecountCounter
{
public:
    explicit RecountCounter(SyncManager& manager) : m_manager(manager), m_spy(&manager, &SyncManager::changed) {}

    // The recounts finished since the last call.
    int settle()
    {
        QCoreApplication::processEvents();
        await(m_manager.refreshPendingCount());
        QCoreApplication::processEvents();
        const int finished = int(m_spy.count()) - m_seen - 1;
        m_seen = int(m_spy.count());
        return finished;
    }

private:
    SyncManager& m_manager;
    QSignalSpy m_spy;
    int m_seen = 0;
};
