/*
 * Checks that a SyncTrigger has the pending deletions recounted once after its first frame and
 * once on coming back online, without starting a sync pass, and that it holds its child widget
 * properly. Connectivity reports from the fake source reach the trigger through the
 * NetworkProvider. The outcome is read from the recount counter, the manager and the log its only
 * step writes to.
 */
#include "gui/shell/sync_trigger.h"

#include "core/providers/network_provider.h"
#include "core/providers/pending_count_trigger.h"
#include "core/services/database/database_service.h"
#include "core/services/local_pending_delete_service.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/recount_counter.h"
#include "core/sync/sync_manager.h"
#include "core/token_store.h"

#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Keeps only the pointer, so the log has to outlive the task.
QCoro::Task<void> record(QStringList* log)
{
    log->append(QStringLiteral("pass"));
    co_return;
}

// A real database with two queued deletions; a manager whose step records any pass (none should run).
class SyncTriggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        await(TokenStore::setToken("tok"));
        await(DatabaseService::instance().database());
        await(LocalPendingDeleteService::instance().add("product", 7));
        await(LocalPendingDeleteService::instance().add("customer", 8));
        manager.setSteps({SyncStep{"products", [this] { return record(&passes); }}});
    }

    FakeSecretStore secrets;
    FakeConnectivitySource source{{"wifi"}};
    NetworkProvider network;
    // Declared before the manager and so destroyed after it, because the manager's step writes
    // here.
    QStringList passes;
    SyncManager manager;
    RecountCounter recounts{manager};
};

TEST_F(SyncTriggerTest, TheFirstFrameRecountsOnceAndStartsNoPass)
{
    SyncTrigger trigger(new QLabel(QStringLiteral("screens")), manager, network);
    // Each settle call answers only the recounts since the one before, so the zero here does not
    // hide the later one.
    EXPECT_EQ(recounts.settle(), 0); // nothing before it is shown

    QSignalSpy notices(&manager, &SyncManager::changed);
    trigger.show();
    EXPECT_EQ(notices.count(), 0); // after the frame, not during the show
    EXPECT_EQ(recounts.settle(), 1);
    // The two deletions queued in SetUp, product 7 and customer 8.
    EXPECT_EQ(manager.pendingCount(), 2);
    EXPECT_TRUE(passes.isEmpty());
    EXPECT_FALSE(manager.isSyncing());
}

TEST_F(SyncTriggerTest, ComingBackOnlineRecountsOnce)
{
    SyncTrigger trigger(new QLabel(QStringLiteral("screens")), manager, network);
    trigger.show();
    recounts.settle();

    source.report({"none"});
    EXPECT_EQ(recounts.settle(), 0);
    source.report({"ethernet"});
    EXPECT_EQ(recounts.settle(), 1);
    // From ethernet to wifi the connection was never lost, so nothing is recounted; only the step
    // from "none" to a network counts.
    source.report({"wifi"});
    EXPECT_EQ(recounts.settle(), 0);
    EXPECT_TRUE(passes.isEmpty());
}

TEST_F(SyncTriggerTest, ShowsItsChildUnchangedAndFillsItsPlace)
{
    auto* screens = new QLabel(QStringLiteral("screens"));
    SyncTrigger trigger(screens, manager, network);
    trigger.resize(640, 480);
    trigger.show();
    EXPECT_EQ(trigger.child(), screens);
    EXPECT_EQ(screens->parentWidget(), &trigger);
    EXPECT_TRUE(screens->isVisible());
    EXPECT_EQ(screens->geometry(), trigger.rect());
    EXPECT_EQ(screens->text(), "screens");
    EXPECT_NE(trigger.trigger(), nullptr);
}

TEST_F(SyncTriggerTest, WithoutANavigatorItShowsAnEmptyBoxOfZeroSize)
{
    SyncTrigger trigger(nullptr, manager, network);
    trigger.show();
    // Given no child, the trigger makes one itself, so child() can be used without a null check.
    ASSERT_NE(trigger.child(), nullptr);
    EXPECT_EQ(trigger.child()->size(), QSize(0, 0));
    EXPECT_TRUE(trigger.child()->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(recounts.settle(), 1); // the first frame still recounts
}

} // namespace
