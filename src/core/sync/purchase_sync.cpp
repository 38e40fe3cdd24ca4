#include "core/sync/purchase_sync.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/services/local_product_service.h"
#include "core/services/local_purchase_service.h"
#include "core/services/local_supplier_service.h"
#include "core/services/server_side_services/remote_purchase_service.h"
#include "core/services/server_side_services/server_list.h"
#include "core/sync/family_steps.h"
#include "core/sync/product_sync.h"
#include "core/sync/push_step.h"
#include "core/sync/supplier_sync.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

void logFailure(const Purchase& purchase, const QString& reason)
{
    qCWarning(lcSync).noquote() << QStringLiteral("❌ Sync failed for ") + purchase.reference;
    qCDebug(lcSync).noquote() << QStringLiteral("Purchase %1 not sent: %2").arg(purchase.reference, reason);
}

// The purchase as the server knows it: its supplier and each line's product by their server ids.
// None while one of them has not reached the server yet; the purchase then waits for a later push.
QCoro::Task<std::optional<Purchase>> withServerIds(Purchase purchase)
{
    auto findingSupplier = LocalSupplierService::instance().getSupplierById(purchase.supplierId);
    const std::optional<Supplier> supplier = co_await std::move(findingSupplier);
    if (!supplier || !supplier->serverId) {
        qCInfo(lcSync).noquote()
            << QStringLiteral("⏳ Purchase %1 waits for its supplier to reach the server").arg(purchase.reference);
        co_return std::nullopt;
    }
    purchase.supplierId = *supplier->serverId;
    for (PurchaseItem& line : purchase.items) {
        auto findingProduct = LocalProductService::instance().getProductById(line.productId);
        const std::optional<Product> product = co_await std::move(findingProduct);
        if (!product || !product->serverId) {
            qCInfo(lcSync).noquote() << QStringLiteral("⏳ Purchase %1 waits for %2 to reach the server")
                                            .arg(purchase.reference, line.productName);
            co_return std::nullopt;
        }
        line.productId = *product->serverId;
    }
    co_return purchase;
}

QCoro::Task<void> pushOne(Purchase purchase, QString token)
{
    LocalPurchaseService& store = LocalPurchaseService::instance();
    try {
        auto resolving = withServerIds(purchase);
        const std::optional<Purchase> outgoing = co_await std::move(resolving);
        if (!outgoing)
            co_return;
        if (!purchase.serverId) {
            auto creating = RemotePurchaseService::createPurchase(*outgoing, token);
            const QJsonObject reply = co_await std::move(creating);
            const std::optional<qint64> serverId = PushStep::createdId(reply);
            if (!serverId) {
                logFailure(purchase, QStringLiteral("the server answered no id"));
                co_return;
            }
            auto storing = store.updateServerId(*purchase.id, *serverId);
            co_await std::move(storing);
        } else {
            auto updating = RemotePurchaseService::updatePurchase(*purchase.serverId, *outgoing, token);
            if (!co_await std::move(updating))
                throw PosError(QStringLiteral("Failed to update purchase"));
        }
        auto marking = store.updateSyncStatus(*purchase.id);
        co_await std::move(marking);
    } catch (const std::exception& error) {
        logFailure(purchase, PushStep::reason(error));
    }
}

// The lines of a server entry in the form this application sends them, their products named by
// server id. Lines that cannot be read leave the purchase without lines rather than fail the fill.
QList<PurchaseItem> serverLines(const QVariant& items)
{
    QList<PurchaseItem> lines;
    try {
        for (const QVariant& entry : items.toList()) {
            if (entry.typeId() != QMetaType::QVariantMap)
                return {};
            QVariantMap line = entry.toMap();
            line.remove(QStringLiteral("id"));
            line.remove(QStringLiteral("purchaseId"));
            lines.append(PurchaseItem::fromMap(line));
        }
    } catch (const std::exception& error) {
        qCWarning(lcSync).noquote() << QStringLiteral("Purchase lines not read: ") + PushStep::reason(error);
        return {};
    }
    return lines;
}

// One entry of the server's list as a stored purchase: its "id" is both the local and the server
// id; its supplier and lines name the server's records, which the store matches to local ones.
Purchase fromServer(const QJsonValue& element)
{
    QVariantMap map = serverList::object(element, "purchase");
    map.insert(QStringLiteral("serverId"), map.value(QStringLiteral("id")));
    map.insert(QStringLiteral("isSynced"), 1);
    Purchase purchase = Purchase::fromMap(map);
    purchase.items = serverLines(map.value(QStringLiteral("items")));
    return purchase;
}

// Sends a family's push first, so the records a purchase names have their server ids; its failure
// only means those purchases wait.
QCoro::Task<void> pushNamedFamily(QCoro::Task<void> (*push)(), const char* family)
{
    try {
        auto pushing = push();
        co_await std::move(pushing);
    } catch (const std::exception& error) {
        qCWarning(lcSync).noquote() << QStringLiteral("❌ %1 push before purchases failed: %2")
                                           .arg(QLatin1String(family), PushStep::reason(error));
    }
}

// Each purchase goes with its stored lines, which the body carries under "items".
QCoro::Task<void> pushRows(QString token)
{
    auto pushingSuppliers = pushNamedFamily(&SupplierSync::push, "Suppliers");
    co_await std::move(pushingSuppliers);
    auto pushingProducts = pushNamedFamily(&ProductSync::push, "Products");
    co_await std::move(pushingProducts);
    auto openingSuppliers = LocalSupplierService::instance().init();
    co_await std::move(openingSuppliers);
    auto openingProducts = LocalProductService::instance().init();
    co_await std::move(openingProducts);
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
