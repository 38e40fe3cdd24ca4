/*
 * Drives the manager that runs the sync steps one after another and then replays the queued
 * deletes. A pass checks the connection and the token, signals its start, makes the local services
 * ready, runs the steps, replays the queue and recounts what is pending. The tests pass in small
 * coroutines that log their names, fail or wait at a gate, so order and overlap can be seen
 * without real syncs. They also pin what holds after trouble: a failing step does not stop the
 * pass, and a pass that fails or is refused leaves the manager free for the next.
 */
#include "core/sync/sync_manager.h"

#include "core/platform/app_paths.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/local_barcode_service.h"
#include "core/services/local_category_service.h"
#include "core/services/local_customer_service.h"
#include "core/services/local_employee_service.h"
#include "core/services/local_pending_delete_service.h"
#include "core/services/local_product_service.h"
#include "core/services/local_purchase_service.h"
#include "core/services/local_settings_service.h"
#include "core/services/local_shift_service.h"
#include "core/services/local_supplier_service.h"
#include "core/services/local_user_service.h"
#include "core/services/order_service.h"
#include "core/services/server_side_services/remote_call.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"
#include "support/log_capture.h"
#include "support/test_gate.h"
#include "core/token_store.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Steps are plain coroutines with by-value parameters; the step's function only builds the task.
QCoro::Task<void> record(QStringList* log, QString name)
{
    // The task copies the name into its own frame, so it does not depend on the lambda that built
    // it. The log is a plain pointer and must outlive the pass.
    log->append(name);
    co_return;
}

QCoro::Task<void> failWith(QStringList* log, QString name, std::exception_ptr failure)
{
    log->append(name);
    std::rethrow_exception(failure);
    // Not reached, but needed: it makes the function a coroutine, so the exception is stored in
    // the task and thrown at the await. Without it the throw would come out of the call itself.
    co_return;
}

// Records its name, then waits until `gate` opens.
QCoro::Task<void> waitAtGate(QStringList* log, QString name, TestGate* gate)
{
    // Logged before the wait, with no turn of the event loop in between, so a test that sees the
    // name knows the step is already waiting.
    log->append(name);
    auto waiting = qCoro(gate, &TestGate::opened);
    co_await std::move(waiting);
}

SyncStep recording(QStringList* log, const QString& name)
{
    // The lambda may be called once per pass; each call builds a new task, which is why two
    // flushes can log the same name twice.
    return {name, [log, name] { return record(log, name); }};
}

SyncStep failing(QStringList* log, const QString& name, std::exception_ptr failure)
{
    // The exception pointer is captured by value, so the same failure can be thrown for any kind
    // of object, even an int.
    return {name, [log, name, failure] { return failWith(log, name, failure); }};
}

SyncStep gated(QStringList* log, const QString& name, TestGate* gate)
{
    return {name, [log, name, gate] { return waitAtGate(log, name, gate); }};
}

QList<SyncStep> recordingSteps(QStringList* log, const QStringList& names)
{
    QList<SyncStep> steps;
    for (const QString& name : names)
        steps << recording(log, name);
    return steps;
}

// The order is what the tests compare: sixteen families, with the settings last and the queue
// replayed after them.
const QStringList kFamilies = {
    "products", "categories", "customers", "suppliers",    "employees", "purchases", "orders", "shifts",
    "barcodes", "cash",       "accounts",  "transactions", "sims",      "packages",  "users",  "settings",
};

Category category(const QString& name)
{
    Category record;
    record.name = name;
    record.createdOn = QDateTime(QDate(2024, 5, 1), QTime(9, 30));
    return record;
}

class SyncManagerTest : public ::testing::Test
{
protected:
    // A flush without a token stops at its guards, so the tests start with one and clear it where
    // that matters.
    void SetUp() override { await(TokenStore::setToken("tok")); }

    LocalPendingDeleteService& queue() { return LocalPendingDeleteService::instance(); }
    QList<QVariantMap> queuedRows() { return await(queue().getAll()); }
    // Counts directly in the database, as a reference to hold the manager's own count against.
    int storedCount() { return await(DatabaseService::instance().pendingSyncCount()); }

