/*
 * Drives the customer holder through loading, filtering, adding, editing, deleting and syncing,
 * with a real customer table and a scripted vendor service behind it. A test usually scripts the
 * server's reply, awaits one operation and then compares what the holder lists, what the table
 * stores and which requests went out. Rows enter through the holder where the push matters, or
 * straight through the local service where only a starting state is needed. The rule running
 * through the tests is that the local write decides success: a refused or impossible push leaves
 * the row unsynchronised, or the delete queued, without an error.
 */
#include "core/providers/customer_provider.h"

#include "support/parties_fixture.h"
#include "core/session_events.h"
#include "support/log_capture.h"

#include <QSignalSpy>

namespace {

using namespace parties_testing;

Customer customer(const QString& firstName, const QString& lastName, const QString& email, const QString& phone,
                  bool active = true)
{
    Customer c;
    c.firstName = firstName;
    c.lastName = lastName;
    c.email = email;
    c.phone = phone;
    c.status = active;
    // One fixed time for every customer. The edit test relies on it as the original creation time,
    // and tests with several customers cannot rely on newest first to order them.
    c.createdOn = QDateTime(QDate(2026, 2, 1), QTime(10, 0));
    return c;
}

QStringList firstNames(const QList<Customer>& customers)
{
    QStringList names;
    for (const Customer& c : customers)
        names << c.firstName;
    return names;
}

// An online device with a token, the fake vendor service and a real customer table.
class CustomerProviderTest : public PartiesTest
{
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        // Runs after the base set-up and is awaited, so each test starts with a holder that is
        // ready.
        await(holder.init());
    }

    // Goes round the holder: nothing is pushed, and the holder does not list the row until its
    // next load.
    qint64 stored(const Customer& c) { return await(LocalCustomerService::instance().addCustomer(c)); }

    CustomerProvider holder{users};
};

} // namespace

TEST_F(CustomerProviderTest, AnEmptyTableFillsOnceFromTheServer)
{
    // The second customer has no e-mail and an inactive status, so the fill must cope with a
    // missing field and keep inactive customers.
    fake.service().script("GET", "/api/v1/customers", 200,
                          R"([{"id":3,"firstName":"Bilal","lastName":"Aziz","email":"b@shop.pk","status":1,
                               "createdOn":"2026-01-05T09:00:00.000"},
                              {"id":4,"firstName":"Hina","lastName":"Raza","status":0,
                               "createdOn":"2026-01-06T09:00:00.000"}])");
    await(holder.loadCustomers());
    EXPECT_FALSE(holder.isLoading());
    EXPECT_EQ(holder.error(), std::nullopt);
    EXPECT_EQ(firstNames(holder.customers()), QStringList({"Hina", "Bilal"})) << "newest first";
    EXPECT_EQ(holder.customers().first().serverId, 4);
    // Rows that came from the server are stored as already sent, so a later push does not post
    // them back.
    EXPECT_EQ(holder.customers().first().isSynced, 1);
    EXPECT_EQ(firstNames(holder.filteredCustomers()), QStringList({"Hina", "Bilal"}));

    await(holder.loadCustomers());
    EXPECT_EQ(sent("GET", "/api/v1/customers").size(), 1) << "a table with rows is read locally only";
}

TEST_F(CustomerProviderTest, OfflineOrWithoutTokenTheEmptyListStaysEmpty)
{
    // Two separate obstacles are tried in turn: first no network, then a network but no token.
    // Neither is an error to the user; the fetch is just not attempted.
    goOffline();
    await(holder.loadCustomers());
    network.report({QStringLiteral("wifi")});
    dropToken();
    await(holder.loadCustomers());
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_TRUE(holder.customers().isEmpty());
    EXPECT_EQ(holder.error(), std::nullopt);
}

