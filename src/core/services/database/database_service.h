#pragma once

#include "core/services/database/db_connection.h"

#include <QFuture>
#include <QObject>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <optional>

// Owns the application's one SQLite file, "varnekpos.db" in the application-data directory: opens
// it on first use (bringing it to the latest schema version through the numbered migration steps,
// and refusing a file that a later version wrote), keeps it and its folder private to the user,
// keeps one connection for the life of the process on a worker thread of its own, closes it when
// the application quits, empties the shop's tables when another owner takes over, and counts the
// rows waiting for the server.
class DatabaseService : public QObject
{
    Q_OBJECT

public:
    static DatabaseService& instance();
    ~DatabaseService() override;

    static QString fileName() { return QStringLiteral("varnekpos.db"); }

    // The open connection; opens the file when none is open. Callers that ask while an open is
    // under way share that open.
    QCoro::Task<DbHandle> database();
    // Closes the open connection, if any. A later `database()` opens the file again.
    QCoro::Task<void> closeDatabase();
    // Empties every table of the shop, the held carts, the queued deletions and the derived sales
    // tables; ids keep counting up.
    QCoro::Task<void> clearAllData();
    // Rows of the synchronised tables with isSynced 0, plus the queued deletions.
    QCoro::Task<int> pendingSyncCount();

    // Blocking close for shutdown paths that cannot await (application exit, test teardown).
    void closeNow();

private:
    DatabaseService();
    QFuture<DbHandle> startOpen();

    QThread m_thread;
    QObject* m_worker = nullptr;
    DbHandle m_connection;
    std::optional<QFuture<DbHandle>> m_opening;
    int m_openCount = 0;
};
