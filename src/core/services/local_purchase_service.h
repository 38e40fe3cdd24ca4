#pragma once

#include "core/models/purchase.h"
#include "core/models/purchase_item.h"
#include "core/services/local_store.h"

#include <QList>
#include <QVariantMap>

#include <optional>

// The local store of purchases and their lines (`purchases` and `purchase_items`). Reading a
// purchase attaches its stored lines; deleting one deletes its lines with it. Purchases never touch
// product stock or prices.
class LocalPurchaseService : public LocalStore
{
public:
    static LocalPurchaseService& instance();

    // Plain INSERT of the header with isSynced 0; the lines are not written. The new local id.
    QCoro::Task<qint64> addPurchase(Purchase purchase);
    // Plain INSERT of one line as it is given. The new line id.
    QCoro::Task<qint64> addPurchaseItem(PurchaseItem item);
    // The header and every line in one transaction: either all are stored or nothing is. Each line
    // is stored as a new row tied to the new purchase. The new local id.
    QCoro::Task<qint64> addPurchaseWithItems(Purchase purchase);

    // Rewrites the header of the purchase with the record's id (isSynced 0) and leaves its lines.
    // A record without a server id keeps the stored one. A record without an id changes nothing: 0.
    QCoro::Task<int> updatePurchase(Purchase purchase);
    // As updatePurchase, and in the same transaction replaces the stored lines with the record's
    // (stored as new rows). A purchase that is not stored gains no lines. The rows changed.
    QCoro::Task<int> updatePurchaseWithItems(Purchase purchase);

    // Deletes the purchase and its lines in one transaction; the number of purchases deleted.
    QCoro::Task<int> deletePurchase(qint64 id);

    // Newest first by createdOn, each with its lines.
    QCoro::Task<QList<Purchase>> getAllPurchases();
    QCoro::Task<std::optional<Purchase>> getPurchaseById(qint64 id);
    // The lines of one purchase, in table order.
    QCoro::Task<QList<PurchaseItem>> getPurchaseItems(qint64 purchaseId);
    // {"totalPurchases": count, "totalAmount", "totalPaid", "totalDue": sums, 0 on an empty table}.
    QCoro::Task<QVariantMap> getPurchaseStats();
    // Purchases waiting for the server, in table order, each with its lines so the body lists them.
    QCoro::Task<QList<Purchase>> getUnsyncedPurchases();
    QCoro::Task<void> updateSyncStatus(qint64 id);
    QCoro::Task<void> updateServerId(qint64 id, qint64 serverId);
    // The server's purchases as synchronised rows in one transaction, REPLACE on a matching id or
    // reference; purchase ids are written as the records hold them. A record's `supplierId` and its
    // lines' `productId` are the server's ids: the supplier becomes the local one with that server
    // id (0 when none is stored), and the lines are stored with the local product's id and name, or
    // not at all when one of their products is not stored here. All or nothing; failures are not
    // wrapped.
    QCoro::Task<void> insertFullPurchases(QList<Purchase> purchases);
    // The highest number N among the stored references of the form `prefix` followed by exactly
    // `digits` decimal digits; 0 when none has that form. One indexed read.
    QCoro::Task<qint64> highestReferenceNumber(QString prefix, int digits);

private:
    LocalPurchaseService() : LocalStore(QStringLiteral("purchases")) {}

    // Purchases matching `where` (written in code, values bound), ordered by `order`, with lines.
    QCoro::Task<QList<Purchase>> readPurchases(QString where, QVariantList values, QString order);
    QCoro::Task<std::optional<Purchase>> readPurchase(qint64 id);
    QCoro::Task<QList<PurchaseItem>> readItems(qint64 purchaseId);
    QCoro::Task<qint64> writePurchaseWithItems(Purchase purchase);
    QCoro::Task<int> rewritePurchase(Purchase purchase, bool replaceItems);
    QCoro::Task<int> removePurchase(qint64 id);
    QCoro::Task<QVariantMap> readStats();
    QCoro::Task<qint64> writeItem(PurchaseItem item);
    QCoro::Task<void> writeServerPurchases(QList<Purchase> purchases);
    QCoro::Task<qint64> readHighestReference(QString prefix, int digits);
};