    // Runs the event loop until `log` holds `name`.
    static bool reached(const QStringList& log, const QString& name)
    {
        // The wait ends as soon as the name appears; 30 seconds is just the limit after which it
        // gives false.
        return QTest::qWaitFor([&] { return log.contains(name); }, 30000);
    }

    FakeSecretStore secrets;
    FakeConnectivitySource network{{"wifi"}};
    FakeVendorScope fake;
};

TEST_F(SyncManagerTest, StartsIdleWithNothingCounted)
{
    const SyncManager manager;
    EXPECT_FALSE(manager.isSyncing());
    EXPECT_EQ(manager.pendingCount(), 0);
    EXPECT_TRUE(manager.steps().isEmpty());
}

TEST_F(SyncManagerTest, RunsEveryStepInOrderThenReplaysTheQueue)
{
    QStringList log;
    // The fixed list gives each family a step that does nothing but log, so any request seen later
    // comes from the replay.
    QList<SyncStep> steps = recordingSteps(&log, kFamilies);
    // The last step sees the queue untouched: the replay comes after every family.
    int requestsDuringSteps = -1;
    // The replacement logs the same name as the step it replaces, so the order can still be
    // compared with the whole list. The -1 set before would show that it did not run.
    steps.last().run = [&log, &requestsDuringSteps, this] {
        requestsDuringSteps = int(fake.service().requests().size());
        return record(&log, "settings");
    };
    SyncManager manager(steps);
    // One queued delete gives the replay something to send after the steps.
    await(queue().add("product", 9));
    fake.service().script("DELETE", "/api/v1/products/9", 200, "{}");

    await(manager.flush());

    EXPECT_EQ(log, kFamilies);
    EXPECT_EQ(requestsDuringSteps, 0);
    ASSERT_EQ(fake.service().requests().size(), 1);
    EXPECT_EQ(fake.service().lastRequest().method, "DELETE");
    EXPECT_EQ(fake.service().lastRequest().path, "/api/v1/products/9");
    EXPECT_EQ(fake.service().lastRequest().header("Authorization"), "Bearer tok");
    EXPECT_TRUE(queuedRows().isEmpty());
    EXPECT_FALSE(manager.isSyncing());
    EXPECT_EQ(manager.pendingCount(), 0);
}

TEST_F(SyncManagerTest, NewStepsApplyToTheNextPass)
{
    QStringList log;
    SyncManager manager(recordingSteps(&log, {"first"}));
    // Replacing the steps before the flush drops the first list entirely; "first" must not show up
    // in the log.
    manager.setSteps(recordingSteps(&log, {"second", "third"}));
    await(manager.flush());
    EXPECT_EQ(log, QStringList({"second", "third"}));
}

TEST_F(SyncManagerTest, AFailingStepIsLoggedAndTheLaterStepsStillRun)
{
    struct Case
    {
        const char* label;
        std::exception_ptr failure;
        QString logged;
    };
    // The four failures cover each way of wording the log line: an application error and a
    // standard exception give their text, a refusal gives its status and not the server's reply,
    // and a thrown value that is no exception gives a fixed text.
    const std::vector<Case> cases = {
        {"data layer", std::make_exception_ptr(PosError("Add product failed: disk full")),
         "⚠️ Sync step failed: Exception: Add product failed: disk full"},
        {"plain", std::make_exception_ptr(std::runtime_error("socket closed")),
         "⚠️ Sync step failed: Exception: socket closed"},
        {"refusal", std::make_exception_ptr(RemoteRefusal("{\"secret\":\"whole reply\"}", 500)),
         "⚠️ Sync step failed: Exception: the server refused with status 500"},
        {"not an exception", std::make_exception_ptr(42), "⚠️ Sync step failed: Unknown error"},
    };
    for (const Case& c : cases) {
        QStringList log;
        // The failing step sits in the middle, so "customers" in the log shows that the pass went
        // on after it.
        SyncManager manager(
            {recording(&log, "products"), failing(&log, "categories", c.failure), recording(&log, "customers")});
        // An unknown entity is dropped by the replay without a request, so an empty queue proves
        // that the replay ran without any answer being scripted.
        await(queue().add("mystery", 3));
        LogCapture capture;

        await(manager.flush());

        EXPECT_EQ(log, QStringList({"products", "categories", "customers"})) << c.label;
        EXPECT_TRUE(capture.contains(c.logged)) << c.label << " " << capture.lines().join("\n").toStdString();
        EXPECT_FALSE(capture.contains("whole reply")) << c.label;
        EXPECT_TRUE(queuedRows().isEmpty()) << c.label; // the replay still ran
        EXPECT_FALSE(manager.isSyncing()) << c.label;
    }
}

