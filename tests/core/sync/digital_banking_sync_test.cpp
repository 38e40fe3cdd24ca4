/*
 * Checks DigitalBankingSync from both sides: the local account and transfer tables, and the
 * requests a scripted fake server records. A test scripts answers by method and path, stores rows,
 * awaits a push, fill or delete, then reads the sync flags, server ids and recorded requests. A
 * row's server id steers the account pushes, since an account without one is created by POST and
 * one that has it is updated by PUT. Transfers depend on accounts, because a transfer is sent
 * under its account's server id. The sync calls are gated by the token, not by the reported
 * network state.
 */
#include "support/sync_test_kit.h"
#include "core/services/local_digital_banking_service.h"
#include "support/log_capture.h"
#include "core/sync/digital_banking_sync.h"

namespace {

using namespace sync_test;

DigitalAccount account(const QString& title)
{
    DigitalAccount a;
    a.bankName = QStringLiteral("EasyPay");
    a.accountTitle = title;
    a.accountNumber = QStringLiteral("0345-1112223");
    a.balance = 5000;
    a.createdOn = QDateTime(QDate(2026, 2, 3), QTime(9, 0));
    return a;
}

// The fee is kept apart and not added in: an amount of 1000 gives totalAmount 1000 and fee 20, and
// the transfer test expects exactly these three figures in the request.
DigitalTransaction transfer(qint64 accountId, double amount)
{
    DigitalTransaction t;
    t.accountId = accountId;
    t.type = DigitalTransaction::cashIn();
    t.amount = amount;
    t.fee = 20;
    t.totalAmount = amount;
    t.customerPhone = QStringLiteral("0311-5556667");
    t.paymentMode = QStringLiteral("Account");
    t.feePaymentMethod = QStringLiteral("Account");
    t.createdOn = QDateTime(QDate(2026, 2, 3), QTime(10, 0));
    return t;
}

class DigitalBankingSyncTest : public SyncTest
{
protected:
    // Giving a server id makes the row look like one the server already knows. It is written by a
    // second call after the insert and the row still waits to be pushed, which the update tests
    // rely on.
    qint64 addAccount(const DigitalAccount& a, std::optional<qint64> serverId = std::nullopt)
    {
        const qint64 id = await(store.addAccount(a));
        if (serverId)
            await(store.updateAccountServerId(id, *serverId));
        return id;
    }

    // Stores a transfer and answers its local id (the newest unsynchronised one).
    qint64 addTransfer(const DigitalTransaction& t)
    {
        await(store.processTransaction(t));
        // The id is read from the end of the unsynchronised list, so this holds only while that
        // list runs oldest first and contains the row just stored. A transfer stored already
        // marked as synchronised would yield another row's id.
        return await(store.getUnsyncedTransactions()).last().id.value();
    }

    int transferSynced(qint64 id) { return isSynced("digital_transactions", id); }

