/*
 * Covers accounts and the transfers that move their balances. processTransaction stores the
 * transfer and adjusts the account balance as one unit, so the tests look at both after a success
 * and after a failure on either side. Account edits and imports follow their own rules for server
 * ids and sync marks, and a transfer keeps the id and mark it was given. Direct SQL helpers set up
 * states the store would not produce and read rows its listings leave out. The store needs no
 * init(), because a call opens the database if it is closed.
 */
#include "core/models/row_readers.h"
#include "core/services/database/database_service.h"
#include "core/services/local_digital_banking_service.h"
#include "support/await.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every account gets the same createdOn, so a test that relies on list order depends on the order
// in which the accounts were added.
DigitalAccount newAccount(const QString& bankName, double balance = 5000)
{
    DigitalAccount account;
    account.bankName = bankName;
    account.accountTitle = QStringLiteral("Corner Shop");
    account.accountNumber = QStringLiteral("03451234567");
    account.balance = balance;
    account.createdOn = QDateTime(QDate(2026, 2, 14), QTime(8, 0));
    return account;
}

// totalAmount is derived here as amount plus fee, so 300 with a fee of 20 gives 320. With no fee
// method given, the fee does not touch the account balance.
DigitalTransaction newTransfer(qint64 accountId, const QString& type, double amount, double fee = 0,
                               std::optional<QString> feePaymentMethod = std::nullopt)
{
    DigitalTransaction transfer;
    transfer.accountId = accountId;
    transfer.type = type;
    transfer.amount = amount;
    transfer.fee = fee;
    transfer.totalAmount = amount + fee;
    transfer.customerPhone = QStringLiteral("03331234567");
    transfer.description = QStringLiteral("Digital Transfer");
    transfer.paymentMode = QStringLiteral("Account");
    transfer.feePaymentMethod = std::move(feePaymentMethod);
    transfer.createdOn = QDateTime(QDate(2026, 2, 14), QTime(12, 0));
    return transfer;
}

// Reads the table directly, for rows the store's own listing would filter out, such as transfers
// already synchronised.
QList<QVariantMap> selectRows(const QString& statement)
{
    const DbHandle db = await(DatabaseService::instance().database());
    return await(db->run([statement](QSqlDatabase& handle) { return sql::select(handle, statement); }));
}

// Changes the database behind the store's back, to install a trigger or a malformed row.
void execSql(const QString& statement)
{
    const DbHandle db = await(DatabaseService::instance().database());
    await(db->run([statement](QSqlDatabase& handle) { sql::exec(handle, statement); }));
}

class LocalDigitalBankingServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { await(service.init()); }

    // The account must exist, since the result is dereferenced without a check.
    double balanceOf(qint64 id) { return await(service.getAccountById(id))->balance; }

    LocalDigitalBankingService& service = LocalDigitalBankingService::instance();
};

TEST_F(LocalDigitalBankingServiceTest, AccountsListNewestFirstAndReadBackEveryField)
{
    DigitalAccount first = newAccount("EasyWallet");
    // Set to 1 to show that addAccount stores 0 instead; the status of 0 must be kept.
    first.isSynced = 1;
    first.status = 0;
    const qint64 firstId = await(service.addAccount(first));
    const qint64 secondId = await(service.addAccount(newAccount("CityBank")));

    const QList<DigitalAccount> all = await(service.getAllAccounts());
    ASSERT_EQ(all.size(), 2);
    // Both accounts have the same createdOn, so it is being added later that puts the second one
    // first.
    EXPECT_EQ(all.at(0).id, secondId);
    DigitalAccount expected = first;
    expected.id = firstId;
    expected.isSynced = 0;
    EXPECT_EQ(all.at(1), expected);
    EXPECT_EQ(await(service.getAccountById(firstId)), expected);
    EXPECT_EQ(await(service.getAccountById(secondId + 1)), std::nullopt);
}

TEST_F(LocalDigitalBankingServiceTest, AnAccountWithEmptyTextsIsStored)
{
    // A server account without a title or number reads "" for them; the NOT NULL columns take it.
    const DigitalAccount pulled = DigitalAccount::fromMap({{"bankName", QString("Wallet")}});
    // The same record goes through both ways in, the single add and the server batch, and neither
    // may refuse it.
    const qint64 id = await(service.addAccount(pulled));
    EXPECT_EQ(await(service.getAccountById(id))->accountNumber, "");
    await(service.insertFullAccounts({pulled}));
    EXPECT_EQ(await(service.getAllAccounts()).size(), 2);
}

