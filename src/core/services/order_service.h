#pragma once

#include "core/models/order.h"
#include "core/services/local_store.h"

// The local store of sales. Orders are only created, listed, counted and marked synchronised:
// nothing edits or deletes a sale. Every write of an order row writes its derived sales rows
// (SalesLedger) in the same transaction.
class OrderService : public LocalStore
{
public:
    static OrderService& instance();

    // Plain INSERT with isSynced 0; a stored orderNumber fails. The new local id.
    QCoro::Task<qint64> addOrder(Order order);
    // Newest first (createdOn, then the later row among equal times).
    QCoro::Task<QList<Order>> getAllOrders();
    QCoro::Task<qint64> getOrdersCount();
    // Rows still waiting for the server, in table order.
    QCoro::Task<QList<Order>> getUnsyncedOrders();
    QCoro::Task<void> updateSyncStatus(qint64 id);
    // Stores the server's orders as synchronised rows, one REPLACE at a time, each in its own
    // transaction; the server's "id" becomes the local id. Times are stored in local time, like
    // every other order, so the stored texts sort as the times do. Stops at the first map that
    // cannot be read or stored; rows written before it stay. Failures are not wrapped.
    QCoro::Task<void> insertFullOrders(QList<QVariantMap> serverOrders);

    // addOrder's statements (the row and its sales rows), for a job already running on the database
    // worker inside a transaction; checkout stores its order with them.
    static qint64 addOrderIn(QSqlDatabase& db, const Order& order);

private:
    OrderService() : LocalStore(QStringLiteral("orders")) {}

    QCoro::Task<qint64> storeNew(Order order);
};
