/*
 * Checks how purchases travel to and from a scripted vendor service together with their lines.
 * Going out, local supplier and product ids are replaced by server ids, and a purchase waits if
 * one of them has none; coming in, the server ids are matched to local rows. The fixture therefore
 * stores a supplier and a product that are already synced, and the purchase builders refer to them
 * by local id. The tests read the stored rows, the recorded requests and the captured log to judge
 * each push, fill or delete.
 */
#include "support/sync_test_kit.h"
#include "core/services/local_product_service.h"
#include "core/services/local_purchase_service.h"
#include "core/services/local_supplier_service.h"
#include "support/log_capture.h"
#include "core/sync/purchase_sync.h"

#include <QJsonArray>

namespace {

using namespace sync_test;

// The total follows from the arguments, so the lines agree with the fixed sums of the purchase
// builder: 3 at 12 gives 36.
PurchaseItem line(const QString& name, qint64 quantity, double price)
{
    PurchaseItem item;
    item.productId = 1; // the product the fixture stores, known to the server as 11
    item.productName = name;
    item.quantity = quantity;
    item.purchasePrice = price;
    item.unitCost = price;
    item.totalCost = price * double(quantity);
    return item;
}

// The totals are written by hand to fit the two lines: 2 at 10 plus 3 at 12 makes 56, all of it
// due. A change to a line has to be carried into these three amounts.
Purchase purchase(const QString& reference)
{
    Purchase p;
    p.supplierId = 1; // the supplier the fixture stores, known to the server as 4
    p.supplierName = QStringLiteral("Acme Traders");
    p.purchaseDate = QDateTime(QDate(2026, 3, 7), QTime(0, 0));
    p.reference = reference;
    p.items = {line(QStringLiteral("Tea"), 2, 10), line(QStringLiteral("Sugar"), 3, 12)};
    p.subtotal = 56;
    p.totalAmount = 56;
    p.dueAmount = 56;
    p.createdOn = QDateTime(QDate(2026, 3, 7), QTime(14, 5));
    return p;
}

class PurchaseSyncTest : public SyncTest
{
protected:
    // The builders hard-code local id 1 for both the supplier and the product, so these must be
    // the first rows in their tables. A test that needs another one adds it afterwards.
    void SetUp() override
    {
        SyncTest::SetUp();
        await(store.init());
        await(LocalSupplierService::instance().init());
        await(LocalProductService::instance().init());
        // The records the purchases name, already on the server.
        Supplier acme;
        acme.firstName = QStringLiteral("Acme Traders");
        acme.createdOn = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
        const qint64 supplierId = await(LocalSupplierService::instance().addSupplier(acme));
        await(LocalSupplierService::instance().updateServerId(supplierId, 4));
        // Together with the product's mark below, this keeps the purchase push from sending the
        // fixture's own records, so the tests that expect no requests hold.
        await(LocalSupplierService::instance().updateSyncStatus(supplierId));
        const qint64 productId = addProduct(QStringLiteral("TEA"));
        await(LocalProductService::instance().updateServerId(productId, 11));
        await(LocalProductService::instance().updateSyncStatus(productId));
    }

    // With a server id the purchase is pushed as an update to that id, without one as a create. In
    // both cases the new row still waits to be sent.
    qint64 add(const Purchase& p, std::optional<qint64> serverId = std::nullopt)
    {
        const qint64 id = await(store.addPurchaseWithItems(p));
        if (serverId)
            await(store.updateServerId(id, *serverId));
        return id;
    }

