/*
 * Runs the local store of SIMs, SIM packages and load transactions against the real database layer
 * and compares what comes back with what was written. The fixture finishes init() before a test
 * body starts, and operations are awaited one at a time, so each step sees the result of the one
 * before. Results are read back through the service, or with plain SQL where the stored row itself
 * matters. A thread through the tests is the sync state: local writes leave a row unsynced, while
 * rows inserted from the server count as synced. Many checks count whole tables, so a test needs
 * to start with empty ones.
 */
#include "core/models/row_readers.h"
#include "core/services/database/database_service.h"
#include "core/services/local_service_module_service.h"
#include "support/await.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Derives the other amounts from the balance: 1000 gives loadAmount 1000 and salePrice 1050 with
// margin 50. The id, serverId and isSynced keep the model's defaults, and the constant createdOn
// lets whole records be compared with ==.
Sim newSim(const QString& name, double balance = 1000)
{
    Sim sim;
    sim.name = name;
    sim.number = QStringLiteral("03001234567");
    sim.balance = balance;
    sim.loadAmount = balance;
    sim.salePrice = balance + 50;
    sim.margin = 50;
    sim.createdOn = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    return sim;
}

// The date has to be valid, because the createdOn column refuses NULL. Without a simId the package
// belongs to no SIM.
SimPackage newPackage(const QString& name, double price, std::optional<qint64> simId = std::nullopt)
{
    SimPackage package;
    package.name = name;
    package.price = price;
    package.simId = simId;
    package.createdOn = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    return package;
}

// Sets neither type nor category, so the "debit" and "load" found in stored rows do not come from
// this helper.
ServiceTransaction newLoad(qint64 simId, double amount)
{
    ServiceTransaction load;
    load.simId = simId;
    load.amount = amount;
    load.description = QStringLiteral("Easy Load");
    load.createdOn = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    return load;
}

// Reads rows without going through the service's models, which lets a test see column text and
// NULLs as stored. The statement is captured by value, so the queued work holds its own copy.
QList<QVariantMap> selectRows(const QString& statement)
{
    const DbHandle db = await(DatabaseService::instance().database());
    return await(db->run([statement](QSqlDatabase& handle) { return sql::select(handle, statement); }));
}

// Puts the database into states the tests do not reach through the service, such as a text price
// or a trigger that refuses inserts.
void execSql(const QString& statement)
{
    const DbHandle db = await(DatabaseService::instance().database());
    await(db->run([statement](QSqlDatabase& handle) { sql::exec(handle, statement); }));
}

// Keeps the order of the list, so one comparison checks both which SIMs are present and how they
// are sorted.
QStringList names(const QList<Sim>& sims)
{
    QStringList result;
    for (const Sim& sim : sims)
        result << sim.name;
    return result;
}

// The service is a singleton shared by the whole process, not an object made per test. The
// reference is bound when the fixture is constructed, which is why SetUp can already use it.
class LocalServiceModuleServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { await(service.init()); }
    LocalServiceModuleService& service = LocalServiceModuleService::instance();
};

// The record claims isSynced 1 but must come back with 0, while its serverId 41 is kept. Looking
// up an id that does not exist gives an empty optional, not an exception.
TEST_F(LocalServiceModuleServiceTest, AddSimStoresUnsyncedAndReadsBackEveryField)
{
    Sim sim = newSim("Jazz");
    sim.serverId = 41;
    sim.isSynced = 1;
    const qint64 id = await(service.addSim(sim));
    EXPECT_GT(id, 0);

    Sim expected = sim;
    expected.id = id;
    expected.isSynced = 0;
    EXPECT_EQ(await(service.getSimById(id)), expected);
    EXPECT_EQ(await(service.getSimById(id + 100)), std::nullopt);
}