TEST_F(CustomerProviderTest, SearchAndStatusFilterTheLoadedCustomers)
{
    stored(customer("Ali", "Khan", "ali@shop.pk", "0300-111"));
    // The only inactive customer, with an e-mail in mixed case for the case-insensitive search.
    stored(customer("Sara", "Mirza", "SARA@Mail.pk", "0321-222", false));
    // Has no e-mail, a last name that begins with "ALI" and letters in the phone number, so one
    // row serves several of the searches below.
    stored(customer("Zain", "ALIYAR", "", "0333-ABC"));
    await(holder.loadCustomers());

    struct Case
    {
        const char* search;
        const char* status;
        QStringList shown;
    };
    const Case cases[] = {
        {"", "All", {"Ali", "Sara", "Zain"}},
        {"ALI", "All", {"Ali", "Zain"}}, // first name and last name, any case
        {"mail.PK", "All", {"Sara"}},    // e-mail, any case
        {"0321", "All", {"Sara"}},       // phone
        {"abc", "All", {}},              // the phone is matched as typed
        {"ABC", "All", {"Zain"}},
        {"", "Inactive", {"Sara"}},
        {"a", "Active", {"Ali", "Zain"}},
        {"", "Closed", {}}, // an unknown status passes nobody
    };
    // The filters change without a new load, so they work on the customers already held. Both are
    // set in every round, which keeps a round from inheriting the previous one's filter.
    for (const Case& c : cases) {
        holder.setSelectedStatus(QString::fromUtf8(c.status));
        holder.setSearchQuery(QString::fromUtf8(c.search));
        QStringList shown = firstNames(holder.filteredCustomers());
        // All three share one creation time, so the names are sorted to keep the comparison
        // independent of how ties are ordered.
        shown.sort();
        EXPECT_EQ(shown, c.shown) << c.search << " / " << c.status;
    }

    holder.setSelectedStatus(QStringLiteral("All"));
    holder.setSearchQuery(QStringLiteral("sara"));
    await(holder.loadCustomers());
    // Status "All" lets inactive Sara through, and the search narrows the reloaded list to her.
    EXPECT_EQ(firstNames(holder.filteredCustomers()), QStringList({"Sara"})) << "a reload keeps the filters";
}

TEST_F(CustomerProviderTest, AnAddAnswersTheIdAndPushesAfterTheSave)
{
    fake.service().script("POST", "/api/v1/customers", 200, R"({"success":true,"id":77})");
    const std::optional<qint64> id = await(holder.addCustomer(customer("Ali", "", "", "0300")));
    ASSERT_TRUE(id.has_value());
    ASSERT_EQ(sent("POST", "/api/v1/customers").size(), 1);
    EXPECT_EQ(sent("POST", "/api/v1/customers").first().field("firstName"), "Ali");
    // The id from the reply is already stored when the add returns, so the add waits for its push
    // to end.
    EXPECT_EQ(serverIdOf("customers", *id).toLongLong(), 77);
    EXPECT_EQ(isSynced("customers", *id), 1);
    ASSERT_EQ(holder.customers().size(), 1) << "reloaded";
    EXPECT_EQ(holder.customers().first().id, id);
    // The list shows the row as sent, so the reload it came from took place after the push.
    EXPECT_EQ(holder.customers().first().isSynced, 1);
}

TEST_F(CustomerProviderTest, AFailedPushNeverFailsTheAdd)
{
    fake.service().script("POST", "/api/v1/customers", 500, R"({"message":"down"})");
    const std::optional<qint64> refused = await(holder.addCustomer(customer("Ali", "", "", "0300")));
    // The answer is the local id, which exists as soon as the row is stored, whatever the server
    // says afterwards.
    ASSERT_TRUE(refused.has_value());
    // Left at 0 so that a later sync picks the row up again.
    EXPECT_EQ(isSynced("customers", *refused), 0);

    goOffline();
    const std::optional<qint64> offline = await(holder.addCustomer(customer("Sara", "", "", "0301")));
    ASSERT_TRUE(offline.has_value());
    EXPECT_EQ(isSynced("customers", *offline), 0);
    // The one request belongs to the refused add above.
    EXPECT_EQ(sent("POST", "/api/v1/customers").size(), 1) << "nothing is sent offline";
    EXPECT_EQ(holder.customers().size(), 2);
    EXPECT_EQ(holder.error(), std::nullopt);
}