TEST_F(LocalDigitalBankingServiceTest, UpdateOverwritesTheBalanceAndKeepsTheStoredServerIdOnlyWhenItHasNone)
{
    struct Case
    {
        std::optional<qint64> stored;
        std::optional<qint64> given;
        std::optional<qint64> expected;
    };
    // An edit writes the server id it holds and falls back to the stored one only when it has
    // none: 20 with nothing given stays 20, and 20 with 30 given becomes 30. With neither, the
    // column stays empty.
    const std::vector<Case> cases = {
        {20, std::nullopt, 20},
        {20, 30, 30},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const qint64 id = await(service.addAccount(newAccount("EasyWallet", 5000)));
        if (c.stored)
            await(service.updateAccountServerId(id, *c.stored));
        // Marks the row as synchronised first; otherwise the 0 expected after the edit would prove
        // nothing.
        await(service.updateAccountSyncStatus(id));

        DigitalAccount edited = *await(service.getAccountById(id));
        edited.serverId = c.given;
        // The edit replaces the balance outright, from 5000 to 7250.25, with no transfer recorded
        // for the difference.
        edited.balance = 7250.25;
        edited.accountTitle = QStringLiteral("New title");
        EXPECT_EQ(await(service.updateAccount(edited)), 1);

        const DigitalAccount stored = *await(service.getAccountById(id));
        EXPECT_EQ(stored.serverId, c.expected);
        EXPECT_EQ(stored.isSynced, 0);
        EXPECT_DOUBLE_EQ(stored.balance, 7250.25);
        EXPECT_EQ(stored.accountTitle, "New title");
    }
}

TEST_F(LocalDigitalBankingServiceTest, UpdateNeedsALocalId)
{
    // A missing id is a caller's mistake and throws, whereas an id that matches no row just
    // reports 0 changed rows. Neither of them creates an account.
    EXPECT_THROW(await(service.updateAccount(newAccount("EasyWallet"))), std::invalid_argument);
    DigitalAccount unknown = newAccount("Ghost");
    unknown.id = 77;
    EXPECT_EQ(await(service.updateAccount(unknown)), 0);
    EXPECT_TRUE(await(service.getAllAccounts()).isEmpty());
}

TEST_F(LocalDigitalBankingServiceTest, DeletingAnAccountLeavesItsTransfers)
{
    const qint64 id = await(service.addAccount(newAccount("EasyWallet")));
    await(service.processTransaction(newTransfer(id, DigitalTransaction::cashIn(), 100)));
    EXPECT_EQ(await(service.deleteAccount(id)), 1);
    EXPECT_EQ(await(service.deleteAccount(id)), 0);
    // The transfer keeps pointing at the id of the deleted account and still waits to be
    // synchronised, so code that reads transfers must expect an account that is gone.
    const QList<DigitalTransaction> transfers = await(service.getUnsyncedTransactions());
    ASSERT_EQ(transfers.size(), 1);
    EXPECT_EQ(transfers.first().accountId, id);
}

TEST_F(LocalDigitalBankingServiceTest, AccountSyncSteps)
{
    const qint64 a = await(service.addAccount(newAccount("A")));
    const qint64 b = await(service.addAccount(newAccount("B")));
    // The server id is visible in the waiting list at once, but the account stays there until
    // updateAccountSyncStatus is called.
    await(service.updateAccountServerId(a, 20));
    QList<DigitalAccount> waiting = await(service.getUnsyncedAccounts());
    ASSERT_EQ(waiting.size(), 2);
    EXPECT_EQ(waiting.at(0).id, a); // table order
    EXPECT_EQ(waiting.at(0).serverId, 20);

    await(service.updateAccountSyncStatus(a));
    waiting = await(service.getUnsyncedAccounts());
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_EQ(waiting.at(0).id, b);
}

TEST_F(LocalDigitalBankingServiceTest, ServerAccountsBecomeNewSynchronisedRows)
{
    await(service.insertFullAccounts({}));
    EXPECT_TRUE(await(service.getAllAccounts()).isEmpty());

    const qint64 local = await(service.addAccount(newAccount("Local")));
    DigitalAccount pulled = newAccount("Pulled", 1234.5);
    pulled.id = local; // a record's own id is never written, so nothing is replaced
    pulled.serverId = 300;
    pulled.status = 0;
    // The same record twice gives two rows: the import does not look for an existing server id, so
    // avoiding repeats is up to the caller.
    await(service.insertFullAccounts({pulled, pulled}));

    const QList<DigitalAccount> all = await(service.getAllAccounts());
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.at(2).bankName, "Local");
    // Newest first puts the two imported rows ahead of the local one. Their ids must be higher
    // than the local id, although the record itself carried that very id.
    for (const DigitalAccount& account : all.mid(0, 2)) {
        EXPECT_GT(*account.id, local);
        EXPECT_EQ(account.serverId, 300);
        EXPECT_EQ(account.status, 0);
        EXPECT_EQ(account.isSynced, 1);
        EXPECT_DOUBLE_EQ(account.balance, 1234.5);
    }
}