TEST_F(SyncManagerTest, AStepWithoutAnOperationIsLoggedLikeAFailure)
{
    QStringList log;
    // The first step has a name but no function to call. Trying to run it must end up as a logged
    // failure and not break off the pass.
    SyncManager manager({SyncStep{"empty", {}}, recording(&log, "after")});
    LogCapture capture;
    await(manager.flush());
    EXPECT_EQ(log, QStringList({"after"}));
    EXPECT_TRUE(capture.contains("⚠️ Sync step failed: "));
}

TEST_F(SyncManagerTest, TheStepsFindTheLocalServicesReady)
{
    await(LocalCategoryService::instance().init());
    // Two unsynchronised categories are stored and the step marks just this one, which makes the
    // count after the pass exactly 1.
    const qint64 first = await(LocalCategoryService::instance().addCategory(category("Drinks")));
    await(LocalCategoryService::instance().addCategory(category("Snacks")));

    QStringList readiness;
    SyncManager manager;
    manager.setSteps({{"check", [&readiness, first]() -> QCoro::Task<void> {
                           // Not a coroutine lambda: it only builds the task after looking.
                           readiness << (LocalProductService::instance().isReady() ? "ready" : "not ready");
                           readiness << (LocalUserService::instance().isReady() ? "ready" : "not ready");
                           return LocalCategoryService::instance().updateSyncStatus(first);
                       }}});
    await(manager.flush());

    EXPECT_EQ(readiness, QStringList({"ready", "ready"}));
    // The test itself initialised the category service alone, so the others can only be ready
    // because the pass did it.
    for (bool ready : {LocalCategoryService::instance().isReady(), LocalCustomerService::instance().isReady(),
                       LocalSupplierService::instance().isReady(), LocalEmployeeService::instance().isReady(),
                       LocalPurchaseService::instance().isReady(), OrderService::instance().isReady(),
                       LocalShiftService::instance().isReady(), LocalBarcodeService::instance().isReady(),
                       LocalSettingsService::instance().isReady()})
        EXPECT_TRUE(ready);
    // The count after the pass is the database's: the step synchronised one of the two categories.
    EXPECT_EQ(manager.pendingCount(), 1);
    // Both counts must agree; a figure taken before the step ran would be 2.
    EXPECT_EQ(storedCount(), 1);
}

TEST_F(SyncManagerTest, NotifiesWhenThePassStartsAndTwiceWhenItEnds)
{
    await(queue().add("order", 5)); // refused: stays, and is counted
    fake.service().script("DELETE", "/api/v1/orders/5", 500, "{}");
    QStringList log;
    SyncManager manager(recordingSteps(&log, {"products"}));
    QList<bool> syncingAtEachNotice;
    // The handler reads isSyncing at the moment of the signal, so the list shows the state each
    // listener would have seen and not the state afterwards.
    QObject::connect(&manager, &SyncManager::changed, [&] { syncingAtEachNotice << manager.isSyncing(); });

    await(manager.flush());

    // The first notice comes with the pass running. Both at the end come with isSyncing already
    // false, so a listener does not see an ended pass as busy.
    EXPECT_EQ(syncingAtEachNotice, QList<bool>({true, false, false}));
    EXPECT_EQ(manager.pendingCount(), 1);
    EXPECT_EQ(manager.pendingCount(), storedCount());
}

