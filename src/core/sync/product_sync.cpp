/*
 * Moves products between the local store and the server. A push lists the unsynchronised rows,
 * reads each one again just before sending, creates or updates it remotely and then marks it, one
 * product at a time. Filling goes the other way, turning the server's JSON entries into records
 * that already count as synchronised. The public methods only hand these steps and the store's
 * methods to the shared familySteps helpers.
 */
#include "core/sync/product_sync.h"

#include "core/logging.h"
#include "core/models/product.h"
#include "core/pos_error.h"
#include "core/services/local_product_service.h"
#include "core/services/server_side_services/remote_product_service.h"
#include "core/sync/family_steps.h"
#include "core/sync/reply_id.h"

#include <QJsonArray>

namespace {

// The product goes as stored, its margin, description and discount value included, so an edit, a
// restock or a pass never erases them on the server.
QCoro::Task<void> sendProduct(Product product, QString token)
{
    LocalProductService& store = LocalProductService::instance();
    // The product must have a local id, since it is dereferenced unchecked. The store must be
    // initialised too, which pushRows does before its loop.
    const qint64 id = *product.id;
    const QString picture = product.imagePath.value_or(QString());
    if (!product.serverId) {
        auto creating = RemoteProductService::createProduct(ProductFields::of(product), picture, token);
        const QJsonObject reply = co_await std::move(creating);
        const qint64 serverId = ReplyId::required(reply);
        // Stored before the row is marked: if marking then fails, the next push finds a server id
        // and updates that product instead of creating a second one.
        auto storing = store.updateServerId(id, serverId);
        co_await std::move(storing);
    } else {
        auto updating =
            RemoteProductService::updateProduct(*product.serverId, ProductFields::of(product), picture, token);
        co_await std::move(updating);
    }
    auto marking = store.updateSyncStatus(id);
    co_await std::move(marking);
}

QCoro::Task<void> pushRows(QString token)
{
    LocalProductService& store = LocalProductService::instance();
    auto initialising = store.init();
    co_await std::move(initialising);
    auto reading = store.getUnsyncedProducts();
    const QList<Product> unsynced = co_await std::move(reading);
    for (const Product& listed : unsynced) {
        if (!listed.id)
            continue;
        // Starts as the listed name so that a failure of the second read can still be logged with
        // a name; once the row is read, its current name replaces it.
        QString name = listed.name;
        // The try sits inside the loop, so an exception ends only this product's turn and the loop
        // goes on to the next.
        try {
            // Read again: the row may have been changed or deleted while earlier rows were sent.
            auto rereading = store.getProductById(*listed.id);
            const std::optional<Product> product = co_await std::move(rereading);
            if (!product)
                continue;
            name = product->name;
            auto sending = sendProduct(*product, token);
            co_await std::move(sending);
        } catch (const std::exception& error) {
            qCWarning(lcSync).noquote() << QStringLiteral("❌ Sync failed for %1: %2").arg(name, errorMessage(error));
        }
    }
}

// The server's products as records already synchronised with it.
QCoro::Task<QList<Product>> fetchProducts(QString token)
{
    auto fetching = RemoteProductService::getProducts(token);
    const QJsonArray fetched = co_await std::move(fetching);
    QList<Product> products;
    products.reserve(fetched.size());
    for (const QJsonValue& element : fetched) {
        QVariantMap map = element.toObject().toVariantMap();
        // The entry's "id" stays in the map and is copied, so a server product with id 7 becomes a
        // record with local id 7 and server id 7.
        map.insert(QStringLiteral("serverId"), map.value(QStringLiteral("id")));
        // Marked as synchronised so that the next push does not send the server its own products
        // back.
        map.insert(QStringLiteral("isSynced"), 1);
        products.append(Product::fromMap(map));
    }
    co_return products;
}

} // namespace

QCoro::Task<void> ProductSync::push()
{
    return familySteps::guardedPush(QStringLiteral("products"), &pushRows,
                                    QStringLiteral("❌ Products sync failed: %1"));
}

QCoro::Task<void> ProductSync::fillIfEmpty()
{
    return familySteps::fillIfEmpty(familySteps::QueuedAs{QStringLiteral("product")}, LocalProductService::instance(),
                                    &LocalProductService::getAllProducts, &fetchProducts,
                                    &LocalProductService::bulkInsertProducts);
}

QCoro::Task<void> ProductSync::deleteRecord(qint64 localId)
{
    // The singular "product" is the spelling that dispatch in queued_delete.cpp compares with,
    // unlike the plural "products" that names the push.
    return familySteps::deleteRecord(LocalProductService::instance(), &LocalProductService::getProductById,
                                     &LocalProductService::deleteProduct, QStringLiteral("product"), localId);
}
