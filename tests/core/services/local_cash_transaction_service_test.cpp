/*
 * Checks the store of cash movements by writing through addTransaction or insertFull and reading
 * back through getAll and getUnsynced. The two ways in differ: addTransaction stores a row as
 * unsynced, insertFull stores rows as synchronised, and both let the database assign the local id.
 * Where a test needs a row the store would not write itself, it changes the table with a direct
 * statement through scalar(). Errors are expected to arrive in their original form, not as
 * PosError.
 */
#include "core/models/cash_transaction.h"
#include "core/models/date_text.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_cash_transaction_service.h"
#include "support/await.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sets no id, server id or sync mark, so a test that cares about one of these assigns it
// afterwards.
CashTransaction movement(const QString& type, double amount, const QDateTime& createdOn)
{
    CashTransaction m;
    m.type = type;
    m.amount = amount;
    m.note = QStringLiteral("float");
    m.createdOn = createdOn;
    return m;
}

// A fixed base time; tests add seconds or days to it, so the expected order never depends on the
// clock.
const QDateTime kMorning(QDate(2026, 2, 3), QTime(9, 0));

// Also used for UPDATE statements, where the returned value is simply dropped.
QVariant scalar(const QString& statement)
{
    DbHandle db = await(DatabaseService::instance().database());
    return await(db->run([statement](QSqlDatabase& c) { return sql::scalar(c, statement); }));
}

// No init() anywhere: the store asks for the database on every call.
class LocalCashTransactionServiceTest : public ::testing::Test
{
protected:
    LocalCashTransactionService& service = LocalCashTransactionService::instance();
};

TEST_F(LocalCashTransactionServiceTest, AddStoresANewUnsyncedRowWithoutInit)
{
    // The id and the sync mark are set to values the store must ignore: the row gets a fresh id
    // and isSynced 0. The server id 12, in contrast, has to survive.
    CashTransaction m = movement("cash_in", 500, kMorning);
    m.id = 77;
    m.serverId = 12;
    m.isSynced = 1;
    const qint64 id = await(service.addTransaction(m));
    EXPECT_NE(id, 77);

    const QList<CashTransaction> all = await(service.getAll());
    ASSERT_EQ(all.size(), 1);
    CashTransaction expected = m;
    expected.id = id;
    expected.isSynced = 0;
    EXPECT_EQ(all.first(), expected) << "serverId, note and createdOn are stored as given";
}

TEST_F(LocalCashTransactionServiceTest, InitOpensTheDatabase)
{
    // A second init() must do no harm, and opening the database must not by itself leave anything
    // waiting to be synchronised.
    await(service.init());
    await(service.init());
    EXPECT_EQ(await(DatabaseService::instance().pendingSyncCount()), 0);
}

TEST_F(LocalCashTransactionServiceTest, ListsNewestFirst)
{
    // Stored at 9:00, 11:00 and 10:00 with amounts 1, 3 and 2, so the expected 3, 2, 1 can come
    // only from sorting by createdOn, not from the order of insertion.
    await(service.addTransaction(movement("cash_in", 1, kMorning)));
    await(service.addTransaction(movement("cash_out", 3, kMorning.addSecs(7200))));
    await(service.addTransaction(movement("cash_in", 2, kMorning.addSecs(3600))));
    QList<double> amounts;
    for (const CashTransaction& m : await(service.getAll()))
        amounts << m.amount;
    EXPECT_EQ(amounts, QList<double>({3, 2, 1}));
}

TEST_F(LocalCashTransactionServiceTest, UnsyncedUntilMarked)
{
    const qint64 a = await(service.addTransaction(movement("cash_in", 1, kMorning)));
    const qint64 b = await(service.addTransaction(movement("cash_out", 2, kMorning)));
    // Writing the server id does not count as synchronising: both rows are still listed as waiting
    // until updateSync(a).
    await(service.updateServerId(a, 900));
    EXPECT_EQ(await(service.getUnsynced()).size(), 2);
    await(service.updateSync(a));

    const QList<CashTransaction> waiting = await(service.getUnsynced());
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_EQ(waiting.first().id, b);
    // Row a must show 900 and row b nothing, which proves that the update touched the addressed
    // row alone.
    for (const CashTransaction& m : await(service.getAll()))
        EXPECT_EQ(m.serverId, m.id == a ? std::optional<qint64>(900) : std::nullopt);

    // An unknown id changes nothing and reports nothing.
    await(service.updateSync(404));
    await(service.updateServerId(404, 1));
}