TEST_F(CustomerProviderTest, AStoreFailureAnswersNoIdWithTheError)
{
    goOffline();
    ASSERT_TRUE(await(holder.addCustomer(customer("Ali", "", "same@shop.pk", "1"))).has_value());
    // The e-mail is already taken by Ali, so the store itself refuses the row, which unlike a
    // failed push does fail the add.
    const std::optional<qint64> duplicate = await(holder.addCustomer(customer("Sara", "", "same@shop.pk", "2")));
    EXPECT_EQ(duplicate, std::nullopt);
    ASSERT_TRUE(holder.error().has_value());
    // Only the prefix is fixed; the rest is the cause reported from below.
    EXPECT_TRUE(holder.error()->startsWith("Failed to add customer: ")) << holder.error()->toStdString();
    EXPECT_EQ(holder.customers().size(), 1);

    // Two customers without an e-mail are fine, and the next operation clears the error.
    EXPECT_TRUE(await(holder.addCustomer(customer("Bilal", "", "", "3"))).has_value());
    EXPECT_TRUE(await(holder.addCustomer(customer("Hina", "", "", "4"))).has_value());
    EXPECT_EQ(holder.error(), std::nullopt);
}

TEST_F(CustomerProviderTest, ATenantResetEmptiesTheHolder)
{
    goOffline();
    stored(customer("Ali", "Khan", "", "1"));
    await(holder.loadCustomers());
    // Both filters are set away from their defaults so that the reset has something to undo.
    holder.setSearchQuery(QStringLiteral("Ali"));
    holder.setSelectedStatus(QStringLiteral("Active"));

    // A load that is still on its way when the reset comes brings nothing back.
    auto late = holder.loadCustomers();
    // Created after the load was started, so it counts only the notifications from this point on.
    QSignalSpy notified(&holder, &CustomerProvider::changed);
    SessionEvents::instance().announceTenantDataReset();
    // The pending load has to finish before the checks. If they ran earlier, a late result that
    // refilled the list would go unnoticed.
    await(std::move(late));

    // At least one, since the test does not fix how many times the holder notifies while it
    // resets.
    EXPECT_GE(notified.count(), 1);
    EXPECT_TRUE(holder.customers().isEmpty());
    EXPECT_TRUE(holder.filteredCustomers().isEmpty());
    // The interrupted load must not leave the loading flag set.
    EXPECT_FALSE(holder.isLoading());
    EXPECT_EQ(holder.searchQuery(), "");
    EXPECT_EQ(holder.selectedStatus(), "All");
}

namespace {

// Stores `made` straight in the store, as if the server already had it under `serverId`.
qint64 storedOnServer(const Customer& made, qint64 serverId)
{
    const qint64 id = await(LocalCustomerService::instance().addCustomer(made));
    await(LocalCustomerService::instance().updateServerId(id, serverId));
    // Without this step the row would still count as unsent, and a test could not tell that an
    // edit is what made it so.
    await(LocalCustomerService::instance().updateSyncStatus(id));
    return id;
}

} // namespace

TEST_F(CustomerProviderTest, AnEditKeepsTheStoredServerIdAndCreationTimeAndAFailedPushStillSaves)
{
    const qint64 id = storedOnServer(customer("Ali", "Khan", "", "0300"), 9);
    fake.service().script("PUT", "/api/v1/customers/9", 500, R"({"message":"down"})");

    // Carries no server id, and a creation time in 2030 is set below. The update must take both
    // from the stored row instead.
    Customer edited = customer("Ali", "Raza", "", "0311");
    edited.id = id;
    edited.createdOn = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    EXPECT_TRUE(await(holder.updateCustomer(edited)));
    EXPECT_EQ(holder.error(), std::nullopt);
    // The path ends in 9, the id from the stored row, as the edited copy had none to offer.
    ASSERT_EQ(sent("PUT", "/api/v1/customers/9").size(), 1);
    const Customer saved = *await(LocalCustomerService::instance().getCustomerById(id));
    EXPECT_EQ(saved.lastName, "Raza");
    EXPECT_EQ(saved.serverId, 9);
    // The time that customer() gave the row, not the 2030 date passed in with the edit.
    EXPECT_EQ(saved.createdOn, QDateTime(QDate(2026, 2, 1), QTime(10, 0)));
    EXPECT_EQ(saved.isSynced, 0) << "the refused push leaves the row for a later one";
    EXPECT_EQ(holder.customers().first().lastName, "Raza") << "reloaded";

    Customer missing = edited;
    // Only one customer is stored, so an id 100 higher belongs to no row.
    missing.id = id + 100;
    EXPECT_FALSE(await(holder.updateCustomer(missing)));
    EXPECT_EQ(holder.error(), QStringLiteral("Customer not found"));
}

