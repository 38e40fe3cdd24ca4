/*
 * Checks how product rows are created, updated and deleted on a scripted vendor service. A row
 * without a server id is sent as a POST and one with an id as a PUT to that id, and the tests then
 * compare the stored marks and ids with the scripted answers. Deletes go out at once when online
 * and are queued when offline. The token and the local product service must be ready before rows
 * are added.
 */
#include "core/models/product.h"
#include "core/services/local_pending_delete_service.h"
#include "core/services/local_product_service.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"
#include "core/sync/product_sync.h"
#include "support/sync_test_kit.h"
#include "core/token_store.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

const QString kPath = QStringLiteral("/api/v1/products");

class ProductSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        await(TokenStore::setToken("tok"));
        await(LocalProductService::instance().init());
    }

    // Passing a server id makes the row look like one the server already knows. It still counts as
    // unsynced, so the next push updates it instead of creating it.
    qint64 add(const QString& sku, std::optional<qint64> serverId = std::nullopt)
    {
        const qint64 id = sync_test::addProduct(sku);
        if (serverId)
            await(LocalProductService::instance().updateServerId(id, *serverId));
        return id;
    }

    // A missing row comes back as a default product, so checks on it fail by value and do not
    // dereference an empty optional.
    Product stored(qint64 id) { return await(LocalProductService::instance().getProductById(id)).value_or(Product{}); }

    FakeSecretStore secrets;
    FakeConnectivitySource network{{"wifi"}};
    FakeVendorScope fake;
};

// The refused row is added first, so the create and the update after it show that the pass carries
// on.
TEST_F(ProductSyncTest, CreatesStoreTheIdUpdatesMarkOnlyOnSuccessAndAFailureDoesNotStopTheRest)
{
    const qint64 refused = add("S1", 40);
    const qint64 created = add("S2");
    const qint64 updated = add("S3", 41);
    fake.service().script("PUT", kPath + "/40", 500, "{}");
    fake.service().script("POST", kPath, 200, R"({"id": 90})");
    fake.service().script("PUT", kPath + "/41", 200, "{}");

    await(ProductSync::push());

    EXPECT_EQ(stored(refused).isSynced, 0);
    EXPECT_EQ(stored(created).serverId, 90);
    EXPECT_EQ(stored(created).isSynced, 1);
    EXPECT_EQ(stored(updated).isSynced, 1);
}

// Unlike an order, a product needs its id: without one, later updates and deletes would have no
// path to use.
TEST_F(ProductSyncTest, ACreateWithoutIdStaysUnsynced)
{
    const qint64 id = add("S1");
    fake.service().script("POST", kPath, 200, "{}");
    await(ProductSync::push());
    EXPECT_EQ(fake.service().requests().size(), 1);
    EXPECT_EQ(stored(id).isSynced, 0);
    EXPECT_FALSE(stored(id).serverId);
}

TEST_F(ProductSyncTest, OfflineNothingIsSentAndConcurrentPushesSendEachRowOnce)
{
    add("S1");
    add("S2");
    fake.service().script("POST", kPath, 200, R"({"id": 5})");
    network.report({"none"});
    await(ProductSync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty());

    network.report({"wifi"});
    // Both pushes are started before either is awaited. With two rows waiting, two requests in
    // total mean that neither row was sent by both.
    auto first = ProductSync::push();
    auto second = ProductSync::push();
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(fake.service().requests().size(), 2);
}

TEST_F(ProductSyncTest, DeleteQueuesWhenOfflineAndIsSentWhenOnline)
{
    const qint64 offline = add("S1", 70);
    network.report({"none"});
    await(ProductSync::deleteRecord(offline));
    EXPECT_FALSE(await(LocalProductService::instance().getProductById(offline)));
    ASSERT_EQ(await(LocalPendingDeleteService::instance().getAll()).size(), 1);

    network.report({"wifi"});
    const qint64 online = add("S2", 71);
    fake.service().script("DELETE", kPath + "/71", 200, "{}");
    await(ProductSync::deleteRecord(online));
    EXPECT_EQ(fake.service().lastRequest().path, kPath + "/71");
    // Still 1: the offline delete of 70 remains queued, and the online delete of 71 added nothing.
    EXPECT_EQ(await(LocalPendingDeleteService::instance().getAll()).size(), 1);
}

} // namespace