TEST_F(LocalCashTransactionServiceTest, ServerMovementsBecomeNewSynchronisedRowsEveryTime)
{
    // An empty batch is accepted and stores nothing.
    await(service.insertFull({}));
    EXPECT_TRUE(await(service.getAll()).isEmpty());

    // The amount is given as text and must be read as the number 12.5. The map's id of 5 is the
    // server's, which the checks below keep apart from the local id.
    CashTransaction fromServer = CashTransaction::fromMap({
        {"id", qint64(5)},
        {"type", QString("cash_out")},
        {"amount", QString("12.5")},
        {"createdOn", dates::toIso(kMorning)},
    });
    fromServer.serverId = 5;
    // Dated a day earlier, so the two server rows take places 0 and 1 in the newest-first list. It
    // is also the one row that getUnsynced still reports at the end.
    await(service.addTransaction(movement("cash_in", 1, kMorning.addDays(-1))));
    await(service.insertFull({fromServer}));
    await(service.insertFull({fromServer}));

    const QList<CashTransaction> all = await(service.getAll());
    ASSERT_EQ(all.size(), 3) << "the same movement given twice is stored twice";
    EXPECT_NE(all.at(0).id, all.at(1).id);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(all.at(i).isSynced, 1);
        EXPECT_EQ(all.at(i).serverId, 5);
        EXPECT_EQ(all.at(i).amount, 12.5);
        EXPECT_NE(all.at(i).id, 5) << "the server's id does not become the local id";
    }
    EXPECT_EQ(await(service.getUnsynced()).size(), 1);
}

TEST_F(LocalCashTransactionServiceTest, ServerMovementsAreAllOrNothing)
{
    // The valid movement goes first, so it would already be in the table when the second one
    // fails. The empty list afterwards shows that it was rolled back.
    CashTransaction good = movement("cash_in", 1, kMorning);
    CashTransaction bad = movement("cash_in", 2, QDateTime()); // NULL into the NOT NULL column
    EXPECT_THROW(await(service.insertFull({good, bad})), std::exception);
    EXPECT_TRUE(await(service.getAll()).isEmpty());
}

TEST_F(LocalCashTransactionServiceTest, FailuresArePassedOnUnchanged)
{
    await(service.addTransaction(movement("cash_in", 1, kMorning)));
    // Replaces the stored date with text that cannot be parsed, so the listing must fail and name
    // the column.
    scalar("UPDATE cash_transactions SET createdOn = 'this morning'");
    try {
        await(service.getAll());
        FAIL() << "a row with an unreadable date was listed";
    } catch (const PosError& error) {
        FAIL() << "reworded: " << error.message().toStdString();
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("createdOn")) << error.what();
    }

    try {
        // SQLite stores a NaN as NULL, so this amount breaks the NOT NULL rule of the column and
        // the insert is refused.
        await(service.addTransaction(movement("cash_in", std::nan(""), kMorning)));
        FAIL() << "a NULL amount was stored";
    } catch (const PosError& error) {
        FAIL() << "reworded: " << error.message().toStdString();
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("NOT NULL")) << error.what();
    }
}

TEST_F(LocalCashTransactionServiceTest, AStoredAmountIsReadLeniently)
{
    await(service.addTransaction(movement("cash_in", 1, kMorning)));
    // Text that is no number reads as 0 and the row is still listed, while an unreadable date
    // makes the whole listing fail. The digital banking store is stricter and rejects such a
    // balance.
    scalar("UPDATE cash_transactions SET amount = 'abc'");
    EXPECT_EQ(await(service.getAll()).first().amount, 0);
}

} // namespace
