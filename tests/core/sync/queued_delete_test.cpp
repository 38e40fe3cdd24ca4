/*
 * Checks when a delete goes straight to the server and when it waits in the local pending-delete
 * table. Each fixture test sets up network, token and scripted answers, calls QueuedDelete, then
 * looks at the requests sent or the rows left. The last test uses no fixture: it covers the claim
 * by which pushes of one family exclude each other.
 */
#include "core/services/local_pending_delete_service.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"
#include "core/sync/push_guard.h"
#include "core/sync/queued_delete.h"
#include "core/token_store.h"

#include <gtest/gtest.h>

namespace {

class QueuedDeleteTest : public ::testing::Test
{
protected:
    // Without a token deleteOrQueue queues instead of sending, so the online cases need one in
    // place first.
    void SetUp() override { await(TokenStore::setToken("tok")); }

    QList<QVariantMap> queue() { return await(LocalPendingDeleteService::instance().getAll()); }

    FakeSecretStore secrets;
    FakeConnectivitySource network{{"wifi"}};
    FakeVendorScope fake;
};

struct Case
{
    const char* label;
    int status;
    bool queued;
};

TEST_F(QueuedDeleteTest, OnlineDeleteIsDoneUnlessTheServerRefuses)
{
    // 404 and 410 mean the record is already gone, which is as good as deleted; after 500 or 403
    // the server may still hold it, so the delete is kept.
    const std::vector<Case> cases = {
        {"accepted", 200, false}, {"gone", 404, false},     {"gone for good", 410, false},
        {"refused", 500, true},   {"forbidden", 403, true},
    };
    qint64 serverId = 10;
    for (const Case& c : cases) {
        // A fresh id per case, 11 to 15, keeps a row left by a refusal from being taken for a
        // later case's row.
        ++serverId;
        fake.service().script("DELETE", QStringLiteral("/api/v1/products/%1").arg(serverId), c.status, "{}");
        await(QueuedDelete::deleteOrQueue("product", serverId));
        bool found = false;
        for (const QVariantMap& row : queue())
            found = found || row.value("serverId").toLongLong() == serverId;
        EXPECT_EQ(found, c.queued) << c.label;
    }
}

TEST_F(QueuedDeleteTest, OfflineOrWithoutTokenTheDeleteIsQueued)
{
    network.report({"none"});
    await(QueuedDelete::deleteOrQueue("customer", 7));
    // The network is back before the token goes, so the second delete is queued for the missing
    // token alone.
    network.report({"wifi"});
    await(TokenStore::clear());
    await(QueuedDelete::deleteOrQueue("supplier", 8));
    const QList<QVariantMap> rows = queue();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).value("entity").toString(), "customer");
    EXPECT_EQ(rows.at(1).value("entity").toString(), "supplier");
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST_F(QueuedDeleteTest, ARowTheServerNeverHadIsNotSent)
{
    await(QueuedDelete::deleteOrQueue("product", std::nullopt));
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST_F(QueuedDeleteTest, SendDispatchesByEntity)
{
    const std::vector<std::pair<const char*, const char*>> paths = {
        {"product", "/api/v1/products/5"},
        {"customer", "/api/v1/customers/5"},
        {"supplier", "/api/v1/suppliers/5"},
        {"employee", "/api/v1/employees/5"},
        {"category", "/api/v1/categories/5"},
        {"order", "/api/v1/orders/5"},
        {"purchase", "/api/v1/purchases/5"},
        {"cash", "/api/v1/finance/cash/5"},
        {"digital_account", "/api/v1/finance/accounts/5"},
        {"sim", "/api/v1/finance/sims/5"},
        {"sim_package", "/api/v1/finance/sim-packages/5"},
        {"barcode", "/api/v1/barcodes/5"},
    };
    for (const auto& [entity, path] : paths) {
        fake.service().script("DELETE", path, 200, "{}");
        EXPECT_TRUE(await(QueuedDelete::send(entity, 5, "tok"))) << entity;
        EXPECT_EQ(fake.service().lastRequest().path, path);
    }
    // The twelve requests above would hide a stray one here. An unknown entity answers true
    // without a request, so a replay can drop its row.
    fake.service().clearRequests();
    EXPECT_TRUE(await(QueuedDelete::send("mystery", 5, "tok")));
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST(PushGuardTest, ASecondPushOfTheSameFamilySkips)
{
    PushGuard first("products");
    EXPECT_TRUE(first.isClaimed());
    {
        PushGuard second("products");
        EXPECT_FALSE(second.isClaimed());
        PushGuard other("customers");
        EXPECT_TRUE(other.isClaimed());
    }
    // The inner scope has ended: the refused guard did not release the claim it failed to get,
    // while the customers claim went with its guard.
    EXPECT_TRUE(PushGuard::isRunning("products"));
    EXPECT_FALSE(PushGuard::isRunning("customers"));
}

} // namespace
