#pragma once

#include "core/sync/sync_step.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

class LocalPendingDeleteService;

// The one synchronisation pass of the application, and the number of changes still waiting for the
// server that the header shows. A pass makes the local services ready, runs the family steps one
// after another (a failing step is logged and the next one runs), then replays the queued deletions.
// A pass starts only when none is running, the device is online and a token is stored.
class SyncManager : public QObject
{
    Q_OBJECT

public:
    explicit SyncManager(QList<SyncStep> steps = {}, QObject* parent = nullptr);

    // The family steps of later passes, in the order they run.
    void setSteps(QList<SyncStep> steps);
    QList<SyncStep> steps() const { return m_steps; }

    bool isSyncing() const { return m_isSyncing; }
    int pendingCount() const { return m_pendingCount; }

    // Runs one pass and completes when it is over. Returns at once, notifying nobody, while a pass
    // runs, offline or without a token. A failed connectivity check passes on before anything
    // starts; a database that cannot be opened passes on after the pass has ended and the count was
    // refreshed. Nothing else fails it.
    QCoro::Task<void> flush();
    // Recounts the rows waiting for the server (0 when they cannot be counted) and notifies.
    QCoro::Task<void> refreshPendingCount();

Q_SIGNALS:
    void changed();

private:
    // Opens the database (a failure passes on) and readies the local services (each failure logged).
    static QCoro::Task<void> ensureServices();
    // Runs `step`; a failure is logged and absorbed.
    static QCoro::Task<void> safe(std::function<QCoro::Task<void>()> step);
    // Sends every queued deletion, oldest first; a row leaves the queue once the server no longer
    // holds its record.
    QCoro::Task<void> drainPendingDeletes(QString token);
    // The part of a pass after its guards: services, steps, replay.
    QCoro::Task<void> runPass(QList<SyncStep> steps, QString token);

    LocalPendingDeleteService& m_pendingDeletes;
    QList<SyncStep> m_steps;
    bool m_isSyncing = false;
    // Set from the moment a pass begins checking its guards, so that a second flush during those
    // checks does not start a second pass.
    bool m_passClaimed = false;
    int m_pendingCount = 0;
};
