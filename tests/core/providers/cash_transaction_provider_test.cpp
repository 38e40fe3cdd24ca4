// The cash movements' holder on a real database file against the fake vendor service.
#include "core/models/cash_transaction.h"
#include "core/providers/cash_transaction_provider.h"
#include "core/services/local_cash_transaction_service.h"
#include "support/sync_test_kit.h"

namespace {

using namespace sync_test;

const QString kCashPath = QStringLiteral("/api/v1/finance/cash");

// The age in minutes goes into createdOn, which the holder sorts by, so a test can give two
// movements a definite order.
CashTransaction movement(const QString& type, double amount, const QString& note, int minutesAgo = 0)
{
    CashTransaction made;
    made.type = type;
    made.amount = amount;
    made.note = note;
    made.createdOn = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
    return made;
}

class CashTransactionProviderTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        await(movements.init());
    }

    CashTransactionProvider movements;
};

TEST_F(CashTransactionProviderTest, AMovementIsStoredPostedAndListedNewestFirst)
{
    fake.service().script("POST", kCashPath, 200, R"({"id": 61})");
    // Made five minutes older than the next one, so newest first puts the cash_in movement at the
    // front.
    ASSERT_TRUE(await(movements.add(movement("cash_out", 0.01, "", 5))));
    ASSERT_TRUE(await(movements.add(movement("cash_in", 250, "float"))));

    const QList<FakeVendorService::Request> posts = sent("POST", kCashPath);
    ASSERT_EQ(posts.size(), 2);
    // The whole body is compared: type, amount and note are sent, with no creation time, and an
    // empty note goes out as "" instead of being left out.
    EXPECT_EQ(posts.first().json(), (QVariantMap{{"type", "cash_out"}, {"amount", 0.01}, {"note", ""}}));
    ASSERT_EQ(movements.transactions().size(), 2);
    EXPECT_EQ(movements.transactions().first().type, "cash_in");
    for (const CashTransaction& listed : movements.transactions()) {
        // The one scripted reply answers both posts, so both rows end up with server id 61.
        EXPECT_EQ(listed.serverId, 61);
        EXPECT_EQ(listed.isSynced, 1);
    }
    EXPECT_EQ(movements.transactions().last().note, "");
    EXPECT_EQ(movements.error(), std::nullopt);
}

TEST_F(CashTransactionProviderTest, AnUnsentMovementWaitsAndTheNextLoadPostsIt)
{
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
    };
    // Each case makes the post fail in a different way. A 200 reply without an id counts as unsent
    // too, because there is no server id to store.
    const QList<Case> cases = {
        {"offline", [this] { goOffline(); }},
        {"a reply without id", [this] { fake.service().script("POST", kCashPath, 200, "{}"); }},
        {"a refused post", [this] { fake.service().script("POST", kCashPath, 500, "{}"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // The add still answers true: storing the row locally is what counts, and the push may
        // follow later.
        ASSERT_TRUE(await(movements.add(movement("cash_in", 10, c.what))));
        EXPECT_EQ(movements.transactions().first().isSynced, 0);
        // Exactly one, because the previous case ended with all its rows pushed.
        EXPECT_EQ(unsyncedCount("cash_transactions"), 1);

        // Brings the device back after the offline case; the other two cases never left the
        // network.
        network.report({QStringLiteral("wifi")});
        fake.service().script("POST", kCashPath, 200, R"({"id": 5})");
        await(movements.load());
        // The list was read before the push, so it still shows the row unsent.
        EXPECT_EQ(movements.transactions().first().isSynced, 0);
        EXPECT_EQ(unsyncedCount("cash_transactions"), 0);
        // The second load reads the table after the push has marked the row, so only now does the
        // list show it as sent.
        await(movements.load());
        EXPECT_EQ(movements.transactions().first().isSynced, 1);
    }
}

TEST_F(CashTransactionProviderTest, AnEmptyTableIsFilledFromTheServerOnce)
{
    // The failed fetch stores nothing, so the table stays empty and the next load asks the server
    // again.
    fake.service().script("GET", kCashPath, 500, "{}");
    await(movements.load());
    EXPECT_EQ(movements.error(), "Exception: Failed to fetch cash transactions");
    EXPECT_TRUE(movements.transactions().isEmpty());

    // The amount arrives once as a string and once as a number, and one note is null; both rows
    // must still be read.
    fake.service().script("GET", kCashPath, 200, R"([
        {"id": 3, "type": "cash_in", "amount": "40.5", "note": "opening float", "createdOn": "2026-03-01T09:00:00.000"},
        {"id": 4, "type": "cash_out", "amount": 12, "note": null, "createdOn": "2026-03-02T09:00:00.000"}
    ])");
    await(movements.load());
    EXPECT_EQ(movements.error(), std::nullopt);
    ASSERT_EQ(movements.transactions().size(), 2);
    // Server id 4 was created on 2 March and id 3 on 1 March, so the cash_out row comes first.
    EXPECT_EQ(movements.transactions().first().type, "cash_out");
    EXPECT_DOUBLE_EQ(movements.transactions().last().amount, 40.5);
    EXPECT_EQ(movements.transactions().last().isSynced, 1);
    EXPECT_TRUE(movements.transactions().last().id.has_value());

    // Forgets the two fetches above, so the check below covers the third load alone. The table now
    // has rows and none is unsent, so nothing is fetched or posted.
    fake.service().clearRequests();
    await(movements.load());
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(movements.transactions().size(), 2);
}

TEST_F(CashTransactionProviderTest, AFailedStoreAnswersFalseWithTheCause)
{
    // With its table renamed the insert must fail, and the database's message names the table it
    // missed.
    scalar(QStringLiteral("ALTER TABLE cash_transactions RENAME TO cash_gone"));
    EXPECT_FALSE(await(movements.add(movement("cash_in", 10, ""))));
    ASSERT_TRUE(movements.error().has_value());
    EXPECT_TRUE(movements.error()->contains("cash_transactions")) << movements.error()->toStdString();
    // The post comes after the store, so a movement that could not be stored is never sent.
    EXPECT_TRUE(sent("POST", kCashPath).isEmpty());
}

} // namespace
