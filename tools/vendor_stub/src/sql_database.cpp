#include "sql_database.h"

#include "sql_error.h"

#include <sqlite3.h>

SqlDatabase::SqlDatabase(const std::filesystem::path& file)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file.string().c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqlError("Cannot open the data file " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
    exec("PRAGMA foreign_keys = ON");
    // Write-ahead logging with NORMAL sync: a commit costs no fsync of its own, which keeps request times low, and a
    // crash can lose at most the last commits, never corrupt the file.
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
}

SqlDatabase::~SqlDatabase()
{
    sqlite3_close(m_db);
}

std::unique_lock<std::recursive_mutex> SqlDatabase::lock() const
{
    return std::unique_lock<std::recursive_mutex>(m_mutex);
}

void SqlDatabase::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw SqlError(message);
    }
}

SqlStatement SqlDatabase::prepare(const char* sql)
{
    return SqlStatement(m_db, sql);
}

qint64 SqlDatabase::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int SqlDatabase::changes() const
{
    return sqlite3_changes(m_db);
}
