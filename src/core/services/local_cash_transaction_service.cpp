/*
 * Records cash movements in a local table, reads them back and tracks which have reached the
 * server. Each operation first awaits the shared database, then hands it a job holding the SQL. A
 * movement enters either through addTransaction(), as unsynchronised, or through insertFull(), as
 * already synchronised. updateSync() is what takes a movement off the getUnsynced() list.
 */
#include "core/services/local_cash_transaction_service.h"

#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"

namespace {

// Used by the inserts only; the SELECT and UPDATE statements spell the table name out, so a rename
// has to touch both.
const QString kTable = QStringLiteral("cash_transactions");

// Needs an open connection, so it is called from inside the jobs passed to run(). The list keeps
// the order of the statement's rows and is empty when there are none.
QList<CashTransaction> selectMovements(QSqlDatabase& connection, const QString& statement)
{
    QList<CashTransaction> movements;
    for (const QVariantMap& row : sql::select(connection, statement))
        movements.append(CashTransaction::fromMap(row));
    return movements;
}

} // namespace

LocalCashTransactionService& LocalCashTransactionService::instance()
{
    static LocalCashTransactionService service;
    return service;
}

QCoro::Task<void> LocalCashTransactionService::init()
{
    auto opening = DatabaseService::instance().database();
    co_await std::move(opening);
}

QCoro::Task<qint64> LocalCashTransactionService::addTransaction(CashTransaction transaction)
{
    // Built before the first suspension and then copied into the job, so the job needs nothing
    // from the coroutine's frame.
    const QVariantMap row = sql::withoutId(transaction.toMap(), 0);
    auto opening = DatabaseService::instance().database();
    const DbHandle db = co_await std::move(opening);
    // The value returned by sql::insert, the new row's id, travels through the job's task to the
    // caller.
    auto inserting = db->run([row](QSqlDatabase& connection) { return sql::insert(connection, kTable, row); });
    co_return co_await std::move(inserting);
}

QCoro::Task<QList<CashTransaction>> LocalCashTransactionService::getAll()
{
    auto opening = DatabaseService::instance().database();
    const DbHandle db = co_await std::move(opening);
    auto reading = db->run([](QSqlDatabase& connection) {
        return selectMovements(connection, QStringLiteral("SELECT * FROM cash_transactions ORDER BY createdOn DESC"));
    });
    co_return co_await std::move(reading);
}

QCoro::Task<QList<CashTransaction>> LocalCashTransactionService::getUnsynced()
{
    auto opening = DatabaseService::instance().database();
    const DbHandle db = co_await std::move(opening);
    // The filter looks at isSynced alone: a movement that has been given a serverId stays on this
    // list until updateSync() marks it.
    auto reading = db->run([](QSqlDatabase& connection) {
        return selectMovements(connection, QStringLiteral("SELECT * FROM cash_transactions WHERE isSynced = 0"));
    });
    co_return co_await std::move(reading);
}

QCoro::Task<void> LocalCashTransactionService::updateSync(qint64 id)
{
    auto opening = DatabaseService::instance().database();
    const DbHandle db = co_await std::move(opening);
    // An id that matches no row leaves the table as it was.
    auto marking = db->run([id](QSqlDatabase& connection) {
        sql::exec(connection, QStringLiteral("UPDATE cash_transactions SET isSynced = 1 WHERE id = ?"), {id});
    });
    co_await std::move(marking);
}

QCoro::Task<void> LocalCashTransactionService::updateServerId(qint64 id, qint64 serverId)
{
    auto opening = DatabaseService::instance().database();
    const DbHandle db = co_await std::move(opening);
    // Writes serverId and leaves isSynced alone, so recording a movement as fully sent takes this
    // call and updateSync().
    auto storing = db->run([id, serverId](QSqlDatabase& connection) {
        sql::exec(connection, QStringLiteral("UPDATE cash_transactions SET serverId = ? WHERE id = ?"), {serverId, id});
    });
    co_await std::move(storing);
}

QCoro::Task<void> LocalCashTransactionService::insertFull(QList<CashTransaction> transactions)
{
    QList<QVariantMap> rowsToWrite;
    rowsToWrite.reserve(transactions.size());
    for (const CashTransaction& transaction : transactions) {
        const QVariantMap row = transaction.toMap();
        // The columns are picked one by one to leave the id out. With Conflict::Replace below, an
        // incoming id equal to a local one would overwrite an unrelated movement; without it the
        // table assigns a fresh id. isSynced is fixed at 1 whatever the movement says, which keeps
        // these rows out of getUnsynced().
        rowsToWrite.append({
            {QStringLiteral("type"), row.value(QStringLiteral("type"))},
            {QStringLiteral("amount"), row.value(QStringLiteral("amount"))},
            {QStringLiteral("note"), row.value(QStringLiteral("note"))},
            {QStringLiteral("createdOn"), row.value(QStringLiteral("createdOn"))},
            {QStringLiteral("serverId"), row.value(QStringLiteral("serverId"))},
            {QStringLiteral("isSynced"), 1},
        });
    }
    auto opening = DatabaseService::instance().database();
    const DbHandle db = co_await std::move(opening);
    // Checked after the database has been awaited, so an empty list still opens it and still
    // reports a failure to open, but starts no transaction.
    if (rowsToWrite.isEmpty())
        co_return;
    auto writing = db->transaction([rowsToWrite](QSqlDatabase& connection) {
        sql::insertAll(connection, kTable, rowsToWrite, sql::Conflict::Replace);
    });
    co_await std::move(writing);
}
