#pragma once

#include "models/order.h"
#include "services/local_store.h"

// The local store of sales. Orders are only created, listed, counted and marked synchronised:
// nothing edits or deletes a sale.
class OrderService : public LocalStore
{
public:
    static OrderService& instance();

    // Plain INSERT with isSynced 0; a stored orderNumber fails. The new local id.
    QCoro::Task<qint64> addOrder(Order order);
    // Newest first.
    QCoro::Task<QList<Order>> getAllOrders();
    QCoro::Task<qint64> getOrdersCount();
    // Rows still waiting for the server, in table order.
    QCoro::Task<QList<Order>> getUnsyncedOrders();
    QCoro::Task<void> updateSyncStatus(qint64 id);
    // Stores the server's orders as synchronised rows, one REPLACE at a time; the server's "id"
    // becomes the local id. Stops at the first map that cannot be read or stored; rows written
    // before it stay. Failures are not wrapped.
    QCoro::Task<void> insertFullOrders(QList<QVariantMap> serverOrders);

private:
    OrderService() : LocalStore(QStringLiteral("orders")) {}
};
