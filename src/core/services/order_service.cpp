/*
 * Stores orders together with their entries in the sales ledger, and reads them back. New local
 * orders and orders from the server both pass through `storeOrder`, which writes the order row and
 * the ledger entries on one connection, so the caller's transaction keeps the two in step. Local
 * orders are plain inserts, while server orders may replace stored ones.
 */
#include "core/services/order_service.h"

#include "core/models/row_readers.h"
#include "core/services/database/sales_ledger.h"

#include <exception>

namespace {

const QString kOrders = QStringLiteral("orders");

// Stores one order row and its sales rows; `replace` lets a row with the same id or orderNumber
// give way, together with what it had added. Runs inside the caller's transaction.
qint64 storeOrder(QSqlDatabase& db, SalesLedger& ledger, const Order& order, const QVariantMap& row,
                  sql::Conflict conflict)
{
    // The old ids must be collected and taken out of the ledger before the insert removes their
    // rows. Two rows can match: an incoming order with id 7 and number A3 replaces both a stored
    // row 7 and a stored row 9 that holds A3.
    if (conflict == sql::Conflict::Replace) {
        QList<qint64> replaced;
        QSqlQuery matching = sql::exec(db, QStringLiteral("SELECT id FROM orders WHERE id = ? OR orderNumber = ?"),
                                       {row.value(QStringLiteral("id")), order.orderNumber});
        while (matching.next())
            replaced << matching.value(0).toLongLong();
        ledger.removeOrders(replaced);
    }
    const qint64 id = sql::insert(db, kOrders, row, conflict);
    ledger.addOrder(id, row.value(QStringLiteral("createdOn")).toString(), order.items);
    return id;
}

} // namespace

OrderService& OrderService::instance()
{
    static OrderService service;
    return service;
}

QCoro::Task<qint64> OrderService::addOrder(Order order)
{
    return wrapFailure(QStringLiteral("Add order"), storeNew(std::move(order)));
}

QCoro::Task<qint64> OrderService::storeNew(Order order)
{
    auto storing = db()->transaction([order](QSqlDatabase& connection) { return addOrderIn(connection, order); });
    co_return co_await std::move(storing);
}

// Opens no transaction of its own: the caller must hold one, or a ledger failure would leave the
// order row behind. The row goes in without its id, and the new id is answered.
qint64 OrderService::addOrderIn(QSqlDatabase& db, const Order& order)
{
    SalesLedger ledger(db);
    return storeOrder(db, ledger, order, sql::withoutId(order.toMap(), 0), sql::Conflict::None);
}

QCoro::Task<QList<Order>> OrderService::getAllOrders()
{
    return wrapFailure(QStringLiteral("Get orders"),
                       selectRecords<Order>(QStringLiteral("ORDER BY createdOn DESC, id DESC")));
}

QCoro::Task<qint64> OrderService::getOrdersCount()
{
    return wrapFailure(QStringLiteral("Get orders count"), countRows());
}

QCoro::Task<QList<Order>> OrderService::getUnsyncedOrders()
{
    return wrapFailure(QStringLiteral("Get unsynced orders"), selectUnsynced<Order>());
}

QCoro::Task<void> OrderService::updateSyncStatus(qint64 id)
{
    return wrapFailure(QStringLiteral("Update sync status"), markSynced(id));
}

QCoro::Task<void> OrderService::insertFullOrders(QList<QVariantMap> serverOrders)
{
    // One transaction for the list (a fill of thousands of orders commits once), each order in its
    // own savepoint: a failure undoes only that order, the orders before it stay written and the
    // failure is reported.
    auto storing = db()->run([serverOrders](QSqlDatabase& connection) {
        // The guard is used within a plain `run` because the orders already written must be
        // committed even when a failure is reported afterwards.
        sql::TransactionGuard guard(connection);
        SalesLedger ledger(connection);
        std::exception_ptr failure;
        for (const QVariantMap& serverOrder : serverOrders) {
            try {
                Order order = Order::fromMap(serverOrder);
                // Converted before `toMap`, so the row and the ledger get the same local time:
                // 23:30 UTC becomes 01:30 of the next day at UTC+2.
                order.createdOn = order.createdOn.toLocalTime();
                QVariantMap row = order.toMap();
                row.insert(QStringLiteral("isSynced"), 1);
                sql::exec(connection, QStringLiteral("SAVEPOINT server_order"));
                try {
                    storeOrder(connection, ledger, order, row, sql::Conflict::Replace);
                } catch (...) {
                    sql::exec(connection, QStringLiteral("ROLLBACK TO server_order"));
                    // `ROLLBACK TO` undoes the work but leaves the savepoint open; `RELEASE`
                    // removes it.
                    sql::exec(connection, QStringLiteral("RELEASE server_order"));
                    throw;
                }
                sql::exec(connection, QStringLiteral("RELEASE server_order"));
            } catch (...) {
                // If the third of five orders fails, the first two are committed, the last two are
                // not tried, and the caller gets the exception after the commit.
                failure = std::current_exception();
                break;
            }
        }
        guard.commit();
        if (failure)
            std::rethrow_exception(failure);
    });
    co_await std::move(storing);
}
