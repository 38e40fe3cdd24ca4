/*
 * Hands worker jobs the Qt connection by its name while it is marked open, and on closing
 * withdraws that mark and clears the cached statements on the worker thread.
 */
#include "core/services/database/db_connection.h"

#include "core/services/database/sql.h"

#include <QThread>

DbConnection::DbConnection(QObject* worker, QString connectionName)
    : m_worker(worker), m_connectionName(std::move(connectionName))
{
}

QSqlDatabase DbConnection::handle() const
{
    if (!m_open.load())
        throw sql::SqlError("The database connection is closed");
    // The false keeps this lookup from opening a closed connection again as a side effect.
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        throw sql::SqlError("The database connection is closed");
    return db;
}

void DbConnection::markClosed()
{
    m_open.store(false);
    // Queued ahead of the close that follows, so no kept statement outlives its connection.
    if (QThread::currentThread() == m_worker->thread())
        m_statements.clear();
    else
        QMetaObject::invokeMethod(
            m_worker.data(), [self = shared_from_this()]() { self->m_statements.clear(); }, Qt::QueuedConnection);
}