TEST_F(LocalDigitalBankingServiceTest, ServerAccountsAreStoredAllOrNone)
{
    // An invalid date cannot be stored, so the second insert fails. The good account ahead of it
    // must disappear with it.
    DigitalAccount broken = newAccount("Broken");
    broken.createdOn = QDateTime();
    EXPECT_THROW(await(service.insertFullAccounts({newAccount("Good"), broken})), sql::SqlError);
    EXPECT_TRUE(await(service.getAllAccounts()).isEmpty());
}

// The amount is added for exactly "Cash In" and subtracted for every other type tried here, so
// "Refund" and "cash in" both lower the balance. The fee counts only when its method is exactly
// "Account": Cash In gives 5000 + 1000 - 20 = 5980, Cash Out gives 5000 - 1000 + 20 = 4020, and
// Refund gives 5000 - 1000 - 20 = 3980.
TEST_F(LocalDigitalBankingServiceTest, TransfersMoveTheBalanceByTypeAndFeeMethod)
{
    struct Case
    {
        const char* type;
        double fee;
        std::optional<QString> feePaymentMethod;
        double expected;
    };
    // Each account starts at 5000 and the transfer is 1000.
    const std::vector<Case> cases = {
        {"Cash In", 20, QString("Account"), 5980},  {"Cash Out", 20, QString("Account"), 4020},
        {"Cash In", 20, QString("Cash"), 6000},     {"Cash Out", 20, QString("Cash"), 4000},
        {"Cash In", 0, QString("Account"), 6000},   {"Cash Out", 0, QString("Account"), 4000},
        {"Cash In", 20, std::nullopt, 6000},        {"Refund", 20, QString("Account"), 3980},
        {"Refund", 20, QString("Cash"), 4000},      {"cash in", 0, std::nullopt, 4000},
        {"Cash Out", 20, QString("account"), 4000},
    };
    for (const Case& c : cases) {
        // A new account for each case, so every expected balance starts from 5000 and not from the
        // previous result.
        const qint64 id = await(service.addAccount(newAccount("EasyWallet", 5000)));
        EXPECT_TRUE(await(service.processTransaction(newTransfer(id, c.type, 1000, c.fee, c.feePaymentMethod))));
        EXPECT_DOUBLE_EQ(balanceOf(id), c.expected)
            << c.type << ", fee " << c.fee << " by " << c.feePaymentMethod.value_or("none").toStdString();
    }
}

TEST_F(LocalDigitalBankingServiceTest, TransfersInARowAllCountAndLeaveTheAccountsSyncState)
{
    const qint64 id = await(service.addAccount(newAccount("EasyWallet", 5000)));
    await(service.updateAccountServerId(id, 20));
    await(service.updateAccountSyncStatus(id));

    await(service.processTransaction(newTransfer(id, DigitalTransaction::cashIn(), 1000)));
    await(service.processTransaction(newTransfer(id, DigitalTransaction::cashOut(), 300, 20, QString("Account"))));

    const DigitalAccount account = *await(service.getAccountById(id));
    // 5000 + 1000 = 6000 after the first transfer, then 6000 - 300 + 20 = 5720. The second
    // transfer has to start from the balance the first one left.
    EXPECT_DOUBLE_EQ(account.balance, 5720);
    // A transfer changes the balance without marking the account as unsynced, unlike
    // updateAccount. The transfer itself is what waits to be sent.
    EXPECT_EQ(account.isSynced, 1);
    EXPECT_EQ(account.serverId, 20);

    const QList<DigitalTransaction> waiting = await(service.getUnsyncedTransactions());
    ASSERT_EQ(waiting.size(), 2);
    EXPECT_EQ(waiting.at(0).type, "Cash In");
    DigitalTransaction expected = newTransfer(id, DigitalTransaction::cashOut(), 300, 20, QString("Account"));
    // The id comes from the database, so it is copied before whole records are compared.
    expected.id = waiting.at(1).id;
    EXPECT_EQ(waiting.at(1), expected);

    await(service.updateTransactionSyncStatus(*waiting.at(0).id));
    const QList<DigitalTransaction> left = await(service.getUnsyncedTransactions());
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().id, waiting.at(1).id);
}

TEST_F(LocalDigitalBankingServiceTest, ATransferIsStoredWithTheIdAndSyncStateItHolds)
{
    const qint64 id = await(service.addAccount(newAccount("EasyWallet")));
    DigitalTransaction transfer = newTransfer(id, DigitalTransaction::cashIn(), 10);
    // Unlike addAccount, processTransaction keeps a given id and sync mark. The row is therefore
    // read with direct SQL, because the unsynced listing leaves it out.
    transfer.id = 900;
    transfer.isSynced = 1;
    await(service.processTransaction(transfer));
    const QList<QVariantMap> stored = selectRows("SELECT id, isSynced FROM digital_transactions");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().value("id").toLongLong(), 900);
    EXPECT_EQ(stored.first().value("isSynced").toInt(), 1);
    EXPECT_TRUE(await(service.getUnsyncedTransactions()).isEmpty());
}