TEST_F(SyncManagerTest, OfflineOrWithoutATokenNothingHappens)
{
    await(queue().add("product", 1));
    QStringList log;
    SyncManager manager(recordingSteps(&log, kFamilies));
    // The count is fixed at 1 here, before the second row is added. If a refused pass recounted,
    // it would become 2.
    await(manager.refreshPendingCount());
    await(queue().add("product", 2)); // not counted yet: a refused pass must not recount
    // The spy is attached after the refresh, so the notice from that recount is not included.
    QSignalSpy notices(&manager, &SyncManager::changed);

    network.report({"none"});
    await(manager.flush());
    // The connection returns before the token is cleared, so each flush is stopped by one cause.
    network.report({"wifi"});
    await(TokenStore::clear());
    await(manager.flush());

    EXPECT_EQ(notices.count(), 0);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(manager.isSyncing());
    // Still the old figure, although two rows are in the queue by now.
    EXPECT_EQ(manager.pendingCount(), 1);
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(queuedRows().size(), 2);

    // A pass that stopped at its guards does not block the next one.
    await(TokenStore::setToken("tok"));
    fake.service().script("DELETE", "/api/v1/products/1", 200, "{}");
    fake.service().script("DELETE", "/api/v1/products/2", 200, "{}");
    await(manager.flush());
    EXPECT_EQ(log, kFamilies);
    // Both queued deletes were accepted and the steps stored nothing, so nothing is left to count.
    EXPECT_EQ(manager.pendingCount(), 0);
}

TEST_F(SyncManagerTest, ASecondFlushDuringAPassReturnsAtOnce)
{
    TestGate gate;
    QStringList log;
    SyncManager manager({gated(&log, "products", &gate), recording(&log, "categories")});
    // The task begins at the call. It is kept, so the test can go on while the first step waits at
    // the gate.
    auto first = manager.flush();
    // Without waiting here, the second flush might meet the first before its step had begun and
    // test a different moment.
    ASSERT_TRUE(reached(log, "products"));
    ASSERT_TRUE(manager.isSyncing());

    QSignalSpy notices(&manager, &SyncManager::changed);
    auto second = manager.flush();
    // Ready without a turn of the event loop: the second flush neither waits for the running pass
    // nor queues another.
    EXPECT_TRUE(second.isReady());
    EXPECT_EQ(notices.count(), 0);
    EXPECT_TRUE(manager.isSyncing());

    gate.open();
    await(std::move(first));
    // Each name appears once, so the second flush added no steps to the pass under way.
    EXPECT_EQ(log, QStringList({"products", "categories"}));
    EXPECT_FALSE(manager.isSyncing());
}

TEST_F(SyncManagerTest, AFlushWhileTheFirstChecksItsGuardsStartsNoSecondPass)
{
    QStringList log;
    SyncManager manager(recordingSteps(&log, {"products"}));
    // Holding the check stops the first flush before its pass has begun, when isSyncing cannot yet
    // tell a second caller to stay away.
    network.hold();
    auto first = manager.flush();
    auto second = manager.flush();
    EXPECT_TRUE(second.isReady());
    // One check for two flushes: the second was turned back before it asked about the network, so
    // the guard is taken ahead of the first wait.
    EXPECT_EQ(network.checks(), 1);

    network.release();
    await(std::move(first));
    EXPECT_EQ(log, QStringList({"products"}));

    // Once the pass is over, the next flush runs again.
    await(manager.flush());
    EXPECT_EQ(log, QStringList({"products", "products"}));
}