// Binary order compares character codes, so capitals come before small letters: A is 65, Z is 90
// and a is 97, which puts "Zong" ahead of "alpha".
TEST_F(LocalServiceModuleServiceTest, SimsListByNameInBinaryTextOrder)
{
    for (const char* name : {"beta", "Zong", "alpha", "Alpha"})
        await(service.addSim(newSim(name)));
    EXPECT_EQ(names(await(service.getAllSims())), QStringList({"Alpha", "Zong", "alpha", "beta"}));
}

// The rule under test is that a given server id wins and a missing one falls back to the stored
// one. With 77 stored, giving nothing keeps 77 and giving 88 replaces it; with nothing stored, 5
// is simply taken over.
TEST_F(LocalServiceModuleServiceTest, UpdateWritesEveryFieldAndKeepsTheStoredServerIdOnlyWhenItHasNone)
{
    struct Case
    {
        std::optional<qint64> stored;
        std::optional<qint64> given;
        std::optional<qint64> expected;
    };
    const std::vector<Case> cases = {
        {77, std::nullopt, 77},
        {77, 88, 88},
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, 5, 5},
    };
    // Each pass adds one more SIM to the same table, so the row is fetched by its id and not by
    // name or position.
    for (const Case& c : cases) {
        const qint64 id = await(service.addSim(newSim("Ufone", 1000)));
        if (c.stored)
            await(service.updateSimServerId(id, *c.stored));
        // Marked as synced first, so that the 0 read after the update must come from updateSim and
        // is not left over from the insert.
        await(service.updateSimSyncStatus(id, 1));

        Sim edited = *await(service.getSimById(id));
        edited.serverId = c.given;
        edited.name = QStringLiteral("Ufone 2");
        edited.balance = 640.5;
        edited.margin = 75;
        // The edited copy claims to be synced as well; the update has to ignore that, or the
        // change would never be queued for the server.
        edited.isSynced = 1;
        EXPECT_EQ(await(service.updateSim(edited)), 1);

        const Sim stored = *await(service.getSimById(id));
        EXPECT_EQ(stored.serverId, c.expected);
        EXPECT_EQ(stored.isSynced, 0);
        EXPECT_EQ(stored.name, "Ufone 2");
        EXPECT_DOUBLE_EQ(stored.balance, 640.5);
        EXPECT_DOUBLE_EQ(stored.margin, 75);
    }
}

// The two bad inputs are told apart: a SIM without a local id is a caller's error and throws,
// whereas an id that matches no row is reported as 0 changed rows.
TEST_F(LocalServiceModuleServiceTest, UpdateNeedsALocalIdAndChangesNothingForAnUnknownOne)
{
    await(service.addSim(newSim("Jazz")));
    EXPECT_THROW(await(service.updateSim(newSim("No id"))), std::invalid_argument);

    Sim unknown = newSim("Ghost");
    unknown.id = 999;
    EXPECT_EQ(await(service.updateSim(unknown)), 0);
    EXPECT_EQ(names(await(service.getAllSims())), QStringList({"Jazz"}));
}

// Storing the server id does not take a SIM out of the unsynced list; that needs the separate
// status call. Going back to status 0 must not lose server id 41, and nothing done to A may touch
// B.
TEST_F(LocalServiceModuleServiceTest, SyncStatusAndServerIdAreSetApart)
{
    const qint64 a = await(service.addSim(newSim("A")));
    const qint64 b = await(service.addSim(newSim("B")));
    await(service.updateSimServerId(a, 41));
    EXPECT_EQ(names(await(service.getUnsyncedSims())), QStringList({"A", "B"}));

    await(service.updateSimSyncStatus(a, 1));
    EXPECT_EQ(names(await(service.getUnsyncedSims())), QStringList({"B"}));
    EXPECT_EQ(await(service.getSimById(a))->serverId, 41);

    // A refused push puts the SIM back in the queue.
    await(service.updateSimSyncStatus(a, 0));
    EXPECT_EQ(names(await(service.getUnsyncedSims())), QStringList({"A", "B"}));
    EXPECT_EQ(await(service.getSimById(b))->serverId, std::nullopt);
}

