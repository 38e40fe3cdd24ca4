#include "models/generated_barcode.h"
#include "models/order.h"
#include "services/local_barcode_service.h"
#include "services/order_service.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"
#include "sync/barcode_sync.h"
#include "sync/order_sync.h"
#include "token_store.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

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

    void addBarcodes(int count)
    {
        QList<GeneratedBarcode> list;
        for (int i = 0; i < count; ++i) {
            GeneratedBarcode barcode;
            barcode.productId = 1;
            barcode.productName = QStringLiteral("Tea");
            barcode.barcodeValue = QStringLiteral("400000%1").arg(i);
            barcode.barcodeFormat = QStringLiteral("EAN13");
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

struct OrderCase
{
    const char* label;
    int status;
    const char* body;
    bool synced;
};

TEST_F(OrderBarcodeSyncTest, AnOrderIsMarkedOnlyWhenTheServerAnsweredAnId)
{
    const std::vector<OrderCase> cases = {
        {"accepted", 200, R"({"id": 51})", true},
        {"no id", 200, "{}", false},
        {"refused", 500, "{}", false},
    };
    int n = 0;
    for (const OrderCase& c : cases) {
        const qint64 id = addOrder(QStringLiteral("ORD%1").arg(++n));
        fake.service().clearRequests();
        fake.service().script("POST", "/api/v1/orders", c.status, c.body);
        await(OrderSync::push());
        bool stillUnsynced = false;
        for (const Order& order : await(OrderService::instance().getUnsyncedOrders()))
            stillUnsynced = stillUnsynced || order.id == id;
        EXPECT_EQ(!stillUnsynced, c.synced) << c.label;
        if (c.synced) {
            EXPECT_EQ(fake.service().lastRequest().json().value("orderNumber").toString(), "ORD1");
        }
    }
}

TEST_F(OrderBarcodeSyncTest, OfflineNoOrderIsSent)
{
    addOrder("ORD1");
    network.report({"none"});
    await(OrderSync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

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
            EXPECT_EQ(barcode.serverId, 7 + barcode.sequenceNumber);
        }
    }
    EXPECT_EQ(synced, 2);
    EXPECT_EQ(await(LocalBarcodeService::instance().getUnsyncedBarcodes()).size(), 1);
}

TEST_F(OrderBarcodeSyncTest, ARefusedBulkLeavesEveryBarcodeUnsynced)
{
    addBarcodes(2);
    fake.service().script("POST", "/api/v1/barcodes/bulk", 500, "{}");
    await(BarcodeSync::push());
    EXPECT_EQ(await(LocalBarcodeService::instance().getUnsyncedBarcodes()).size(), 2);
}

} // namespace
