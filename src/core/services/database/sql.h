#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QHash>
#include <QVariantMap>

#include "core/models/row_readers.h"

#include <optional>
#include <stdexcept>

struct sqlite3_stmt;

// Statement helpers for jobs running on the database worker. Values are always bound; table and
// column names come from the code (schema and records' `toMap`), never from input.
namespace sql {

// A failure reported by SQLite; its message is the driver's text.
class SqlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class Conflict { None, Replace };

// The prepared statements of one connection, kept for its life so a statement a store runs again
// is not compiled again. Touched only on the database worker.
class StatementCache
{
public:
    StatementCache() = default;
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The prepared statement for `statement` on `db`, compiled on first use.
    QSqlQuery& prepared(QSqlDatabase& db, const QString& statement);
    // Drops every kept statement, ahead of the connection's close: SQLite closes no connection that
    // still has a statement.
    void clear();

    // The kept SQLite statement for `statement`, taken out while one query steps it (a nested query
    // of the same text compiles its own); null when none is kept.
    sqlite3_stmt* takeRaw(const QString& statement);
    // Keeps `raw`, reset, for the next query of `statement`; finalizes it instead when one is kept
    // already or the cache was cleared for the close.
    void keepRaw(const QString& statement, sqlite3_stmt* raw);

    // The cache of the connection whose job runs on this thread; null outside such a job.
    static StatementCache* current();

    // Makes `cache` the one `prepare` uses on this thread while the scope lasts.
    class Scope
    {
    public:
        explicit Scope(StatementCache* cache);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        StatementCache* m_previous;
    };

private:
    QHash<QString, QSqlQuery> m_statements;
    QHash<QString, sqlite3_stmt*> m_raw;
    bool m_cleared = false;
};

// `statement` prepared on `db`: the connection's kept statement when a job of the connection is
// running, a new one otherwise. Throws SqlError when it does not compile.
QSqlQuery prepare(QSqlDatabase& db, const QString& statement);
// Binds `values` in order and runs the prepared `query`; throws SqlError on failure.
void run(QSqlQuery& query, const QVariantList& values);

// The current row of a query as a record's fields: columns found by name once per statement,
// values read in place.
class QueryRow : public rows::Columns
{
public:
    explicit QueryRow(const QSqlQuery& query);
    int indexOf(const QString& key) const override;
    QVariant at(int index) const override { return m_query.value(index); }

private:
    const QSqlQuery& m_query;
    QStringList m_names;
    // Records read their fields mostly in column order: the next column is tried first.
    mutable int m_next = 0;
};

// Calls `read(const rows::Row&)` for every row of the executed `query`; throws SqlError when
// stepping fails.
template <typename Read> void forEachRow(QSqlQuery& query, Read read)
{
    const QueryRow columns(query);
    const rows::Row row(columns);
    while (query.next())
        read(row);
    if (query.lastError().isValid())
        throw SqlError(query.lastError().text().toStdString());
}

// Prepares and runs one statement with its bound values; throws SqlError on failure.
QSqlQuery exec(QSqlDatabase& db, const QString& statement, const QVariantList& values = {});
// Every row of a query as a map of column name to typed value (qint64, double, QString or null).
QList<QVariantMap> select(QSqlDatabase& db, const QString& statement, const QVariantList& values = {});
std::optional<QVariantMap> selectOne(QSqlDatabase& db, const QString& statement, const QVariantList& values = {});
// The first column of the first row; an invalid QVariant when there is no row.
QVariant scalar(QSqlDatabase& db, const QString& statement, const QVariantList& values = {});

// INSERT of one row (every key a column); returns the new row id.
qint64 insert(QSqlDatabase& db, const QString& table, const QVariantMap& row, Conflict conflict = Conflict::None);
// INSERT of many rows, each statement prepared once per set of columns. Runs inside the caller's
// transaction; the first failure stops it. The new row ids, in order.
QList<qint64> insertAll(QSqlDatabase& db, const QString& table, const QList<QVariantMap>& rows,
                        Conflict conflict = Conflict::None);
// UPDATE of the given columns of the row whose `id` matches; returns the number of rows changed.
int updateById(QSqlDatabase& db, const QString& table, qint64 id, const QVariantMap& columns);
// `row` ready to write into a synchronised table: without the local id (the table keeps or gives
// it) and with `isSynced` set.
QVariantMap withoutId(QVariantMap row, int isSynced);

// Which server id an edited row keeps: the families differ in whether the record's own server id
// or the stored row's wins.
enum class ServerIdRule {
    Stored,        // always the stored row's value
    StoredElseOwn, // the stored value, or the record's own when the row has none
    OwnElseStored  // the record's own, or the stored value when the record has none
};

// UPDATE of every column of `row` but the id, with isSynced 0 and the server id `rule` picks;
// returns the number of rows changed.
int updateEdited(QSqlDatabase& db, const QString& table, qint64 id, QVariantMap row, ServerIdRule rule);

// DELETE of the row whose `id` matches; returns the number of rows deleted.
int deleteById(QSqlDatabase& db, const QString& table, qint64 id);

// Begins a transaction and rolls it back on destruction unless `commit` succeeded, so a job that
// throws half-way leaves nothing written.
class TransactionGuard
{
public:
    explicit TransactionGuard(QSqlDatabase& db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit();

private:
    QSqlDatabase& m_db;
    bool m_finished = false;
};

} // namespace sql