// Deletion does not cascade. The package still carries the id of the deleted SIM, so readers of
// packages and loads must cope with a simId that no longer resolves. Deleting again is harmless
// and returns 0.
TEST_F(LocalServiceModuleServiceTest, DeletingASimLeavesItsPackagesAndLoads)
{
    const qint64 simId = await(service.addSim(newSim("Jazz")));
    await(service.addPackage(newPackage("Daily", 20, simId)));
    await(service.addTransaction(newLoad(simId, 100)));

    EXPECT_EQ(await(service.deleteSim(simId)), 1);
    EXPECT_EQ(await(service.deleteSim(simId)), 0);
    EXPECT_TRUE(await(service.getAllSims()).isEmpty());
    const QList<SimPackage> packages = await(service.getAllPackages());
    ASSERT_EQ(packages.size(), 1);
    EXPECT_EQ(packages.first().simId, simId);
    EXPECT_EQ(selectRows("SELECT simId FROM service_transactions").size(), 1);
}

// An empty list is accepted and stores nothing. Records are not matched on serverId either, so
// passing the same one twice yields two rows with different local ids.
TEST_F(LocalServiceModuleServiceTest, ServerSimsBecomeNewSynchronisedRows)
{
    await(service.insertFullSims({}));
    EXPECT_TRUE(await(service.getAllSims()).isEmpty());

    const qint64 local = await(service.addSim(newSim("Local")));
    Sim pulled = newSim("Pulled", 300);
    pulled.id = local; // a record's own id is never written
    pulled.serverId = 900;
    pulled.isSynced = 0;
    await(service.insertFullSims({pulled, pulled}));

    const QList<Sim> all = await(service.getAllSims());
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.at(0).name, "Local");
    // Skips the first row, since the list is sorted by name and "Local" comes before "Pulled". The
    // pulled records said isSynced 0, yet the rows must hold 1, as they came from the server.
    for (const Sim& sim : all.mid(1)) {
        EXPECT_NE(sim.id, local);
        EXPECT_EQ(sim.serverId, 900);
        EXPECT_EQ(sim.isSynced, 1);
        EXPECT_DOUBLE_EQ(sim.balance, 300);
    }
    EXPECT_NE(all.at(1).id, all.at(2).id);
}

// The good SIM stands ahead of the broken one in the list, so an empty table afterwards shows that
// it was not kept when its neighbour failed.
TEST_F(LocalServiceModuleServiceTest, ServerSimsAreStoredAllOrNone)
{
    Sim broken = newSim("Broken");
    broken.createdOn = QDateTime(); // NOT NULL column refuses it
    EXPECT_THROW(await(service.insertFullSims({newSim("Good"), broken})), sql::SqlError);
    EXPECT_TRUE(await(service.getAllSims()).isEmpty());
}

// Added as 350, 20, 1200 and expected as 20, 350, 1200. The weekly package claims to be synced but
// is stored with 0, so it stays in the unsynced list until it is marked.
TEST_F(LocalServiceModuleServiceTest, PackagesCheapestFirstWithTheirOwnSyncSteps)
{
    SimPackage weekly = newPackage("Weekly", 350);
    weekly.isSynced = 1;
    const qint64 weeklyId = await(service.addPackage(weekly));
    const qint64 dailyId = await(service.addPackage(newPackage("Daily", 20, 3)));
    await(service.addPackage(newPackage("Monthly", 1200)));

    QList<SimPackage> all = await(service.getAllPackages());
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.at(0).name, "Daily");
    EXPECT_EQ(all.at(1).name, "Weekly");
    EXPECT_EQ(all.at(1).isSynced, 0);
    EXPECT_EQ(all.at(2).name, "Monthly");

    await(service.updatePackageServerId(weeklyId, 70));
    // Takes no status argument, unlike the call for SIMs: it sets the flag to 1, which leaves the
    // daily and monthly packages waiting.
    await(service.updatePackageSyncStatus(weeklyId));
    const QList<SimPackage> waiting = await(service.getUnsyncedPackages());
    ASSERT_EQ(waiting.size(), 2);
    EXPECT_EQ(waiting.at(0).id, dailyId);

    EXPECT_EQ(await(service.deletePackage(dailyId)), 1);
    EXPECT_EQ(await(service.deletePackage(dailyId)), 0);
    all = await(service.getAllPackages());
    ASSERT_EQ(all.size(), 2);
    // With the daily package gone, the weekly one moves up to index 0.
    EXPECT_EQ(all.at(0).serverId, 70);
    EXPECT_EQ(all.at(0).isSynced, 1);
}

