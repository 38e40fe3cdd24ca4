/*
 * Runs each database operation in the same two steps: await the open connection, then queue a job
 * on it and await the result. The jobs capture their arguments by value, and an exception from
 * either step reaches the caller through the await.
 */
#include "core/services/on_demand_store.h"

#include "core/models/row_readers.h"
#include "core/services/database/database_service.h"

// The handle is dropped; awaiting it makes a failure to open surface here.
QCoro::Task<void> OnDemandStore::init()
{
    auto opening = connection();
    co_await std::move(opening);
}

QCoro::Task<DbHandle> OnDemandStore::connection()
{
    return DatabaseService::instance().database();
}

QCoro::Task<qint64> OnDemandStore::insertRow(QString table, QVariantMap row)
{
    auto opening = connection();
    const DbHandle db = co_await std::move(opening);
    auto inserting = db->run([table, row](QSqlDatabase& handle) { return sql::insert(handle, table, row); });
    co_return co_await std::move(inserting);
}

QCoro::Task<int> OnDemandStore::execute(QString statement, QVariantList values)
{
    auto opening = connection();
    const DbHandle db = co_await std::move(opening);
    // The row count is read inside the job, so the query object does not leave it.
    auto running = db->run(
        [statement, values](QSqlDatabase& handle) { return sql::exec(handle, statement, values).numRowsAffected(); });
    co_return co_await std::move(running);
}

QCoro::Task<int> OnDemandStore::updateKeepingServerId(QString table, qint64 id, QVariantMap row)
{
    auto opening = connection();
    const DbHandle db = co_await std::move(opening);
    auto updating = db->run([table, id, row](QSqlDatabase& handle) {
        return sql::updateEdited(handle, table, id, row, sql::ServerIdRule::OwnElseStored);
    });
    co_return co_await std::move(updating);
}

QCoro::Task<void> OnDemandStore::insertBatch(QString table, QList<QVariantMap> rows, sql::Conflict conflict)
{
    auto opening = connection();
    const DbHandle db = co_await std::move(opening);
    // Checked after the connection is awaited, so an empty list still opens the database and
    // reports a failure to do so.
    if (rows.isEmpty())
        co_return;
    auto inserting = db->transaction(
        [table, rows, conflict](QSqlDatabase& handle) { sql::insertAll(handle, table, rows, conflict); });
    co_await std::move(inserting);
}
