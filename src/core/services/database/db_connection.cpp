#include "services/database/db_connection.h"

#include "services/database/sql.h"

DbConnection::DbConnection(QObject* worker, QString connectionName)
    : m_worker(worker), m_connectionName(std::move(connectionName))
{
}

QSqlDatabase DbConnection::handle() const
{
    if (!m_open.load())
        throw sql::SqlError("The database connection is closed");
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        throw sql::SqlError("The database connection is closed");
    return db;
}
