/*
 * Checks the exchange of customers with the server in both directions, building on the shared
 * SyncTest fixture for the fake service, the network and the database checks. Pushing creates or
 * updates unsynced rows and marks each by its own reply, so one failure is logged without holding
 * up the rest. Filling fetches customers only when the local table is empty, and deleting either
 * contacts the server or leaves a queue entry. The tests script replies per method and path, run
 * one operation, and then look at both the requests and the stored sync state.
 */
#include "support/sync_test_kit.h"
#include "core/services/local_customer_service.h"
#include "support/log_capture.h"
#include "core/sync/customer_sync.h"

namespace {

using namespace sync_test;

// Only the name and email vary between tests; the date is fixed so that rows do not depend on when
// the test runs.
Customer customer(const QString& firstName, const std::optional<QString>& email = std::nullopt)
{
    Customer c;
    c.firstName = firstName;
    c.lastName = QStringLiteral("Khan");
    c.email = email;
    c.phone = QStringLiteral("0300-1234567");
    c.city = QStringLiteral("Lahore");
    c.createdOn = QDateTime(QDate(2026, 2, 1), QTime(10, 0));
    return c;
}

class CustomerSyncTest : public SyncTest
{
protected:
    void SetUp() override
    {
        // The override hides the base version, so the shared setup has to be called explicitly,
        // and it runs before the store is initialised.
        SyncTest::SetUp();
        await(store.init());
    }

    // addCustomer alone gives a row that will be created on the server. Adding a server id turns
    // it into one that will be updated there, since it remains unsynced.
    qint64 add(const Customer& c, std::optional<qint64> serverId = std::nullopt)
    {
        const qint64 id = await(store.addCustomer(c));
        if (serverId)
            await(store.updateServerId(id, *serverId));
        return id;
    }

    // A reference to the one shared instance, so the rows added here are the ones CustomerSync
    // works on.
    LocalCustomerService& store = LocalCustomerService::instance();
};

// One push sends both kinds of rows. The new customer is posted and takes id 41 from the reply,
// while the known one is put to the address ending in its own id, 7, and keeps it.
TEST_F(CustomerSyncTest, ACreateKeepsTheServerIdAndAnUpdateGoesToIt)
{
    fake.service().script("POST", "/api/v1/customers", 200, R"({"success":true,"id":41})");
    fake.service().script("PUT", "/api/v1/customers/7", 200, R"({"success":true})");
    const qint64 fresh = add(customer("Ali"));
    const qint64 known = add(customer("Sara", "sara@shop.pk"), 7);

    await(CustomerSync::push());

    EXPECT_EQ(serverIdOf("customers", fresh).toLongLong(), 41);
    EXPECT_EQ(isSynced("customers", fresh), 1);
    EXPECT_EQ(serverIdOf("customers", known).toLongLong(), 7);
    EXPECT_EQ(isSynced("customers", known), 1);

    const auto created = sent("POST", "/api/v1/customers");
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().header("Authorization"), "Bearer tok");
    EXPECT_EQ(created.first().field("firstName"), "Ali");
    // This customer has no email, and the field is expected to read as empty text. The status of 1
    // below was not set by the test either, so it comes from the model's default.
    EXPECT_EQ(created.first().field("email"), "");
    EXPECT_EQ(created.first().field("status"), "1");
    const auto updated = sent("PUT", "/api/v1/customers/7");
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated.first().field("email"), "sara@shop.pk");
}

// Only a whole number in the reply counts as an id. The text "12" and the fraction 12.5 are turned
// down like a missing id, even though the status is 200.
TEST_F(CustomerSyncTest, ACreateIsMarkedOnlyWhenItsIdIsStored)
{
    struct Case
    {
        const char* label;
        int status;
        QByteArray body;
        bool synced;
    };
    const std::vector<Case> cases = {
        {"an id", 200, R"({"id":12})", true},
        {"no id", 200, R"({"success":true})", false},
        {"an id as text", 200, R"({"id":"12"})", false},
        {"a fractional id", 200, R"({"id":12.5})", false},
        {"a refusal", 500, R"({"message":"down"})", false},
    };
    for (const Case& c : cases) {
        // The same method and path are scripted again for each case, so each push has to receive
        // the newest reply.
        fake.service().script("POST", "/api/v1/customers", c.status, c.body);
        const qint64 id = add(customer(QString::fromLatin1(c.label)));
        await(CustomerSync::push());
        EXPECT_EQ(isSynced("customers", id), c.synced ? 1 : 0) << c.label;
        // The two facts must agree: a row has a server id exactly when it is marked. A marked row
        // without an id could not be updated on the server later.
        EXPECT_EQ(serverIdOf("customers", id).isNull(), !c.synced) << c.label;
        // Leave nothing waiting for the next case.
        await(store.updateSyncStatus(id));
    }
}