TEST_F(SyncManagerTest, AFailedConnectivityCheckFailsTheFlushAndFreesTheGuard)
{
    QStringList log;
    SyncManager manager(recordingSteps(&log, {"products"}));
    QSignalSpy notices(&manager, &SyncManager::changed);
    network.failChecks();
    // The check fails before the pass begins, so the error goes to the caller and neither a notice
    // nor a busy state is seen.
    EXPECT_THROW(await(manager.flush()), std::exception);
    EXPECT_EQ(notices.count(), 0);
    EXPECT_FALSE(manager.isSyncing());

    // A second source that answers normally takes over from the failing one. The step running now
    // shows that the failed flush did not leave its guard taken.
    FakeConnectivitySource working({"wifi"});
    await(manager.flush());
    EXPECT_EQ(log, QStringList({"products"}));
}

TEST_F(SyncManagerTest, ReplaysTheQueueInOrderAndKeepsWhatTheServerStillHolds)
{
    struct Row
    {
        const char* entity;
        qint64 serverId;
        const char* path; // nullptr: no request
        int status;
        bool stays;
        const char* logged; // nullptr: nothing logged
    };
    // The fourteen rows cover both ways a delete can stay. For an employee or category a refusal
    // is thrown and logged; for cash or a SIM the call answers false and nothing is logged. Four
    // rows stay: 14, 15, 19 and 21.
    const std::vector<Row> rows = {
        {"product", 11, "/api/v1/products/11", 200, false, nullptr},
        {"customer", 12, "/api/v1/customers/12", 404, false, nullptr},
        {"supplier", 13, "/api/v1/suppliers/13", 410, false, nullptr},
        {"employee", 14, "/api/v1/employees/14", 500, true,
         "⚠️ Pending delete (employee:14) failed: Exception: the server refused with status 500"},
        {"category", 15, "/api/v1/categories/15", 403, true,
         "⚠️ Pending delete (category:15) failed: Exception: the server refused with status 403"},
        {"purchase", 16, "/api/v1/purchases/16", 404, false, nullptr},
        {"mystery", 17, nullptr, 0, false, nullptr},
        {"order", 18, "/api/v1/orders/18", 200, false, nullptr},
        {"cash", 19, "/api/v1/finance/cash/19", 500, true, nullptr}, // answered false, not failed
        {"digital_account", 20, "/api/v1/finance/accounts/20", 200, false, nullptr},
        {"sim", 21, "/api/v1/finance/sims/21", 500, true, nullptr},
        {"sim_package", 22, "/api/v1/finance/sim-packages/22", 200, false, nullptr},
        {"barcode", 23, "/api/v1/barcodes/23", 200, false, nullptr},
        {"Product", 24, nullptr, 0, false, nullptr}, // names match exactly: unknown, dropped
    };
    QStringList expectedPaths;
    int staying = 0;
    for (const Row& row : rows) {
        await(queue().add(row.entity, row.serverId));
        if (row.path) {
            // The reply carries a marker text, so that the check further down can tell whether a
            // server's answer got into the log.
            fake.service().script("DELETE", row.path, row.status, "{\"message\":\"whole reply\"}");
            expectedPaths << row.path;
        }
        staying += row.stays ? 1 : 0;
    }
    SyncManager manager;
    LogCapture capture;

    await(manager.flush());

    QStringList sentPaths;
    for (const FakeVendorService::Request& request : fake.service().requests()) {
        EXPECT_EQ(request.method, "DELETE");
        EXPECT_EQ(request.header("Authorization"), "Bearer tok");
        sentPaths << request.path;
    }
    // Comparing whole lists checks the order too: twelve requests in the order of queueing, with
    // none for the two unknown names.
    EXPECT_EQ(sentPaths, expectedPaths);

    QStringList remaining;
    for (const QVariantMap& stored : queuedRows())
        remaining << QStringLiteral("%1:%2").arg(stored.value("entity").toString(),
                                                 stored.value("serverId").toString());
    QStringList expectedRemaining;
    for (const Row& row : rows) {
        if (row.stays)
            expectedRemaining << QStringLiteral("%1:%2").arg(row.entity).arg(row.serverId);
        if (row.logged) {
            EXPECT_TRUE(capture.contains(row.logged)) << row.entity;
        }
    }
    // Failures in the middle neither end the replay nor move the rows that stay.
    EXPECT_EQ(remaining, expectedRemaining);
    EXPECT_FALSE(capture.contains("whole reply"));
    EXPECT_EQ(manager.pendingCount(), staying);

    // The next pass sends what stayed, and only that.
    fake.service().clearRequests();
    await(manager.flush());
    // The scripted answers are unchanged, so the four refused rows are sent once more and refused
    // again, and the count stays at 4.
    EXPECT_EQ(fake.service().requests().size(), staying);
    EXPECT_EQ(queuedRows().size(), staying);
    EXPECT_EQ(manager.pendingCount(), staying);
}