// As with SIMs, the incoming id 1 does not make the second copy replace the first: both become
// rows, already synced and so absent from the unsynced list.
TEST_F(LocalServiceModuleServiceTest, ServerPackagesBecomeNewSynchronisedRows)
{
    SimPackage pulled = newPackage("Pulled", 99, 4);
    pulled.id = 1;
    pulled.serverId = 55;
    await(service.insertFullPackages({pulled, pulled}));
    const QList<SimPackage> all = await(service.getAllPackages());
    ASSERT_EQ(all.size(), 2);
    for (const SimPackage& package : all) {
        EXPECT_EQ(package.serverId, 55);
        EXPECT_EQ(package.simId, 4);
        EXPECT_EQ(package.isSynced, 1);
    }
    EXPECT_TRUE(await(service.getUnsyncedPackages()).isEmpty());
}

// SQLite keeps text that is not a number as text even in a numeric column, so the insert succeeds
// and the fault shows up on reading. The good row is not returned alone; the error names the
// offending column.
TEST_F(LocalServiceModuleServiceTest, AnUnreadablePackageRowFailsTheWholeListUnreworded)
{
    await(service.addPackage(newPackage("Good", 10)));
    execSql("INSERT INTO sim_packages (name, price, createdOn) VALUES ('Bad', 'ten', '2026-03-01T09:00:00.000')");
    try {
        await(service.getAllPackages());
        FAIL() << "a package with a text price was read";
    } catch (const rows::ReadError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("price")) << error.what();
    }
}

// The message has to begin with the database's own text, which shows that the service puts no
// words of its own in front.
TEST_F(LocalServiceModuleServiceTest, AStoreFailureReachesTheCallerUnchanged)
{
    SimPackage undated = newPackage("Undated", 10);
    undated.createdOn = QDateTime();
    try {
        await(service.addPackage(undated));
        FAIL() << "a package without createdOn was stored";
    } catch (const sql::SqlError& error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.startsWith("NOT NULL constraint failed")) << error.what();
    }
}

// Recording a load is separate from paying for it: the balance stays 1000, unlike with debitSim().
// Package 6 does not exist, yet the load is accepted. The date is stored as ISO text with
// milliseconds.
TEST_F(LocalServiceModuleServiceTest, AddTransactionStoresADebitLoadAndLeavesTheSim)
{
    const qint64 simId = await(service.addSim(newSim("Jazz", 1000)));
    ServiceTransaction load = newLoad(simId, 250);
    load.packageId = 6;
    const qint64 id = await(service.addTransaction(load));

    const QList<QVariantMap> stored = selectRows("SELECT * FROM service_transactions");
    ASSERT_EQ(stored.size(), 1);
    const QVariantMap& row = stored.first();
    EXPECT_EQ(row.value("id").toLongLong(), id);
    EXPECT_EQ(row.value("simId").toLongLong(), simId);
    EXPECT_EQ(row.value("type").toString(), "debit");
    EXPECT_EQ(row.value("category").toString(), "load");
    EXPECT_DOUBLE_EQ(row.value("amount").toDouble(), 250);
    EXPECT_EQ(row.value("packageId").toLongLong(), 6);
    EXPECT_EQ(row.value("description").toString(), "Easy Load");
    EXPECT_EQ(row.value("createdOn").toString(), "2026-03-01T10:00:00.000");
    EXPECT_TRUE(row.value("serverId").isNull());
    EXPECT_EQ(row.value("isSynced").toInt(), 0);
    EXPECT_DOUBLE_EQ(await(service.getSimById(simId))->balance, 1000);
}

