/*
 * Checks when the number of pending changes is recounted: on going from offline to online, on
 * coming back to the foreground, and on direct request. Tests cause these events through the fake
 * connectivity source and hand-sent application state signals, then call settle(), which gives the
 * recounts since the previous call. Recounts are scheduled rather than run on the spot, so a test
 * must settle before reading the count. The manager's recording step shows whether a sync pass was
 * started as well.
 */
#include "core/providers/pending_count_trigger.h"

#include "core/platform/app_paths.h"
#include "core/providers/network_provider.h"
#include "core/services/database/database_service.h"
#include "core/services/local_pending_delete_service.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/recount_counter.h"
#include "core/sync/sync_manager.h"
#include "core/token_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The name is taken by value, so the coroutine holds its own copy. The log is a plain pointer and
// must outlive the task.
QCoro::Task<void> record(QStringList* log, QString name)
{
    log->append(name);
    co_return;
}

QList<SyncStep> recordingStep(QStringList* log)
{
    return {SyncStep{"products", [log] { return record(log, "products"); }}};
}

// A real database with one queued deletion, a network provider over a fake connectivity source,
// and a manager whose one step records that a pass ran (none ever should).
class PendingCountTriggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        await(TokenStore::setToken("tok"));
        await(DatabaseService::instance().database());
        // This one deletion is why a successful recount gives a pending count of 1.
        await(LocalPendingDeleteService::instance().add("product", 7));
        QCoreApplication::processEvents(); // the provider's first check answers
        // The tests need a known online start, as a recount depends on the change from offline to
        // online.
        ASSERT_TRUE(network.isOnline());
    }

    void goOffline() { source.report({"none"}); }
    void goOnline() { source.report({"wifi"}); }
    // Sends the signal alone; QGuiApplication::applicationState() keeps its real value.
    static void applicationBecomes(Qt::ApplicationState state) { Q_EMIT qGuiApp->applicationStateChanged(state); }

    FakeSecretStore secrets;
    FakeConnectivitySource source{{"wifi"}};
    NetworkProvider network;
    // Declared before the manager, whose step keeps a pointer to it: members are destroyed in
    // reverse order, so the list outlives the step.
    QStringList passes;
    SyncManager manager{recordingStep(&passes)};
    RecountCounter recounts{manager};
};

TEST_F(PendingCountTriggerTest, OneRecountAfterTheFrameThatShowsTheDeviceOnlineAgain)
{
    PendingCountTrigger trigger(manager, network);
    EXPECT_EQ(recounts.settle(), 0);

    goOffline();
    EXPECT_FALSE(trigger.lastOnline());
    EXPECT_EQ(recounts.settle(), 0); // going offline schedules nothing

    goOnline();
    EXPECT_TRUE(trigger.lastOnline());
    EXPECT_EQ(recounts.settle(), 1);
    EXPECT_EQ(manager.pendingCount(), 1);

    goOnline(); // repeated online reports without an offline one in between
    goOnline();
    EXPECT_EQ(recounts.settle(), 0);

    // Two offline reports followed by an online one still make a single return, hence one recount.
    goOffline();
    goOffline();
    goOnline();
    EXPECT_EQ(recounts.settle(), 1);
    EXPECT_TRUE(passes.isEmpty());
    EXPECT_FALSE(manager.isSyncing());
}

TEST_F(PendingCountTriggerTest, TheRecountIsScheduledNotRunAtTheReport)
{
    PendingCountTrigger trigger(manager, network);
    goOffline();
    // Watching starts after going offline, so the zero below concerns the online report alone.
    QSignalSpy notices(&manager, &SyncManager::changed);
    goOnline();
    EXPECT_EQ(notices.count(), 0); // nothing happens inside the report itself
    EXPECT_EQ(recounts.settle(), 1);
}

TEST_F(PendingCountTriggerTest, ATriggerMadeWhileOfflineRecountsWhenTheDeviceComesOnline)
{
    // The trigger has to pick up the provider's current state when made. If it assumed online, the
    // report below would look like no change and bring no recount.
    goOffline();
    PendingCountTrigger trigger(manager, network);
    EXPECT_FALSE(trigger.lastOnline());
    EXPECT_EQ(recounts.settle(), 0);
    goOnline();
    EXPECT_EQ(recounts.settle(), 1);
}