TEST_F(SyncManagerTest, ADatabaseThatCannotBeOpenedFailsThePassAfterItEnds)
{
    {
        // The block closes the file before the database is opened, so all 4096 bytes are on disk.
        // They do not form an SQLite header, so the file cannot be used as a database.
        QFile junk(AppPaths::appDataFile(DatabaseService::fileName()));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    QStringList log;
    SyncManager manager(recordingSteps(&log, kFamilies));
    QList<bool> syncingAtEachNotice;
    QObject::connect(&manager, &SyncManager::changed, [&] { syncingAtEachNotice << manager.isSyncing(); });

    EXPECT_THROW(await(manager.flush()), std::exception);

    // The failure comes while the local services are being made ready, ahead of the first step, so
    // no family is logged.
    EXPECT_TRUE(log.isEmpty());
    // The same three notices as for a good pass: the end is announced even though the flush then
    // throws.
    EXPECT_EQ(syncingAtEachNotice, QList<bool>({true, false, false}));
    EXPECT_FALSE(manager.isSyncing());
    EXPECT_EQ(manager.pendingCount(), 0);

    // Once the file can be opened, the next pass runs.
    QFile::remove(AppPaths::appDataFile(DatabaseService::fileName()));
    // With the junk file gone a new database can be created, and the failed pass has left nothing
    // that holds this one back.
    await(manager.flush());
    EXPECT_EQ(log, kFamilies);
}

TEST_F(SyncManagerTest, PendingCountFollowsTheDatabaseAndIsZeroWhenItCannotCount)
{
    await(LocalCategoryService::instance().init());
    await(LocalCategoryService::instance().addCategory(category("Drinks")));
    await(LocalCategoryService::instance().addCategory(category("Snacks")));
    await(queue().add("supplier", 4));
    SyncManager manager;
    QSignalSpy notices(&manager, &SyncManager::changed);

    await(manager.refreshPendingCount());
    // Two unsynchronised categories and one queued delete make three: waiting deletes count like
    // unsent rows.
    EXPECT_EQ(manager.pendingCount(), 3);
    EXPECT_EQ(notices.count(), 1);

    // The connection must be closed first, so that the next count has to open the file again and
    // meets the junk written below.
    DatabaseService::instance().closeNow();
    {
        QFile junk(AppPaths::appDataFile(DatabaseService::fileName()));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    await(manager.refreshPendingCount());
    // A count that fails gives 0 and does not keep the earlier 3 or throw, and listeners are still
    // told.
    EXPECT_EQ(manager.pendingCount(), 0);
    EXPECT_EQ(notices.count(), 2);
}

TEST_F(SyncManagerTest, AManagerDestroyedDuringAPassEndsItQuietly)
{
    TestGate gate;
    QStringList log;
    // The manager is held by pointer so that it can be destroyed while its first step is still
    // waiting.
    auto manager =
        std::make_unique<SyncManager>(QList<SyncStep>{gated(&log, "products", &gate), recording(&log, "categories")});
    auto pass = manager->flush();
    ASSERT_TRUE(reached(log, "products"));

    // The pass is suspended at this point. Once the gate opens it has to notice that its manager
    // is gone before touching any of its members.
    manager.reset();
    gate.open();
    await(std::move(pass));
    // The waiting step finished, but "categories" did not start, and awaiting the pass threw
    // nothing.
    EXPECT_EQ(log, QStringList({"products"}));
}

} // namespace
