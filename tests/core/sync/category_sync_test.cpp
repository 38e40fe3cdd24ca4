/*
 * Checks how local categories are kept in step with the server: pushing unsynced rows, filling an
 * empty table and deleting. Whether a row has a server id decides its route, a POST for a new row
 * or a PUT to that id for a known one, and only a successful reply marks it as synced. The fixture
 * supplies a connection, a token and a scripted vendor service; tests then compare stored rows
 * with the requests recorded. Deletes take effect locally at once, and are queued for the server
 * when there is no connection.
 */
#include "core/models/category.h"
#include "core/services/local_category_service.h"
#include "core/services/local_pending_delete_service.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"
#include "core/sync/category_sync.h"
#include "core/token_store.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

const QString kPath = QStringLiteral("/api/v1/categories");

class CategorySyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        await(TokenStore::setToken("tok"));
        await(LocalCategoryService::instance().init());
    }

    // With a server id the row looks like one the server already knows but which has changed
    // since: it has the id and is still unsynced, so the next push updates it.
    qint64 add(const QString& name, std::optional<qint64> serverId = std::nullopt)
    {
        Category category;
        category.name = name;
        category.createdOn = QDateTime::currentDateTimeUtc();
        const qint64 id = await(LocalCategoryService::instance().addCategory(category));
        if (serverId)
            await(LocalCategoryService::instance().updateServerId(id, *serverId));
        return id;
    }

    Category stored(qint64 id)
    {
        // A missing row comes back as a default Category, so this helper cannot prove that a row
        // is gone. The delete test asks the service directly for that reason.
        return await(LocalCategoryService::instance().getCategoryById(id)).value_or(Category{});
    }

    // Counts by method alone, whatever the path, so an unexpected request of the same kind shows
    // up as well.
    int count(const QString& method)
    {
        int n = 0;
        for (const FakeVendorService::Request& request : fake.service().requests())
            n += request.method == method ? 1 : 0;
        return n;
    }

    FakeSecretStore secrets;
    FakeConnectivitySource network{{"wifi"}};
    FakeVendorScope fake;
};

// Three rows go out in one push with different outcomes: the new one gets id 31 from the reply,
// the row with id 9 is accepted, and the row with id 10 is refused with status 500.
TEST_F(CategorySyncTest, CreatesStoreTheServerIdAndUpdatesMarkOnlyOnSuccess)
{
    const qint64 created = add("Drinks");
    const qint64 updated = add("Snacks", 9);
    const qint64 refused = add("Tools", 10);
    fake.service().script("POST", kPath, 200, R"({"id": 31})");
    fake.service().script("PUT", kPath + "/9", 200, "{}");
    fake.service().script("PUT", kPath + "/10", 500, "{}");

    await(CategorySync::push());

    EXPECT_EQ(stored(created).serverId, 31);
    EXPECT_EQ(stored(created).isSynced, 1);
    EXPECT_EQ(stored(updated).isSynced, 1);
    EXPECT_EQ(stored(refused).isSynced, 0);
    // A refused update keeps its server id, so a later push can try the same address again and
    // does not create a second category.
    EXPECT_EQ(stored(refused).serverId, 10);
}

TEST_F(CategorySyncTest, ACreateWithoutIdStaysUnsyncedAndTheOthersStillGo)
{
    const qint64 first = add("A");
    const qint64 second = add("B");
    // Success without an id is not enough for a create, as the row would have nothing to address
    // later updates to. Both rows are still attempted, giving 2 posts.
    fake.service().script("POST", kPath, 200, "{}");
    await(CategorySync::push());
    EXPECT_EQ(count("POST"), 2);
    EXPECT_EQ(stored(first).isSynced, 0);
    EXPECT_FALSE(stored(second).serverId);
}

TEST_F(CategorySyncTest, OfflineOrWithoutTokenNothingIsSent)
{
    add("A");
    network.report({"none"});
    await(CategorySync::push());
    // Back online before the token goes, so that each of the two pushes is stopped by one
    // condition only.
    network.report({"wifi"});
    await(TokenStore::clear());
    await(CategorySync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST_F(CategorySyncTest, ASecondConcurrentPushSendsNoRowTwice)
{
    add("A");
    add("B");
    fake.service().script("POST", kPath, 200, R"({"id": 4})");
    auto first = CategorySync::push();
    // Overlaps with the first push, which has not been awaited yet. Two rows must give 2 posts and
    // not 4.
    auto second = CategorySync::push();
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(count("POST"), 2);
}

TEST_F(CategorySyncTest, FillRunsOnlyOnAnEmptyTable)
{
    fake.service().script("GET", kPath, 200,
                          R"([{"id": 3, "name": "Fruit", "status": 1, "createdOn": "2026-01-02T03:04:05Z"}])");
    await(CategorySync::fillIfEmpty());
    const QList<Category> all = await(LocalCategoryService::instance().getAllCategories());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().name, "Fruit");
    // With the earlier GET cleared from the record, the second fill must show no request at all: a
    // table with one row is enough to stop it before it contacts the server.
    fake.service().clearRequests();
    await(CategorySync::fillIfEmpty());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

// Follows one delete without a connection and one with it. The row leaves the local table in the
// offline case too, so the queue is what preserves the server id, 12, for later.
TEST_F(CategorySyncTest, DeleteQueuesWhenOfflineAndIsSentWhenOnline)
{
    const qint64 offline = add("Gone", 12);
    network.report({"none"});
    await(CategorySync::deleteRecord(offline));
    EXPECT_FALSE(await(LocalCategoryService::instance().getCategoryById(offline)));
    const QList<QVariantMap> queued = await(LocalPendingDeleteService::instance().getAll());
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued.first().value("serverId").toLongLong(), 12);

    network.report({"wifi"});
    const qint64 online = add("Also gone", 13);
    fake.service().script("DELETE", kPath + "/13", 200, "{}");
    await(CategorySync::deleteRecord(online));
    EXPECT_EQ(fake.service().lastRequest().path, kPath + "/13");
    // Still 1: the online delete was sent directly and added no entry, and it did not send or drop
    // the one already waiting.
    EXPECT_EQ(await(LocalPendingDeleteService::instance().getAll()).size(), 1);
}

} // namespace