TEST_F(CustomerProviderTest, DeletesTellTheServerNowOrQueue)
{
    // The last two fields are the expected outcome: how many DELETE requests go out, and which
    // server ids wait in the queue afterwards.
    struct Case
    {
        const char* name;
        std::optional<qint64> serverId;
        bool online;
        int serverStatus;
        int requests;
        QList<std::pair<QString, qint64>> queued;
    };
    // A delete is queued exactly when the server knows the customer but has not confirmed: offline
    // with no request made, or refused after one request. A customer without a server id needs
    // neither.
    const Case cases[] = {
        {"never on the server", std::nullopt, true, 200, 0, {}},
        {"online", 21, true, 200, 1, {}},
        {"offline", 22, false, 200, 0, {{"customer", 22}}},
        {"server refuses", 23, true, 500, 1, {{"customer", 23}}},
    };
    for (const Case& c : cases) {
        // The cases share one database and one fake service, so rows, queued deletes and counted
        // requests of the previous case have to go first.
        await(DatabaseService::instance().clearAllData());
        fake.service().clearRequests();
        // Set in both directions, because the case after the offline one needs the network back.
        network.report({c.online ? QStringLiteral("wifi") : QStringLiteral("none")});
        const qint64 id = c.serverId ? storedOnServer(customer("Ali", "", "", "1"), *c.serverId)
                                     : stored(customer("Ali", "", "", "1"));
        // A customer that was never sent gets a path ending in 0, and the expected count of 0
        // shows that no such request is made.
        const QString path = QStringLiteral("/api/v1/customers/%1").arg(c.serverId.value_or(0));
        fake.service().script("DELETE", path, c.serverStatus, "{}");
        EXPECT_TRUE(await(holder.deleteCustomer(id))) << c.name;
        EXPECT_EQ(holder.error(), std::nullopt) << c.name;
        EXPECT_EQ(sent("DELETE", path).size(), c.requests) << c.name;
        EXPECT_EQ(queuedDeletes(), c.queued) << c.name;
        // In all four cases the local row is gone at once; only telling the server may be put off.
        EXPECT_FALSE(await(LocalCustomerService::instance().getCustomerById(id)).has_value()) << c.name;
        EXPECT_TRUE(holder.customers().isEmpty()) << c.name;
    }
}

TEST_F(CustomerProviderTest, SyncAnswersWhatHappened)
{
    stored(customer("Ali", "", "", "1"));
    stored(customer("Sara", "", "", "2"));
    goOffline();
    // Two rows are waiting, but without a network no push is started, and the answer says so
    // instead of reporting a failure.
    EXPECT_EQ(await(holder.syncUnsyncedCustomers()).kind, SyncOutcome::Kind::notSent);
    network.report({QStringLiteral("wifi")});
    {
        // Holds the push lock for customers as a running push would. The network is already back,
        // so the lock alone explains the answer, and the end of the block frees it for the next
        // sync.
        PushGuard running(QStringLiteral("customers"));
        EXPECT_EQ(await(holder.syncUnsyncedCustomers()).kind, SyncOutcome::Kind::alreadyRunning);
    }
    // The first row is refused, the second goes: one left.
    fake.service().script("POST", "/api/v1/customers", 500, "{}");
    LogCapture log;
    const SyncOutcome first = await(holder.syncUnsyncedCustomers());
    // This kind says that the push was carried out, not that the server accepted anything; pending
    // tells how many rows are left.
    EXPECT_EQ(first.kind, SyncOutcome::Kind::sent);
    // The 500 is the scripted reply for every post, so neither Ali nor Sara is taken.
    EXPECT_EQ(first.pending, 2);
    fake.service().script("POST", "/api/v1/customers", 200, R"({"id":5})");
    const SyncOutcome second = await(holder.syncUnsyncedCustomers());
    // The new script accepts both rows, so none is left over.
    EXPECT_TRUE(second.complete());
}
