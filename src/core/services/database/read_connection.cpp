/*
 * Reaches the raw SQLite handle beneath a Qt connection, reads a database's path from such a
 * handle, and opens a separate read-only connection on a path.
 */
#include "core/services/database/read_connection.h"

#include "core/services/database/sql.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <string>

namespace sql {

sqlite3* handleOf(QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw SqlError("The connection is not an open SQLite connection");
    sqlite3* raw = *static_cast<sqlite3* const*>(handle.constData());
    if (!raw)
        throw SqlError("The connection is not an open SQLite connection");
    return raw;
}

QByteArray filePathOf(sqlite3* db)
{
    const char* file = sqlite3_db_filename(db, "main");
    return file ? QByteArray(file) : QByteArray();
}

ReadConnection::ReadConnection(const QByteArray& path)
{
    const int opened = sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "the file could not be opened";
        // SQLite usually returns a handle even when opening fails, and the destructor does not run
        // after a throwing constructor, so it is closed here. The message is copied first because
        // its text belongs to that handle.
        sqlite3_close(m_db);
        throw SqlError(message);
    }
    sqlite3_busy_timeout(m_db, 5000);
}

ReadConnection::~ReadConnection()
{
    sqlite3_close(m_db);
}

} // namespace sql