// The balance goes 1000 - 150 = 850, then 850 - 200.5 = 649.5. Each debit subtracts from the
// current stored balance, loadAmount stays at 1000, and the SIM becomes unsynced again without
// losing its server id.
TEST_F(LocalServiceModuleServiceTest, DebitLowersTheBalanceAndStoresTheLoadTogether)
{
    const qint64 simId = await(service.addSim(newSim("Jazz", 1000)));
    await(service.updateSimServerId(simId, 41));
    await(service.updateSimSyncStatus(simId, 1));

    const qint64 first = await(service.debitSim(newLoad(simId, 150)));
    const qint64 second = await(service.debitSim(newLoad(simId, 200.5)));
    EXPECT_NE(first, second);

    const Sim sim = *await(service.getSimById(simId));
    EXPECT_DOUBLE_EQ(sim.balance, 649.5);
    EXPECT_EQ(sim.isSynced, 0);
    EXPECT_EQ(sim.serverId, 41);
    EXPECT_DOUBLE_EQ(sim.loadAmount, 1000);
    const QList<QVariantMap> loads = selectRows("SELECT amount, type FROM service_transactions ORDER BY id");
    ASSERT_EQ(loads.size(), 2);
    EXPECT_DOUBLE_EQ(loads.at(0).value("amount").toDouble(), 150);
    EXPECT_DOUBLE_EQ(loads.at(1).value("amount").toDouble(), 200.5);
}

// FAIL() returns from the test and does not throw, so the handler below sees just what debitSim()
// raised.
TEST_F(LocalServiceModuleServiceTest, DebitOfAMissingSimStoresNothing)
{
    try {
        await(service.debitSim(newLoad(404, 100)));
        FAIL() << "a load was debited from a missing SIM";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "SIM not found");
    }
    EXPECT_TRUE(selectRows("SELECT id FROM service_transactions").isEmpty());
}

// Both writes must stand or fall together. The SIM is marked as synced beforehand, so reading 1
// and a balance of 1000 afterwards shows that the whole update was rolled back, flag included.
TEST_F(LocalServiceModuleServiceTest, DebitFailingHalfWayLeavesNeitherTheLoadNorTheBalanceChange)
{
    const qint64 simId = await(service.addSim(newSim("Jazz", 1000)));
    await(service.updateSimSyncStatus(simId, 1));
    // The balance change runs first; make the load record after it fail.
    execSql("CREATE TRIGGER refuse_loads BEFORE INSERT ON service_transactions "
            "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");

    EXPECT_THROW(await(service.debitSim(newLoad(simId, 300))), sql::SqlError);

    const Sim sim = *await(service.getSimById(simId));
    EXPECT_DOUBLE_EQ(sim.balance, 1000);
    EXPECT_EQ(sim.isSynced, 1);
    EXPECT_TRUE(selectRows("SELECT id FROM service_transactions").isEmpty());
}

TEST(LocalServiceModuleServiceConnectionTest, WorksWithoutInitAndAfterTheDatabaseWasClosed)
{
    // Each test runs in a process of its own, so nothing has called init() here.
    LocalServiceModuleService& service = LocalServiceModuleService::instance();
    await(service.addSim(newSim("Jazz")));
    // The next call has to open the database again by itself, and the SIM added before the close
    // must still be there.
    DatabaseService::instance().closeNow();
    EXPECT_EQ(names(await(service.getAllSims())), QStringList({"Jazz"}));
}

} // namespace