TEST_F(CustomerSyncTest, AFailingRowIsLoggedAndTheOthersStillGo)
{
    fake.service().script("PUT", "/api/v1/customers/7", 500, R"({"message":"refused"})");
    fake.service().script("POST", "/api/v1/customers", 200, R"({"id":50})");
    fake.service().script("PUT", "/api/v1/customers/8", 200, "{}");
    // The failing row is added first, so the others being marked shows that the push carried on
    // after an error.
    const qint64 refused = add(customer("Refused"), 7);
    const qint64 created = add(customer("Created"));
    const qint64 updated = add(customer("Updated"), 8);

    LogCapture log;
    await(CustomerSync::push());

    EXPECT_EQ(isSynced("customers", refused), 0);
    EXPECT_EQ(isSynced("customers", created), 1);
    EXPECT_EQ(isSynced("customers", updated), 1);
    // The line identifies the customer by first name, which is how a failed row can be traced in
    // the log.
    EXPECT_TRUE(log.contains("❌ Sync failed for Refused: Failed to update customer"));
}

TEST_F(CustomerSyncTest, NothingIsSentOfflineOrWithoutToken)
{
    const qint64 id = add(customer("Ali"));
    goOffline();
    await(CustomerSync::push());
    // Restoring the network first leaves the missing token as the only reason for the second push
    // to send nothing.
    network.report({"wifi"});
    dropToken();
    await(CustomerSync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(isSynced("customers", id), 0);
}

TEST_F(CustomerSyncTest, ASecondPushWhileOneRunsSendsNoRowTwice)
{
    fake.service().script("POST", "/api/v1/customers", 200, R"({"id":41})");
    const qint64 id = add(customer("Ali"));
    // Both pushes are started between hold() and release(), so the second is called while the
    // first is still unfinished.
    network.hold();
    auto first = CustomerSync::push();
    auto second = CustomerSync::push();
    network.release();
    // The second is awaited before the first, so it must be able to finish by its own means.
    await(std::move(second));
    await(std::move(first));
    EXPECT_EQ(sent("POST", "/api/v1/customers").size(), 1);
    EXPECT_EQ(isSynced("customers", id), 1);

    // Once the first has finished, a push runs again.
    add(customer("Sara"));
    await(CustomerSync::push());
    // The total rises from 1 to 2: the new customer is sent, and the one already marked is not
    // sent again.
    EXPECT_EQ(sent("POST", "/api/v1/customers").size(), 2);
}

// A fetched customer is stored with its server id, 3, and already marked as synced, so the next
// push does not send it back to where it came from.
TEST_F(CustomerSyncTest, TheFillRunsOnlyOnAnEmptyTable)
{
    fake.service().script("GET", "/api/v1/customers", 200,
                          R"([{"id":3,"firstName":"Bilal","lastName":"Aziz","email":"b@shop.pk","status":1,
                               "createdOn":"2026-01-05T09:00:00.000"}])");
    await(CustomerSync::fillIfEmpty());
    const QList<Customer> stored = await(store.getAllCustomers());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().serverId, 3);
    EXPECT_EQ(stored.first().isSynced, 1);
    EXPECT_EQ(stored.first().firstName, "Bilal");

    fake.service().clearRequests();
    await(CustomerSync::fillIfEmpty());
    EXPECT_TRUE(fake.service().requests().isEmpty());
    // The row count is checked besides the requests, since a repeated fill could otherwise have
    // stored the same customer twice.
    EXPECT_EQ(await(store.getAllCustomers()).size(), 1);
}

// Covers two ways of getting no data. Offline, the fill stops before sending a request; with a
// status of 500 it sends one, logs the failure and returns normally with the table still empty.
TEST_F(CustomerSyncTest, TheFillAsksNothingOfflineAndSurvivesAFailedFetch)
{
    goOffline();
    await(CustomerSync::fillIfEmpty());
    EXPECT_TRUE(fake.service().requests().isEmpty());

    network.report({"wifi"});
    fake.service().script("GET", "/api/v1/customers", 500, R"({"message":"down"})");
    LogCapture log;
    await(CustomerSync::fillIfEmpty());
    EXPECT_TRUE(await(store.getAllCustomers()).isEmpty());
    EXPECT_TRUE(log.contains("❌ Remote fetch failed: Failed to fetch customers"));
}

// Three deletes show the three routes: sent at once when online, queued when offline, and neither
// when the customer has no server id, because the server never knew it.
TEST_F(CustomerSyncTest, DeletesGoNowWhenOnlineAndQueueWhenOffline)
{
    fake.service().script("DELETE", "/api/v1/customers/7", 200, "{}");
    const qint64 online = add(customer("Online"), 7);
    await(CustomerSync::deleteRecord(online));
    EXPECT_EQ(sent("DELETE", "/api/v1/customers/7").size(), 1);

    const qint64 offline = add(customer("Offline"), 8);
    const qint64 neverSent = add(customer("Local"));
    goOffline();
    await(CustomerSync::deleteRecord(offline));
    await(CustomerSync::deleteRecord(neverSent));

    EXPECT_TRUE(await(store.getAllCustomers()).isEmpty());
    // Only the customer with server id 8 is queued. The one deleted online needs no entry, and the
    // local one has no id to delete by.
    const QList<std::pair<QString, qint64>> expected = {{"customer", 8}};
    EXPECT_EQ(queuedDeletes(), expected);
    // The single request is the online delete, so the two offline deletes did not try to reach the
    // server.
    EXPECT_EQ(fake.service().requests().size(), 1);
}

} // namespace
