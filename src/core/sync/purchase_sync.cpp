#include "core/sync/purchase_sync.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/services/local_purchase_service.h"
#include "core/services/server_side_services/remote_purchase_service.h"
#include "core/services/server_side_services/server_list.h"
#include "core/sync/family_steps.h"
#include "core/sync/push_step.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

void logFailure(const Purchase& purchase, const QString& reason)
{
    qCWarning(lcSync).noquote() << QStringLiteral("❌ Sync failed for ") + purchase.reference;
    qCDebug(lcSync).noquote() << QStringLiteral("Purchase %1 not sent: %2").arg(purchase.reference, reason);
}

QCoro::Task<void> pushOne(Purchase purchase, QString token)
{
    LocalPurchaseService& store = LocalPurchaseService::instance();
    try {
        if (!purchase.serverId) {
            auto creating = RemotePurchaseService::createPurchase(purchase, token);
            const QJsonObject reply = co_await std::move(creating);
            const std::optional<qint64> serverId = PushStep::createdId(reply);
            if (!serverId) {
                logFailure(purchase, QStringLiteral("the server answered no id"));
                co_return;
            }
            auto storing = store.updateServerId(*purchase.id, *serverId);
            co_await std::move(storing);
        } else {
            auto updating = RemotePurchaseService::updatePurchase(*purchase.serverId, purchase, token);
            if (!co_await std::move(updating))
                throw PosError(QStringLiteral("Failed to update purchase"));
        }
        auto marking = store.updateSyncStatus(*purchase.id);
        co_await std::move(marking);
    } catch (const std::exception& error) {
        logFailure(purchase, PushStep::reason(error));
    }
}

// One entry of the server's list as a stored purchase: its "id" is both the local and the server
// id; lines in the entry are not read.
Purchase fromServer(const QJsonValue& element)
{
    QVariantMap map = serverList::object(element, "purchase");
    map.insert(QStringLiteral("serverId"), map.value(QStringLiteral("id")));
    map.insert(QStringLiteral("isSynced"), 1);
    return Purchase::fromMap(map);
}

// Each purchase goes with its stored lines, which the body carries under "items".
QCoro::Task<void> pushRows(QString token)
{
    LocalPurchaseService* const store = &LocalPurchaseService::instance();
    auto sending = familySteps::sendEach(store, &LocalPurchaseService::getUnsyncedPurchases, &pushOne, token);
    co_await std::move(sending);
    qCInfo(lcSync).noquote() << QStringLiteral("✅ PURCHASE SYNC COMPLETE");
}

QCoro::Task<QList<Purchase>> fetchPurchases(QString token)
{
    auto fetching = RemotePurchaseService::getPurchases(token);
    const QJsonArray list = co_await std::move(fetching);
    co_return serverList::read<Purchase>(list, &fromServer);
}

} // namespace

QCoro::Task<void> PurchaseSync::push()
{
    return familySteps::guardedPush(QStringLiteral("purchases"), &pushRows);
}

QCoro::Task<void> PurchaseSync::fillIfEmpty()
{
    return familySteps::fillIfEmpty(familySteps::QueuedAs{QStringLiteral("purchase")}, LocalPurchaseService::instance(),
                                    &LocalPurchaseService::getAllPurchases, &fetchPurchases,
                                    &LocalPurchaseService::insertFullPurchases);
}

QCoro::Task<void> PurchaseSync::deleteRecord(qint64 localId)
{
    return familySteps::deleteRecord(LocalPurchaseService::instance(), &LocalPurchaseService::getPurchaseById,
                                     &LocalPurchaseService::deletePurchase, QStringLiteral("purchase"), localId);
}
