#pragma once

#include "sql_statement.h"

#include <filesystem>
#include <mutex>

struct sqlite3;

// The one connection to the data file. Request handlers run on a pool of threads, so every use of the
// connection happens under lock(); the lock is recursive so that one store may call another while holding it.
class SqlDatabase
{
public:
    explicit SqlDatabase(const std::filesystem::path& file);
    ~SqlDatabase();

    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    [[nodiscard]] std::unique_lock<std::recursive_mutex> lock() const;

    void exec(const char* sql);
    SqlStatement prepare(const char* sql);
    qint64 lastInsertId() const;
    int changes() const;

private:
    sqlite3* m_db = nullptr;
    mutable std::recursive_mutex m_mutex;
};
