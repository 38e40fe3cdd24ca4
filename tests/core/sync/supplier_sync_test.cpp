/*
 * Covers pushing, filling and deleting suppliers against the local table and a scripted server. A
 * push sends rows without a server id as creates and the others as updates, and one failing row
 * does not hold up the rest. Push, fill and direct delete need both a connection and a token. A
 * delete that cannot be sent is queued if the server knows the supplier.
 */
#include "support/sync_test_kit.h"
#include "core/services/local_supplier_service.h"
#include "support/log_capture.h"
#include "core/sync/supplier_sync.h"

namespace {

using namespace sync_test;

Supplier supplier(const QString& firstName, const std::optional<QString>& email = std::nullopt)
{
    Supplier s;
    s.firstName = firstName;
    s.lastName = QStringLiteral("Traders");
    s.email = email;
    s.phone = QStringLiteral("042-111222");
    s.createdOn = QDateTime(QDate(2026, 2, 1), QTime(10, 0));
    return s;
}

class SupplierSyncTest : public SyncTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the store's init needs the environment it prepares.
        SyncTest::SetUp();
        await(store.init());
    }

    // The server id is a second write after the insert; leaving it out gives a supplier that a
    // push will create.
    qint64 add(const Supplier& s, std::optional<qint64> serverId = std::nullopt)
    {
        const qint64 id = await(store.addSupplier(s));
        if (serverId)
            await(store.updateServerId(id, *serverId));
        return id;
    }

    LocalSupplierService& store = LocalSupplierService::instance();
};

TEST_F(SupplierSyncTest, CreatesKeepTheirIdUpdatesGoToTheServerIdAndFailuresStayBehind)
{
    fake.service().script("POST", "/api/v1/suppliers", 200, R"({"id":21})");
    fake.service().script("PUT", "/api/v1/suppliers/5", 500, R"({"message":"refused"})");
    fake.service().script("PUT", "/api/v1/suppliers/6", 200, "{}");
    const qint64 created = add(supplier("Acme", "acme@trade.pk"));
    // The failing row sits between two good ones, so the last being marked proves that the loop
    // went on past it.
    const qint64 refused = add(supplier("Refused", "no@trade.pk"), 5);
    const qint64 updated = add(supplier("Known"), 6);

    LogCapture log;
    await(SupplierSync::push());

    EXPECT_EQ(serverIdOf("suppliers", created).toLongLong(), 21);
    EXPECT_EQ(isSynced("suppliers", created), 1);
    EXPECT_EQ(isSynced("suppliers", refused), 0);
    EXPECT_EQ(isSynced("suppliers", updated), 1);
    // The line names the supplier by its email, and the text is the sync's own and not the
    // server's "refused".
    EXPECT_TRUE(log.contains("❌ Sync failed for no@trade.pk: Failed to update supplier"));

    const auto sentUpdate = sent("PUT", "/api/v1/suppliers/6");
    ASSERT_EQ(sentUpdate.size(), 1);
    EXPECT_EQ(sentUpdate.first().field("firstName"), "Known");
    // A missing email goes out in this form as an empty field and is not left out.
    EXPECT_EQ(sentUpdate.first().field("email"), "");
}

TEST_F(SupplierSyncTest, ACreateWithoutIdStaysUnsynchronised)
{
    fake.service().script("POST", "/api/v1/suppliers", 200, R"({"success":true})");
    const qint64 id = add(supplier("Acme"));
    await(SupplierSync::push());
    // A 200 without an id does not count as a create, so the row keeps no server id and is tried
    // again later.
    EXPECT_EQ(isSynced("suppliers", id), 0);
    EXPECT_TRUE(serverIdOf("suppliers", id).isNull());
}

TEST_F(SupplierSyncTest, NothingIsSentOfflineOrWithoutToken)
{
    const qint64 id = add(supplier("Acme"));
    goOffline();
    await(SupplierSync::push());
    await(SupplierSync::fillIfEmpty());
    // Back online before the token is dropped, so the last push is stopped by the missing token
    // alone.
    network.report({"wifi"});
    dropToken();
    await(SupplierSync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(isSynced("suppliers", id), 0);
}

TEST_F(SupplierSyncTest, ASecondPushWhileOneRunsSendsNoRowTwice)
{
    fake.service().script("POST", "/api/v1/suppliers", 200, R"({"id":21})");
    add(supplier("Acme"));
    // Held connectivity checks keep the first push at its opening check while the second starts,
    // so the two really overlap. Both are released together, and one row must still give one POST.
    network.hold();
    auto first = SupplierSync::push();
    auto second = SupplierSync::push();
    network.release();
    await(std::move(second));
    await(std::move(first));
    EXPECT_EQ(sent("POST", "/api/v1/suppliers").size(), 1);
}

TEST_F(SupplierSyncTest, TheFillRunsOnlyOnAnEmptyTable)
{
    fake.service().script("GET", "/api/v1/suppliers", 200,
                          R"([{"id":9,"firstName":"Acme","email":null,"status":"1",
                               "createdOn":"2026-01-05T09:00:00.000"}])");
    await(SupplierSync::fillIfEmpty());
    const QList<Supplier> stored = await(store.getAllSuppliers());
    ASSERT_EQ(stored.size(), 1);
    // The server's id is kept and the row is marked synchronised at once, so a push does not send
    // it back.
    EXPECT_EQ(stored.first().serverId, 9);
    EXPECT_EQ(stored.first().isSynced, 1);

    fake.service().clearRequests();
    await(SupplierSync::fillIfEmpty());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST_F(SupplierSyncTest, AFailedFillIsLoggedAndStoresNothing)
{
    fake.service().script("GET", "/api/v1/suppliers", 500, "{}");
    LogCapture log;
    // No exception reaches the caller: a failed supplier fill ends in the log, whereas a failed
    // SIM fill throws.
    await(SupplierSync::fillIfEmpty());
    EXPECT_TRUE(await(store.getAllSuppliers()).isEmpty());
    EXPECT_TRUE(log.contains("❌ Supplier fetch failed: Failed to fetch suppliers"));
}

TEST_F(SupplierSyncTest, DeletesGoNowWhenOnlineAndQueueWhenOffline)
{
    fake.service().script("DELETE", "/api/v1/suppliers/5", 200, "{}");
    await(SupplierSync::deleteRecord(add(supplier("Online"), 5)));
    EXPECT_EQ(sent("DELETE", "/api/v1/suppliers/5").size(), 1);

    goOffline();
    await(SupplierSync::deleteRecord(add(supplier("Offline"), 6)));
    await(SupplierSync::deleteRecord(add(supplier("Local"))));
    EXPECT_TRUE(await(store.getAllSuppliers()).isEmpty());
    // Just the supplier with server id 6 is queued. The first was deleted online, and the last has
    // no server id, so the server has nothing to delete.
    const QList<std::pair<QString, qint64>> expected = {{"supplier", 6}};
    EXPECT_EQ(queuedDeletes(), expected);
}

} // namespace