    LocalPurchaseService& store = LocalPurchaseService::instance();
};

// The sent body and the stored row must differ: the request names supplier 4 and product 11, while
// the row keeps 1. Writing the server ids into the row would break its local links.
TEST_F(PurchaseSyncTest, ACreateCarriesItsLinesAndKeepsTheServerId)
{
    fake.service().script("POST", "/api/v1/purchases", 200, R"({"id":77})");
    const qint64 id = add(purchase("PUR-1"));

    LogCapture log;
    await(PurchaseSync::push());

    EXPECT_EQ(serverIdOf("purchases", id).toLongLong(), 77);
    EXPECT_EQ(isSynced("purchases", id), 1);
    const auto created = sent("POST", "/api/v1/purchases");
    ASSERT_EQ(created.size(), 1);
    const QJsonObject sentBody = body(created.first());
    EXPECT_EQ(sentBody.value("reference").toString(), "PUR-1");
    EXPECT_EQ(sentBody.value("supplierId").toInteger(), 4);
    const QJsonArray items = sentBody.value("items").toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_DOUBLE_EQ(items.at(0).toObject().value("purchasePrice").toDouble(), 10.0);
    EXPECT_EQ(items.at(1).toObject().value("quantity").toInteger(), 3);
    EXPECT_EQ(items.at(0).toObject().value("productId").toInteger(), 11) << "the product's server id";
    EXPECT_TRUE(log.contains("✅ PURCHASE SYNC COMPLETE"));
    EXPECT_EQ((*await(store.getPurchaseById(id))).supplierId, 1) << "the stored row keeps local ids";
}

// Each purchase is blocked by exactly one missing record, so both reasons for waiting are tested
// separately. The refused supplier and product creates leave those records without a server id,
// and a purchase sent anyway could only name them by ids the server does not know.
TEST_F(PurchaseSyncTest, APurchaseWhoseRecordsAreNotOnTheServerWaits)
{
    fake.service().script("POST", "/api/v1/suppliers", 500, "{}");
    fake.service().script("POST", "/api/v1/products", 500, "{}");
    Supplier fresh;
    fresh.firstName = QStringLiteral("New Supplier");
    fresh.createdOn = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    Purchase newSupplier = purchase("PUR-NEW-SUPPLIER");
    newSupplier.supplierId = await(LocalSupplierService::instance().addSupplier(fresh));
    Purchase newProduct = purchase("PUR-NEW-PRODUCT");
    // Only the second line changes. The first still names the known product, which shows that a
    // single unknown line holds back the whole purchase.
    newProduct.items[1].productId = addProduct(QStringLiteral("SUGAR"));
    const qint64 first = add(newSupplier);
    const qint64 second = add(newProduct);

    LogCapture log;
    await(PurchaseSync::push());

    EXPECT_EQ(sent("POST", "/api/v1/suppliers").size(), 1) << "the suppliers' push runs first";
    EXPECT_EQ(sent("POST", "/api/v1/products").size(), 1) << "and the products'";
    EXPECT_TRUE(sent("POST", "/api/v1/purchases").isEmpty());
    EXPECT_EQ(isSynced("purchases", first), 0);
    EXPECT_EQ(isSynced("purchases", second), 0);
    EXPECT_TRUE(log.contains("PUR-NEW-SUPPLIER waits"));
    EXPECT_TRUE(log.contains("PUR-NEW-PRODUCT waits"));
}

// The refused update is stored first, so the rows after it show that the pass continues. The
// completion line is logged even though two of the three rows failed, so it means the pass ended,
// not that everything was sent.
TEST_F(PurchaseSyncTest, UpdatesMarkOnlyOnSuccessAndAFailureDoesNotStopTheOthers)
{
    fake.service().script("PUT", "/api/v1/purchases/5", 500, R"({"message":"refused"})");
    // Success without an id is not enough for a purchase, in contrast to an order: the row stays
    // unsynced and keeps no server id.
    fake.service().script("POST", "/api/v1/purchases", 200, R"({"success":true})");
    fake.service().script("PUT", "/api/v1/purchases/6", 200, "{}");
    const qint64 refused = add(purchase("PUR-REFUSED"), 5);
    const qint64 withoutId = add(purchase("PUR-NO-ID"));
    const qint64 updated = add(purchase("PUR-UPDATED"), 6);

    LogCapture log;
    await(PurchaseSync::push());

    EXPECT_EQ(isSynced("purchases", refused), 0);
    EXPECT_EQ(isSynced("purchases", withoutId), 0);
    EXPECT_TRUE(serverIdOf("purchases", withoutId).isNull());
    EXPECT_EQ(isSynced("purchases", updated), 1);
    EXPECT_EQ(body(sent("PUT", "/api/v1/purchases/6").first()).value("items").toArray().size(), 2);
    EXPECT_TRUE(log.contains("❌ Sync failed for PUR-REFUSED"));
    EXPECT_TRUE(log.contains("❌ Sync failed for PUR-NO-ID"));
    EXPECT_TRUE(log.contains("✅ PURCHASE SYNC COMPLETE"));
}

// The two conditions are tested one at a time: first offline with a token, then online without
// one. The fill is tried offline as well and must not send a request either.
TEST_F(PurchaseSyncTest, NothingIsSentOfflineOrWithoutToken)
{
    const qint64 id = add(purchase("PUR-1"));
    LogCapture log;
    goOffline();
    await(PurchaseSync::push());
    await(PurchaseSync::fillIfEmpty());
    network.report({"wifi"});
    dropToken();
    await(PurchaseSync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(isSynced("purchases", id), 0);
    EXPECT_FALSE(log.contains("PURCHASE SYNC COMPLETE"));
}

TEST_F(PurchaseSyncTest, ASecondPushWhileOneRunsSendsNoRowTwice)
{
    fake.service().script("POST", "/api/v1/purchases", 200, R"({"id":77})");
    add(purchase("PUR-1"));
    // Connectivity is held while both pushes start, so the second one begins before the first can
    // finish. Without the hold, the first might be done by then and the overlap would not be
    // tested.
    network.hold();
    auto first = PurchaseSync::push();
    auto second = PurchaseSync::push();
    network.release();
    // The later push is awaited first, so it has to complete without the test having waited for
    // the earlier one.
    await(std::move(second));
    await(std::move(first));
    EXPECT_EQ(sent("POST", "/api/v1/purchases").size(), 1);
}

// The first purchase resolves fully, while the second names supplier 99 and product 404, which are
// not stored here. An unknown supplier becomes 0, and one unknown product drops all lines of that
// purchase, so it is never kept with only part of its items.
TEST_F(PurchaseSyncTest, TheFillStoresServerPurchasesUnderTheServerIdWithTheirLines)
{
    fake.service().script("GET", "/api/v1/purchases", 200,
                          R"([{"id":30,"supplierId":4,"supplierName":"Acme","reference":"SRV-30",
                               "paymentStatus":"Paid","totalAmount":99.5,"purchaseDate":"2026-03-01T00:00:00.000",
                               "createdOn":"2026-03-01T08:00:00.000",
                               "items":[{"productId":11,"quantity":3,"purchasePrice":2.5,"totalCost":7.5}]},
                              {"id":31,"supplierId":99,"reference":"SRV-31",
                               "items":[{"productId":11,"quantity":1},{"productId":404,"quantity":1}]}])");
    await(PurchaseSync::fillIfEmpty());
    // The local id is the server id here, which is why 30 can be looked up directly.
    const std::optional<Purchase> stored = await(store.getPurchaseById(30));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->serverId, 30);
    EXPECT_EQ(stored->isSynced, 1);
    EXPECT_EQ(stored->paymentStatus, "Paid");
    EXPECT_EQ(stored->supplierId, 1) << "the local supplier with that server id";
    ASSERT_EQ(stored->items.size(), 1);
    EXPECT_EQ(stored->items.first().productId, 1) << "the local product with that server id";
    // The answer's line has no product name, so the name has to come from the matching local
    // product.
    EXPECT_EQ(stored->items.first().productName, "Item TEA");
    EXPECT_EQ(stored->items.first().quantity, 3);
    const std::optional<Purchase> unknown = await(store.getPurchaseById(31));
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->supplierId, 0) << "a supplier not stored here";
    EXPECT_TRUE(unknown->items.isEmpty()) << "one product not stored here: no lines";

    // Stored rows: no second fetch, and the push sends none of them back.
    fake.service().clearRequests();
    await(PurchaseSync::fillIfEmpty());
    await(PurchaseSync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

// The first answer is a refusal and surfaces as PosError. The second has a valid record before one
// with an unreadable id, and the empty table afterwards shows that the valid one is not kept on
// its own.
TEST_F(PurchaseSyncTest, AFailedFillReachesTheCallerAndStoresNothing)
{
    fake.service().script("GET", "/api/v1/purchases", 500, "{}");
    EXPECT_THROW(await(PurchaseSync::fillIfEmpty()), PosError);
    fake.service().script("GET", "/api/v1/purchases", 200,
                          R"([{"id":30,"reference":"A"},{"id":"not a number","reference":"B"}])");
    EXPECT_ANY_THROW(await(PurchaseSync::fillIfEmpty()));
    EXPECT_TRUE(await(store.getAllPurchases()).isEmpty());
}

// Covers three situations: online with a server id, which is sent at once; offline with one, which
// is queued; and offline without one, which the server never knew, so there is nothing to queue.
TEST_F(PurchaseSyncTest, DeletesTakeTheLinesAndQueueWhenOffline)
{
    fake.service().script("DELETE", "/api/v1/purchases/5", 200, "{}");
    await(PurchaseSync::deleteRecord(add(purchase("PUR-ONLINE"), 5)));
    EXPECT_EQ(sent("DELETE", "/api/v1/purchases/5").size(), 1);

    goOffline();
    await(PurchaseSync::deleteRecord(add(purchase("PUR-OFFLINE"), 6)));
    await(PurchaseSync::deleteRecord(add(purchase("PUR-LOCAL"))));
    EXPECT_TRUE(await(store.getAllPurchases()).isEmpty());
    // The lines have their own table, so an empty list of purchases would not reveal orphaned
    // items.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM purchase_items").toLongLong(), 0);
    // Only 6 may be queued: 5 was already deleted on the server, and the third purchase had no
    // server id.
    const QList<std::pair<QString, qint64>> expected = {{"purchase", 6}};
    EXPECT_EQ(queuedDeletes(), expected);
}

} // namespace