TEST_F(PendingCountTriggerTest, EachReturnToTheForegroundRecountsOnce)
{
    // The steps assume an application that has not been active yet; otherwise the first Active
    // signal would not stand for start-up.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        GTEST_SKIP() << "the application was already active";
    PendingCountTrigger trigger(manager, network);

    struct Step
    {
        Qt::ApplicationState state;
        int recounts;
    };
    // Leaving never recounts, and passing through several background states still makes one
    // return: Hidden, Suspended, Active gives 0, 0, 1. A second Active in a row gives 0, as
    // nothing was left in between.
    const std::vector<Step> steps = {
        {Qt::ApplicationActive, 0}, // the first activation: the first frame's recount covers it
        {Qt::ApplicationInactive, 0},  {Qt::ApplicationActive, 1}, {Qt::ApplicationHidden, 0},
        {Qt::ApplicationSuspended, 0}, {Qt::ApplicationActive, 1}, {Qt::ApplicationActive, 0},
    };
    for (const Step& step : steps) {
        applicationBecomes(step.state);
        EXPECT_EQ(recounts.settle(), step.recounts) << int(step.state);
    }
    EXPECT_TRUE(passes.isEmpty());
    EXPECT_FALSE(manager.isSyncing());
}

TEST_F(PendingCountTriggerTest, TheFirstActivationAtStartUpIsNoReturn)
{
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        GTEST_SKIP() << "the application was already active";
    PendingCountTrigger trigger(manager, network);
    applicationBecomes(Qt::ApplicationActive);
    EXPECT_EQ(recounts.settle(), 0);
    applicationBecomes(Qt::ApplicationInactive);
    applicationBecomes(Qt::ApplicationActive);
    EXPECT_EQ(recounts.settle(), 1);
}

TEST_F(PendingCountTriggerTest, RefreshAfterFrameRecountsOnceWhenControlReturns)
{
    PendingCountTrigger trigger(manager, network);
    QSignalSpy notices(&manager, &SyncManager::changed);
    trigger.refreshAfterFrame();
    EXPECT_EQ(notices.count(), 0);
    EXPECT_EQ(recounts.settle(), 1);
    EXPECT_EQ(manager.pendingCount(), 1);
}

TEST_F(PendingCountTriggerTest, NothingHappensOnceTheTriggerOrTheManagerIsGone)
{
    auto trigger = std::make_unique<PendingCountTrigger>(manager, network);
    // Two causes are waiting when the trigger goes, the direct request and the return online, and
    // neither may run afterwards.
    trigger->refreshAfterFrame();
    goOffline();
    goOnline();
    trigger.reset(); // scheduled recounts go with it
    EXPECT_EQ(recounts.settle(), 0);

    auto doomed = std::make_unique<SyncManager>();
    // This trigger outlives its manager, so each call and signal below must cope with the manager
    // being gone. The counter watches the fixture's manager, which must not be recounted in its
    // place.
    PendingCountTrigger orphan(*doomed, network);
    doomed.reset();
    orphan.refreshPendingBadge();
    goOffline();
    goOnline();
    applicationBecomes(Qt::ApplicationInactive);
    applicationBecomes(Qt::ApplicationActive);
    EXPECT_EQ(recounts.settle(), 0);
}

TEST_F(PendingCountTriggerTest, AFailedRecountShowsZero)
{
    PendingCountTrigger trigger(manager, network);
    // Brings the count to 1 first, so the later zero is a real change and not the starting value.
    trigger.refreshPendingBadge();
    EXPECT_EQ(recounts.settle(), 1);
    EXPECT_EQ(manager.pendingCount(), 1);

    // The database is closed before its file is overwritten, so the next recount has to open the
    // junk and fails. It still counts as one recount, but the old count of 1 must not stay on
    // show.
    DatabaseService::instance().closeNow();
    QFile junk(AppPaths::appDataFile(DatabaseService::fileName()));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    trigger.refreshPendingBadge();
    EXPECT_EQ(recounts.settle(), 1);
    EXPECT_EQ(manager.pendingCount(), 0);
}

} // namespace
