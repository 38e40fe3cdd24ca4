/*
 * Pushes locally stored orders and generated barcodes to a scripted vendor service and checks
 * which rows end up marked as synced. Rows go in through the local services, the answer for a path
 * is scripted, the push runs, and the verdict is read from the stored rows and from the requests
 * the fake recorded. Orders travel one per request, while barcodes share a single bulk request.
 * The token must be stored and both local services initialised before the first row is added,
 * which the fixture does for each test.
 */
#include "core/models/generated_barcode.h"
#include "core/models/order.h"
#include "core/services/local_barcode_service.h"
#include "core/services/order_service.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"
#include "core/sync/barcode_sync.h"
#include "core/sync/order_sync.h"
#include "core/token_store.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// The fakes are members, so they exist before SetUp runs and last until the test ends.
// Connectivity starts as wifi, so a test that wants to be offline has to report it itself.
class OrderBarcodeSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        await(TokenStore::setToken("tok"));
        await(OrderService::instance().init());
        await(LocalBarcodeService::instance().init());
    }

    qint64 addOrder(const QString& number)
    {
        Order order;
        order.orderNumber = number;
        order.paymentMethod = QStringLiteral("cash");
        order.totalAmount = 10;
        order.createdOn = QDateTime::currentDateTimeUtc();
        return await(OrderService::instance().addOrder(order));
    }

    // Searches all orders rather than the unsynced ones, so a row can be found both before and
    // after it is marked. An id that matches nothing gives nullopt, which callers assert on before
    // dereferencing.
    std::optional<Order> storedOrder(qint64 id)
    {
        for (const Order& order : await(OrderService::instance().getAllOrders()))
            if (order.id == id)
                return order;
        return std::nullopt;
    }

    void addBarcodes(int count)
    {
        QList<GeneratedBarcode> list;
        for (int i = 0; i < count; ++i) {
            GeneratedBarcode barcode;
            barcode.productId = 1;
            barcode.productName = QStringLiteral("Tea");
            // The index is appended to a fixed prefix, so the values differ within one list: index
            // 2 gives 4000002.
            barcode.barcodeValue = QStringLiteral("400000%1").arg(i);
            barcode.barcodeFormat = QStringLiteral("EAN13");
            // The sequence number repeats the list position. The bulk test relies on this to tell
            // which server id belongs to which row.
            barcode.sequenceNumber = i;
            barcode.generatedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
            list << barcode;
        }
        await(LocalBarcodeService::instance().addBarcodes(list));
    }

    FakeSecretStore secrets;
    FakeConnectivitySource network{{"wifi"}};
    FakeVendorScope fake;
};

// One scripted answer together with the state the order must be in after the push. The label is
// attached to each check, because all cases run inside a single test.
struct OrderCase
{
    const char* label;
    int status;
    const char* body;
    bool synced;
    // An empty value means that no server id may be stored, whether the order was marked or not.
    std::optional<qint64> serverId;
};

// An order counts as accepted when the status is 200 and success is the JSON boolean true. The id
// is optional: a missing or unreadable one still marks the order, while an id without success, as
// in the answer with 53, neither marks it nor gets stored.
TEST_F(OrderBarcodeSyncTest, AnOrderIsMarkedWhenTheServiceAnsweredSuccess)
{
    const std::vector<OrderCase> cases = {
        {"success and an id", 200, R"({"success": true, "id": 51})", true, 51},
        {"success without id", 200, R"({"success": true})", true, std::nullopt},
        {"success with an unreadable id", 200, R"({"success": true, "id": "x"})", true, std::nullopt},
        {"success false", 200, R"({"success": false, "id": 52})", false, std::nullopt},
        {"success as text", 200, R"({"success": "true"})", false, std::nullopt},
        {"an id alone", 200, R"({"id": 53})", false, std::nullopt},
        {"refused", 500, R"({"success": true})", false, std::nullopt},
    };
    int n = 0;
    for (const OrderCase& c : cases) {
        const QString number = QStringLiteral("ORD%1").arg(++n);
        const qint64 id = addOrder(number);
        // Forgets the requests of earlier cases, so the last request checked below can only come
        // from this push.
        fake.service().clearRequests();
        fake.service().script("POST", "/api/v1/orders", c.status, c.body);
        await(OrderSync::push());
        const std::optional<Order> stored = storedOrder(id);
        ASSERT_TRUE(stored) << c.label;
        EXPECT_EQ(stored->isSynced, c.synced ? 1 : 0) << c.label;
        EXPECT_EQ(stored->serverId, c.serverId) << c.label;
        // Has to be fatal, since last() on an empty list is undefined.
        ASSERT_FALSE(fake.service().requests().isEmpty()) << c.label;
        EXPECT_EQ(fake.service().requests().last().json().value("orderNumber").toString(), number) << c.label;
        // Leave only marked orders behind, so the next case's pass posts its own order alone.
        if (!c.synced)
            await(OrderService::instance().updateSyncStatus(id));
    }
}

