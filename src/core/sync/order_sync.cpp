#include "sync/order_sync.h"

#include "logging.h"
#include "models/order.h"
#include "pos_error.h"
#include "services/database/database_service.h"
#include "services/database/sql.h"
#include "services/order_service.h"
#include "services/server_side_services/remote_order_service.h"
#include "sync/family_steps.h"
#include "sync/reply_id.h"

namespace {

// The order store has no server-id setter (orders filled from the server take the server's id as
// their local id), so the push writes the column itself.
QCoro::Task<void> storeServerId(qint64 id, qint64 serverId)
{
    auto opening = DatabaseService::instance().database();
    const DbHandle db = co_await std::move(opening);
    auto writing = db->run([id, serverId](QSqlDatabase& connection) {
        return sql::updateById(connection, QStringLiteral("orders"), id, {{QStringLiteral("serverId"), serverId}});
    });
    co_await std::move(writing);
}

QCoro::Task<void> sendOrder(Order order, QString token)
{
    const qint64 id = *order.id;
    auto creating = RemoteOrderService::createOrder(order.toJson(), token);
    const QJsonObject reply = co_await std::move(creating);
    const qint64 serverId = ReplyId::required(reply);
    auto storing = storeServerId(id, serverId);
    co_await std::move(storing);
    auto marking = OrderService::instance().updateSyncStatus(id);
    co_await std::move(marking);
}

QCoro::Task<void> pushRows(QString token)
{
    OrderService& store = OrderService::instance();
    auto initialising = store.init();
    co_await std::move(initialising);
    auto reading = store.getUnsyncedOrders();
    const QList<Order> unsynced = co_await std::move(reading);
    for (const Order& order : unsynced) {
        if (!order.id)
            continue;
        try {
            auto sending = sendOrder(order, token);
            co_await std::move(sending);
        } catch (const std::exception& error) {
            qCWarning(lcSync).noquote() << QStringLiteral("Sync failed for %1").arg(order.orderNumber);
            qCDebug(lcSync).noquote() << QStringLiteral("❌ Order sync error: %1").arg(errorMessage(error));
        }
    }
}

} // namespace

QCoro::Task<void> OrderSync::push()
{
    return familySteps::guardedPush(QStringLiteral("orders"), &pushRows, QStringLiteral("❌ Orders sync failed: %1"));
}
