/*
 * Checks that cash movements stored locally are sent to the server and marked only when it accepts
 * them. Each test adds rows to the local service, scripts the reply of a fake vendor service, runs
 * CashTransactionSync::push() and then compares the requests made with the rows still unsynced. A
 * movement counts as accepted when the reply carries an id, which is stored with the row. Sending
 * also needs a connection and a token, which the fixture provides by default and single tests take
 * away.
 */
#include "core/models/cash_transaction.h"
#include "core/services/local_cash_transaction_service.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"
#include "core/sync/cash_transaction_sync.h"
#include "core/token_store.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

const QString kPath = QStringLiteral("/api/v1/finance/cash");

class CashTransactionSyncTest : public ::testing::Test
{
protected:
    // The fixture's members are built before SetUp runs, so the fakes are already in place when
    // the token is stored.
    void SetUp() override { await(TokenStore::setToken("tok")); }

    qint64 add(const QString& type, double amount, std::optional<QString> note)
    {
        CashTransaction transaction;
        transaction.type = type;
        transaction.amount = amount;
        transaction.note = note;
        transaction.createdOn = QDateTime::currentDateTimeUtc();
        return await(LocalCashTransactionService::instance().addTransaction(transaction));
    }

    QList<CashTransaction> unsynced() { return await(LocalCashTransactionService::instance().getUnsynced()); }

    // Counts only POST requests to the cash path, so other traffic to the fake cannot change the
    // result.
    int posts()
    {
        int count = 0;
        for (const FakeVendorService::Request& request : fake.service().requests())
            count += request.method == "POST" && request.path == kPath ? 1 : 0;
        return count;
    }

    FakeSecretStore secrets;
    FakeConnectivitySource network{{"wifi"}};
    FakeVendorScope fake;
};

TEST_F(CashTransactionSyncTest, AcceptedMovementsStoreTheServerIdAndAreMarked)
{
    add("cash_in", 50, QStringLiteral("float"));
    add("cash_out", 12.5, std::nullopt);
    // One scripted reply answers both requests, which is why both rows are later expected to carry
    // the same id, 41.
    fake.service().script("POST", kPath, 200, R"({"id": 41})");

    await(CashTransactionSync::push());

    EXPECT_EQ(posts(), 2);
    EXPECT_TRUE(unsynced().isEmpty());
    for (const CashTransaction& row : await(LocalCashTransactionService::instance().getAll()))
        EXPECT_EQ(row.serverId, 41);
    // The first request must carry the movement added first, so this also fixes the order of
    // sending for that row.
    const QVariantMap body = fake.service().requests().first().json();
    EXPECT_EQ(body.value("type").toString(), "cash_in");
    EXPECT_DOUBLE_EQ(body.value("amount").toDouble(), 50);
    EXPECT_EQ(body.value("note").toString(), "float");
}

// A reply that must leave a movement unsynced. Status 200 alone is not enough: an absent or null
// id counts as a refusal too.
struct Refusal
{
    const char* label;
    int status;
    const char* body;
};

TEST_F(CashTransactionSyncTest, AMovementNotAcceptedStaysUnsyncedAndTheOthersStillGo)
{
    const std::vector<Refusal> cases = {
        {"no id in the reply", 200, "{}"},
        {"null id", 200, R"({"id": null})"},
        {"server error", 500, R"({"message": "boom"})"},
    };
    add("cash_in", 1, std::nullopt);
    add("cash_out", 2, std::nullopt);
    for (const Refusal& c : cases) {
        // The same two rows serve all three cases, since each case leaves them unsynced. Only the
        // recorded requests are cleared, so each push must again show 2 posts: the failure of the
        // first row does not stop the second.
        fake.service().clearRequests();
        fake.service().script("POST", kPath, c.status, c.body);
        await(CashTransactionSync::push());
        EXPECT_EQ(posts(), 2) << c.label;
        EXPECT_EQ(unsynced().size(), 2) << c.label;
    }
}

TEST_F(CashTransactionSyncTest, OfflineOrWithoutTokenNothingIsSent)
{
    add("cash_in", 5, std::nullopt);
    // The server would accept the movement, so the absence of posts can only come from the checks
    // made before sending.
    fake.service().script("POST", kPath, 200, R"({"id": 3})");
    network.report({"none"});
    await(CashTransactionSync::push());
    // The connection is restored before the token is cleared, so the second push is held back by
    // the missing token alone.
    network.report({"wifi"});
    await(TokenStore::clear());
    await(CashTransactionSync::push());
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(unsynced().size(), 1);
}

TEST_F(CashTransactionSyncTest, ASecondConcurrentPushSendsNoMovementTwice)
{
    add("cash_in", 5, std::nullopt);
    add("cash_out", 6, std::nullopt);
    fake.service().script("POST", kPath, 200, R"({"id": 3})");
    auto first = CashTransactionSync::push();
    // Started before the first push has been awaited. If both sent the unsynced rows there would
    // be 4 posts for 2 movements; exactly 2 are allowed.
    auto second = CashTransactionSync::push();
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(posts(), 2);
    EXPECT_TRUE(unsynced().isEmpty());
}

} // namespace