// The mark alone must keep an order from being sent again. If a missing id left the row unsynced,
// the second push would post the same sale twice and the count would be 2.
TEST_F(OrderBarcodeSyncTest, AnOrderAnsweredWithoutIdIsPostedOnce)
{
    addOrder("ORD1");
    fake.service().script("POST", "/api/v1/orders", 200, R"({"success": true})");
    await(OrderSync::push());
    await(OrderSync::push());
    EXPECT_EQ(fake.service().requests().size(), 1);
}

// Sends one order directly instead of going through the pass over stored rows. The snapshot read
// before the first attempt is reused for the second, so both calls post the same order and only
// the scripted answer differs.
TEST_F(OrderBarcodeSyncTest, TheImmediatePostMarksByTheSameRule)
{
    const qint64 id = addOrder("ORD1");
    const std::optional<Order> order = storedOrder(id);
    ASSERT_TRUE(order);
    fake.service().script("POST", "/api/v1/orders", 200, R"({"success": false})");
    EXPECT_FALSE(await(OrderSync::send(*order, QStringLiteral("tok"))));
    fake.service().script("POST", "/api/v1/orders", 200, R"({"success": true})");
    EXPECT_TRUE(await(OrderSync::send(*order, QStringLiteral("tok"))));
    // The return value alone would not show that the row was written, so the stored state is
    // checked too.
    EXPECT_TRUE(await(OrderService::instance().getUnsyncedOrders()).isEmpty());
}

TEST_F(OrderBarcodeSyncTest, OfflineNoOrderIsSent)
{
    addOrder("ORD1");
    network.report({"none"});
    await(OrderSync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

// Three barcodes meet an answer with only two ids. Positions 0 and 1 take 7 and 8, and the third
// has no partner, so it stays unsynced for a later push.
TEST_F(OrderBarcodeSyncTest, BarcodesGoInOneRequestAndPairIdsByPosition)
{
    addBarcodes(3);
    fake.service().script("POST", "/api/v1/barcodes/bulk", 201, R"({"ids": [7, 8]})");
    await(BarcodeSync::push());
    EXPECT_EQ(fake.service().requests().size(), 1);
    const QList<GeneratedBarcode> all = await(LocalBarcodeService::instance().getAllBarcodes());
    int synced = 0;
    for (const GeneratedBarcode& barcode : all) {
        if (barcode.isSynced) {
            ++synced;
            // Sequence 0 must hold 7 and sequence 1 must hold 8. A shifted pairing would fail here
            // even though the number of synced rows was right.
            EXPECT_EQ(barcode.serverId, 7 + barcode.sequenceNumber);
        }
    }
    EXPECT_EQ(synced, 2);
    EXPECT_EQ(await(LocalBarcodeService::instance().getUnsyncedBarcodes()).size(), 1);
}

// The rows share one request, so a refusal applies to the whole batch and both must remain
// available for another attempt.
TEST_F(OrderBarcodeSyncTest, ARefusedBulkLeavesEveryBarcodeUnsynced)
{
    addBarcodes(2);
    fake.service().script("POST", "/api/v1/barcodes/bulk", 500, "{}");
    await(BarcodeSync::push());
    EXPECT_EQ(await(LocalBarcodeService::instance().getUnsyncedBarcodes()).size(), 2);
}

} // namespace
