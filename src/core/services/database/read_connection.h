#pragma once

#include <QByteArray>
#include <QSqlDatabase>

struct sqlite3;

namespace sql {

// The SQLite handle under an open Qt connection, for statements stepped on it directly; throws
// SqlError when the connection is not an open SQLite one.
sqlite3* handleOf(QSqlDatabase& db);

// The file of a connection's database; empty for one in memory or a temporary one.
QByteArray filePathOf(sqlite3* db);

// A read-only connection of its own to a database file, for a reading thread beside the database
// worker. The one writer is the worker, which waits for the reading job: every connection sees the
// same rows. Its statements must be finalized before it closes (TypedQuery finalizes its own).
class ReadConnection
{
public:
    // Throws SqlError with SQLite's text when the file cannot be opened.
    explicit ReadConnection(const QByteArray& path);
    ~ReadConnection();
    ReadConnection(const ReadConnection&) = delete;
    ReadConnection& operator=(const ReadConnection&) = delete;

    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

} // namespace sql
