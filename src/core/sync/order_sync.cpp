#include "core/sync/order_sync.h"

#include "core/logging.h"
#include "core/models/order.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/order_service.h"
#include "core/services/server_side_services/remote_order_service.h"
#include "core/sync/family_steps.h"
#include "core/sync/in_flight_claim.h"
#include "core/sync/reply_id.h"

namespace {

const QString kOrders = QStringLiteral("orders");

// The order store has no server-id setter (orders filled from the server take the server's id as
// their local id), so the push writes the column itself.
QCoro::Task<void> storeServerId(qint64 id, qint64 serverId)
{
    auto opening = DatabaseService::instance().database();
    const DbHandle db = co_await std::move(opening);
    auto writing = db->run([id, serverId](QSqlDatabase& connection) {
        return sql::updateById(connection, kOrders, id, {{QStringLiteral("serverId"), serverId}});
    });
    co_await std::move(writing);
}

// An id the reply carries is kept; one that is not a whole number is dropped rather than failing a
// sale the service has already stored, which a later pass would then post a second time.
std::optional<qint64> replyServerId(const QJsonObject& reply)
{
    try {
        return ReplyId::of(reply);
    } catch (const std::exception& error) {
        qCDebug(lcSync).noquote() << QStringLiteral("Order reply id ignored: %1").arg(errorMessage(error));
        return std::nullopt;
    }
}

QCoro::Task<void> pushRows(QString token)
{
    OrderService& store = OrderService::instance();
    auto initialising = store.init();
    co_await std::move(initialising);
    auto reading = store.getUnsyncedOrders();
    const QList<Order> unsynced = co_await std::move(reading);
    for (const Order& order : unsynced) {
        // The post after its sale is sending it: that post marks it.
        if (!order.id || InFlightClaim::isHeld(kOrders, *order.id))
            continue;
        try {
            auto sending = OrderSync::send(order, token);
            if (!co_await std::move(sending))
                qCWarning(lcSync).noquote() << QStringLiteral("Sync failed for %1").arg(order.orderNumber);
        } catch (const std::exception& error) {
            qCWarning(lcSync).noquote() << QStringLiteral("Sync failed for %1").arg(order.orderNumber);
            qCDebug(lcSync).noquote() << QStringLiteral("❌ Order sync error: %1").arg(errorMessage(error));
        }
    }
}

} // namespace

bool OrderSync::accepted(const QJsonObject& reply)
{
    return reply.value(QStringLiteral("success")) == QJsonValue(true);
}

QCoro::Task<bool> OrderSync::send(Order order, QString token)
{
    if (!order.id)
        co_return false;
    const qint64 id = *order.id;
    auto claiming = InFlightClaim::claimUnsynced(kOrders, id);
    const std::unique_ptr<InFlightClaim> claim = co_await std::move(claiming);
    if (!claim)
        co_return false;
    auto creating = RemoteOrderService::createOrder(order.toJson(), token);
    const QJsonObject reply = co_await std::move(creating);
    if (!accepted(reply))
        co_return false;
    if (const std::optional<qint64> serverId = replyServerId(reply)) {
        auto storing = storeServerId(id, *serverId);
        co_await std::move(storing);
    }
    // The post right after a sale may be the first use of the order store in this run.
    OrderService& store = OrderService::instance();
    auto initialising = store.init();
    co_await std::move(initialising);
    auto marking = store.updateSyncStatus(id);
    co_await std::move(marking);
    co_return true;
}

QCoro::Task<void> OrderSync::push()
{
    return familySteps::guardedPush(kOrders, &pushRows, QStringLiteral("❌ Orders sync failed: %1"));
}
