#pragma once

#include "core/services/database/sql.h"
#include "core/services/database/typed_query.h"
#include "core/services/database/worker_job.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

// The one open connection to "varnekpos.db". It lives on the database worker thread: callers hand
// it jobs that receive the QSqlDatabase there and await their results on their own thread, so no
// statement ever runs on the user-interface thread.
class DbConnection : public std::enable_shared_from_this<DbConnection>
{
public:
    DbConnection(QObject* worker, QString connectionName);

    // Runs `job(QSqlDatabase&)` on the worker.
    template <typename Job> auto run(Job job) -> QCoro::Task<std::invoke_result_t<Job&, QSqlDatabase&>>
    {
        auto self = shared_from_this();
        return worker::run(m_worker.data(), [self, job = std::move(job)]() mutable {
            QSqlDatabase db = self->handle();
            const sql::StatementCache::Scope statements(&self->m_statements);
            return job(db);
        });
    }

    // Runs `job(QSqlDatabase&)` on the worker inside one transaction: committed when the job
    // returns, rolled back as a whole when it throws.
    template <typename Job> auto transaction(Job job) -> QCoro::Task<std::invoke_result_t<Job&, QSqlDatabase&>>
    {
        return run([job = std::move(job)](QSqlDatabase& db) mutable { return inTransaction(db, job); });
    }

    bool isOpen() const { return m_open.load(); }
    QString connectionName() const { return m_connectionName; }

    // For jobs already on the worker: runs `job(db)` inside a transaction.
    template <typename Job>
    static auto inTransaction(QSqlDatabase& db, Job& job) -> std::invoke_result_t<Job&, QSqlDatabase&>;

private:
    friend class DatabaseService;
    QSqlDatabase handle() const;
    // Stops new jobs and, on the worker ahead of the close, drops the kept statements.
    void markClosed();

    QPointer<QObject> m_worker;
    QString m_connectionName;
    std::atomic_bool m_open{true};
    sql::StatementCache m_statements;
};

using DbHandle = std::shared_ptr<DbConnection>;

#include "core/services/database/sql.h"

template <typename Job>
auto DbConnection::inTransaction(QSqlDatabase& db, Job& job) -> std::invoke_result_t<Job&, QSqlDatabase&>
{
    sql::TransactionGuard guard(db);
    if constexpr (std::is_void_v<std::invoke_result_t<Job&, QSqlDatabase&>>) {
        job(db);
        guard.commit();
    } else {
        auto result = job(db);
        guard.commit();
        return result;
    }
}

// Runs `statement` on `db` and reads each row through Record::fromMap straight from the statement's
// columns, on the worker, so a large list is never converted on the user-interface thread.
template <typename Record>
QCoro::Task<QList<Record>> readRecords(const DbHandle& db, QString statement, QVariantList values = {})
{
    return db->run([statement = std::move(statement), values = std::move(values)](QSqlDatabase& connection) {
        QList<Record> records;
        QSqlQuery query = sql::prepare(connection, statement);
        sql::run(query, values);
        sql::forEachRow(query, [&records](const rows::Row& row) { records.append(Record::fromMap(row)); });
        return records;
    });
}

// Runs `statement` on the connection's SQLite statement itself and reads each row through
// `read(const sql::TypedRow&)` straight into a record, on the worker: the typed form of
// readRecords, for the list reads that are hot paths.
template <typename Read>
auto readTypedRecords(const DbHandle& db, QString statement, QVariantList values, Read read)
    -> QCoro::Task<QList<std::invoke_result_t<Read&, const sql::TypedRow&>>>
{
    using Record = std::invoke_result_t<Read&, const sql::TypedRow&>;
    return db->run([statement = std::move(statement), values = std::move(values), read](QSqlDatabase& connection) {
        QList<Record> records;
        sql::TypedQuery query(connection, statement);
        query.bind(values);
        while (query.next())
            records.append(read(query.row()));
        return records;
    });
}

// The first row of `statement` through Record::fromMap, none when it has no row; for a job already
// running on the worker.
template <typename Record>
std::optional<Record> firstRecord(QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    QSqlQuery query = sql::prepare(db, statement);
    sql::run(query, values);
    std::optional<Record> found;
    sql::forEachRow(query, [&found](const rows::Row& row) {
        if (!found)
            found = Record::fromMap(row);
    });
    return found;
}