TEST_F(LocalDigitalBankingServiceTest, ATransferOnAMissingAccountIsStoredAndMovesNothing)
{
    const qint64 other = await(service.addAccount(newAccount("EasyWallet", 5000)));
    // No account has this id, so the balance update matches no row. That is not an error: the call
    // still returns true and the transfer is kept.
    EXPECT_TRUE(await(service.processTransaction(newTransfer(other + 50, DigitalTransaction::cashIn(), 1000))));
    EXPECT_EQ(await(service.getUnsyncedTransactions()).size(), 1);
    EXPECT_DOUBLE_EQ(balanceOf(other), 5000);
}

TEST_F(LocalDigitalBankingServiceTest, AFailureAfterTheInsertLeavesNeitherTheTransferNorTheBalanceChange)
{
    const qint64 id = await(service.addAccount(newAccount("EasyWallet", 5000)));
    // The transfer row goes in first; make the balance change after it fail.
    execSql("CREATE TRIGGER refuse_balance BEFORE UPDATE OF balance ON digital_accounts "
            "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");

    // The trigger aborts any change of a balance, so the call fails after its insert has
    // succeeded. The error text must come through unchanged.
    try {
        await(service.processTransaction(newTransfer(id, DigitalTransaction::cashOut(), 1000, 20, QString("Account"))));
        FAIL() << "the transfer was recorded";
    } catch (const sql::SqlError& error) {
        EXPECT_STREQ(error.what(), "disk is full");
    }
    // Read from the table itself, so a leftover transfer would show whatever its sync mark.
    // Together with the unchanged balance this proves the rollback.
    EXPECT_TRUE(selectRows("SELECT id FROM digital_transactions").isEmpty());
    EXPECT_DOUBLE_EQ(balanceOf(id), 5000);
}

TEST_F(LocalDigitalBankingServiceTest, AFailingInsertLeavesTheBalance)
{
    const qint64 id = await(service.addAccount(newAccount("EasyWallet", 5000)));
    DigitalTransaction transfer = newTransfer(id, DigitalTransaction::cashIn(), 1000);
    // A fixed id makes the second call with the same record collide on insert, before any balance
    // is touched.
    transfer.id = 1;
    await(service.processTransaction(transfer));
    EXPECT_THROW(await(service.processTransaction(transfer)), sql::SqlError); // the id is taken
    // Only the first transfer counts, 5000 + 1000 = 6000; a balance of 7000 would mean that the
    // failed one had moved money as well.
    EXPECT_DOUBLE_EQ(balanceOf(id), 6000);
    EXPECT_EQ(await(service.getUnsyncedTransactions()).size(), 1);
}

TEST_F(LocalDigitalBankingServiceTest, UnreadableRowsFailTheWholeListUnreworded)
{
    // A valid account stands next to the malformed one, to show that the listing fails as a whole
    // and does not return the readable part.
    await(service.addAccount(newAccount("Good")));
    execSql("INSERT INTO digital_accounts (bankName, accountTitle, accountNumber, balance, createdOn) "
            "VALUES ('Bad', 't', 'n', 'lots', '2026-02-14T08:00:00.000')");
    // Text in the balance column raises a read error here, whereas the cash transaction store
    // reads such an amount as 0.
    EXPECT_THROW(await(service.getAllAccounts()), rows::ReadError);

    execSql("INSERT INTO digital_transactions (accountId, type, amount, totalAmount, createdOn) "
            "VALUES (1, 'Cash In', 10, 10, 'not a date')");
    EXPECT_THROW(await(service.getUnsyncedTransactions()), rows::ReadError);
}

TEST(LocalDigitalBankingServiceConnectionTest, WorksWithoutInitAndAfterTheDatabaseWasClosed)
{
    // Each test runs in a process of its own, so nothing has called init() here.
    LocalDigitalBankingService& service = LocalDigitalBankingService::instance();
    const qint64 id = await(service.addAccount(newAccount("EasyWallet", 5000)));
    // Closes the connection between two calls. The next call must obtain the database again, so
    // the store may not hold on to a handle from an earlier one.
    DatabaseService::instance().closeNow();
    EXPECT_TRUE(await(service.processTransaction(newTransfer(id, DigitalTransaction::cashIn(), 1000))));
    // The account added before the close is still there and takes the transfer, 5000 + 1000 =
    // 6000, so its data outlived the connection.
    EXPECT_DOUBLE_EQ(await(service.getAccountById(id))->balance, 6000);
}

} // namespace
