#include "services/order_service.h"

OrderService& OrderService::instance()
{
    static OrderService service;
    return service;
}

QCoro::Task<qint64> OrderService::addOrder(Order order)
{
    return wrapFailure(QStringLiteral("Add order"), insertNew(order.toMap()));
}

QCoro::Task<QList<Order>> OrderService::getAllOrders()
{
    return wrapFailure(QStringLiteral("Get orders"), selectRecords<Order>(QStringLiteral("ORDER BY createdOn DESC")));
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
    const DbHandle connection = db();
    for (const QVariantMap& serverOrder : serverOrders) {
        QVariantMap row = Order::fromMap(serverOrder).toMap();
        row.insert(QStringLiteral("isSynced"), 1);
        auto inserting = connection->run(
            [row](QSqlDatabase& handle) { sql::insert(handle, QStringLiteral("orders"), row, sql::Conflict::Replace); });
        co_await std::move(inserting);
    }
}