    LocalDigitalBankingService& store = LocalDigitalBankingService::instance();
};

TEST_F(DigitalBankingSyncTest, AccountsAreCreatedWithConfirmationAndUpdatedWithTheirStatus)
{
    fake.service().script("POST", "/api/v1/finance/accounts", 200, R"({"success":true,"id":81})");
    fake.service().script("PUT", "/api/v1/finance/accounts/8", 200, "{}");
    const qint64 created = addAccount(account("Shop Wallet"));
    const qint64 updated = addAccount(account("Known"), 8);

    await(DigitalBankingSync::pushAccounts());

    // The id 81 comes from the scripted answer and must be stored with the flag; without it the
    // next push would create the account a second time.
    EXPECT_EQ(serverIdOf("digital_accounts", created).toLongLong(), 81);
    EXPECT_EQ(isSynced("digital_accounts", created), 1);
    EXPECT_EQ(isSynced("digital_accounts", updated), 1);
    const QJsonObject createBody = body(sent("POST", "/api/v1/finance/accounts").first());
    // Amounts travel as text, and a whole number keeps one decimal: 5000 becomes "5000.0".
    EXPECT_EQ(createBody.value("balance").toString(), "5000.0");
    EXPECT_EQ(createBody.value("accountTitle").toString(), "Shop Wallet");
    EXPECT_EQ(body(sent("PUT", "/api/v1/finance/accounts/8").first()).value("status").toString(), "1");
}

TEST_F(DigitalBankingSyncTest, AnUnconfirmedCreateEndsTheStep)
{
    struct Case
    {
        const char* label;
        QByteArray body;
    };
    // Both answers carry HTTP status 200, so the body alone decides: a create counts only when
    // success is true and an id is present.
    const std::vector<Case> cases = {
        {"not a success", R"({"success":false,"id":81})"},
        {"no id", R"({"success":true})"},
    };
    for (const Case& c : cases) {
        fake.service().script("POST", "/api/v1/finance/accounts", 200, c.body);
        fake.service().clearRequests();
        const qint64 failing = addAccount(account(QString::fromLatin1(c.label)));
        // This row has a server id and is stored after the failing one. That no PUT to account 9
        // is recorded shows that the step ended, not merely that one row failed.
        const qint64 after = addAccount(account("After"), 9);
        LogCapture log;
        await(DigitalBankingSync::pushAccounts());
        EXPECT_EQ(isSynced("digital_accounts", failing), 0) << c.label;
        EXPECT_EQ(isSynced("digital_accounts", after), 0) << c.label;
        EXPECT_TRUE(sent("PUT", "/api/v1/finance/accounts/9").isEmpty()) << c.label;
        EXPECT_TRUE(log.contains("❌ ACCOUNT SYNC ERROR: ")) << c.label;
        // Both rows are still unsynchronised here. Left in the table, they would be pushed again
        // in the next case and blur its result.
        await(store.deleteAccount(failing));
        await(store.deleteAccount(after));
    }
}

// Contrast with an unconfirmed create: here the failure costs only its own row, and the account
// stored after it is still sent and marked.
TEST_F(DigitalBankingSyncTest, ARefusedUpdateStaysUnsynchronisedAndTheStepGoesOn)
{
    fake.service().script("PUT", "/api/v1/finance/accounts/8", 500, "{}");
    fake.service().script("PUT", "/api/v1/finance/accounts/9", 200, "{}");
    const qint64 refused = addAccount(account("Refused"), 8);
    const qint64 accepted = addAccount(account("Accepted"), 9);
    await(DigitalBankingSync::pushAccounts());
    EXPECT_EQ(isSynced("digital_accounts", refused), 0);
    EXPECT_EQ(isSynced("digital_accounts", accepted), 1);
}

TEST_F(DigitalBankingSyncTest, TransfersGoWithTheAccountsServerIdAndPassOverUnsendableOnes)
{
    fake.service().script("POST", "/api/v1/finance/digital-transactions", 200, R"({"success":true,"id":1})");
    const qint64 known = addAccount(account("Known"), 81);
    const qint64 unknown = addAccount(account("Not yet on the server"));
    const qint64 gone = addAccount(account("Deleted"), 82);
    // Three transfers cover three outcomes: an account with no server id yet, an account that has
    // been deleted, and a sendable one. The sendable one is stored last, so its arrival shows that
    // neither of the others ended the step.
    const qint64 waiting = addTransfer(transfer(unknown, 300));
    const qint64 orphan = addTransfer(transfer(gone, 400));
    // The delete comes after the transfer is stored, which leaves a transfer whose account can no
    // longer be found.
    await(store.deleteAccount(gone));
    const qint64 sentOne = addTransfer(transfer(known, 1000));

    LogCapture log;
    await(DigitalBankingSync::pushTransactions());

    EXPECT_EQ(transferSynced(waiting), 0);
    EXPECT_EQ(transferSynced(orphan), 0);
    EXPECT_EQ(transferSynced(sentOne), 1);
    EXPECT_TRUE(log.contains("⚠️ SKIP TX → ACCOUNT NOT SYNCED"));
    EXPECT_TRUE(log.contains("❌ TX SYNC ERROR: Account not found"));

    const auto transfers = sent("POST", "/api/v1/finance/digital-transactions");
    ASSERT_EQ(transfers.size(), 1);
    const QJsonObject sentBody = body(transfers.first());
    // This is the account's server id, not the local id that the transfer row holds.
    EXPECT_EQ(sentBody.value("accountId").toString(), "81");
    EXPECT_EQ(sentBody.value("type").toString(), "Cash In");
    EXPECT_EQ(sentBody.value("amount").toString(), "1000.0");
    EXPECT_EQ(sentBody.value("fee").toString(), "20.0");
    EXPECT_EQ(sentBody.value("totalAmount").toString(), "1000.0");
    EXPECT_EQ(sentBody.value("customerPhone").toString(), "0311-5556667");
}

TEST_F(DigitalBankingSyncTest, TheFirstRefusedTransferEndsTheStep)
{
    fake.service().script("POST", "/api/v1/finance/digital-transactions", 200, R"({"success":false})");
    const qint64 known = addAccount(account("Known"), 81);
    const qint64 first = addTransfer(transfer(known, 100));
    const qint64 second = addTransfer(transfer(known, 200));
    LogCapture log;
    await(DigitalBankingSync::pushTransactions());
    // Two transfers wait but one request is recorded: the answer with success false stops the step
    // before the second is tried, and both stay unsynchronised for a later push.
    EXPECT_EQ(sent("POST", "/api/v1/finance/digital-transactions").size(), 1);
    EXPECT_EQ(transferSynced(first), 0);
    EXPECT_EQ(transferSynced(second), 0);
    EXPECT_TRUE(log.contains("❌ TX SYNC ERROR: Transaction failed: "));
}

TEST_F(DigitalBankingSyncTest, ATokenIsEnoughAndNoTokenSendsNothing)
{
    fake.service().script("POST", "/api/v1/finance/accounts", 200, R"({"success":true,"id":81})");
    const qint64 id = addAccount(account("Wallet"));
    // The token stays in place, so the account is still pushed although the network is reported as
    // down. The employee push differs: it needs both.
    goOffline();
    await(DigitalBankingSync::pushAccounts());
    EXPECT_EQ(isSynced("digital_accounts", id), 1);

    // A new account and a transfer wait from here on, so the empty request list at the end comes
    // from the absent token and not from a lack of work.
    addAccount(account("Second"));
    addTransfer(transfer(id, 100));
    dropToken();
    fake.service().clearRequests();
    await(DigitalBankingSync::pushAccounts());
    await(DigitalBankingSync::pushTransactions());
    await(DigitalBankingSync::fillAccountsIfEmpty());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST_F(DigitalBankingSyncTest, ASecondPushWhileOneRunsSendsNoRowTwice)
{
    fake.service().script("POST", "/api/v1/finance/accounts", 200, R"({"success":true,"id":81})");
    fake.service().script("POST", "/api/v1/finance/digital-transactions", 200, R"({"success":true})");
    // The server id lets the transfer go without waiting for an account push. It also makes this
    // account an update, so "New" is the one row that should produce an account POST.
    const qint64 id = addAccount(account("Wallet"), 80);
    addTransfer(transfer(id, 100));
    addAccount(account("New"));
    // A QCoro task starts running when it is called, so all four pushes are under way before the
    // first await. Each is awaited before counting, in reverse order, so that the result does not
    // depend on which finishes first.
    auto firstAccounts = DigitalBankingSync::pushAccounts();
    auto secondAccounts = DigitalBankingSync::pushAccounts();
    auto firstTransfers = DigitalBankingSync::pushTransactions();
    auto secondTransfers = DigitalBankingSync::pushTransactions();
    await(std::move(secondTransfers));
    await(std::move(secondAccounts));
    await(std::move(firstTransfers));
    await(std::move(firstAccounts));
    EXPECT_EQ(sent("POST", "/api/v1/finance/accounts").size(), 1);
    EXPECT_EQ(sent("POST", "/api/v1/finance/digital-transactions").size(), 1);
}

TEST_F(DigitalBankingSyncTest, TheFillRunsOnlyOnAnEmptyTable)
{
    fake.service().script("GET", "/api/v1/finance/accounts", 200,
                          R"([{"id":81,"bankName":"EasyPay","accountTitle":"Shop","accountNumber":"1","balance":750.5,
                               "createdOn":"2026-02-03T09:00:00.000"}])");
    await(DigitalBankingSync::fillAccountsIfEmpty());
    const QList<DigitalAccount> stored = await(store.getAllAccounts());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().serverId, 81);
    // The answer has no status, so the fill supplies 1. It also stores the row as synchronised,
    // which keeps the next push from sending it back.
    EXPECT_EQ(stored.first().status, 1);
    EXPECT_EQ(stored.first().isSynced, 1);
    EXPECT_DOUBLE_EQ(stored.first().balance, 750.5);

    fake.service().clearRequests();
    // The table now holds one account, so the fill must stop before it even asks the server.
    await(DigitalBankingSync::fillAccountsIfEmpty());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST_F(DigitalBankingSyncTest, AnAccountDeleteTellsTheServerOnlyWhenItCan)
{
    fake.service().script("DELETE", "/api/v1/finance/accounts/8", 500, "{}");
    const qint64 known = addAccount(account("Known"), 8);
    addTransfer(transfer(known, 100));
    // The server refuses with 500, yet the call returns normally and the local account goes. Its
    // transfer stays behind, still unsynchronised.
    await(DigitalBankingSync::deleteAccount(known));
    EXPECT_EQ(sent("DELETE", "/api/v1/finance/accounts/8").size(), 1);
    EXPECT_EQ(unsyncedCount("digital_transactions"), 1);

    dropToken();
    await(DigitalBankingSync::deleteAccount(addAccount(account("Later"), 9)));
    // The count is still the one DELETE from before, so the delete without a token sent nothing.
    EXPECT_EQ(fake.service().requests().size(), 1);
    EXPECT_TRUE(await(store.getAllAccounts()).isEmpty());
    // Unlike employees, an account delete that did not reach the server is not queued for later.
    EXPECT_TRUE(queuedDeletes().isEmpty());
    // No account has the local id 999, and an unknown id is reported by an exception instead of
    // being passed over.
    EXPECT_THROW(await(DigitalBankingSync::deleteAccount(999)), PosError);
}

} // namespace
