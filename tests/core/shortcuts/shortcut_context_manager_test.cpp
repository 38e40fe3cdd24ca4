/*
 * Exercises the single slot that holds what Enter should do. Setting a handler replaces the
 * previous one, triggering runs the current one and leaves it in place, and clearing empties the
 * slot. A handler may be set with an owner, a QObject whose destruction empties the slot only if
 * the handler there is still its own. The slot is static, so each test starts and ends by clearing
 * it.
 */
#include "core/shortcuts/shortcut_context_manager.h"
#include "support/log_capture.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ShortcutContextManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { ShortcutContextManager::clearEnterHandler(); }
    // Handlers here capture locals of the test body by reference. They must not stay in the slot
    // once that body has returned.
    void TearDown() override { ShortcutContextManager::clearEnterHandler(); }
};

constexpr const char* noHandler = "⚠️ No Enter handler registered";

TEST_F(ShortcutContextManagerTest, AnEmptySlotOnlyWritesItsWarning)
{
    LogCapture log;
    EXPECT_FALSE(ShortcutContextManager::hasEnterHandler());
    ShortcutContextManager::triggerEnter();
    EXPECT_EQ(log.lines(), QStringList{noHandler});
}

TEST_F(ShortcutContextManagerTest, TheLatestRegistrationRunsAndStaysAfterwards)
{
    QStringList ran;
    ShortcutContextManager::setEnterHandler([&] { ran << "point of sale"; });
    ShortcutContextManager::triggerEnter();
    ShortcutContextManager::setEnterHandler([&] { ran << "service sale"; });
    // Triggered twice in a row because running a handler must not use it up; the second run adds
    // the third entry.
    ShortcutContextManager::triggerEnter();
    ShortcutContextManager::triggerEnter();
    EXPECT_EQ(ran, (QStringList{"point of sale", "service sale", "service sale"}));

    LogCapture log;
    ShortcutContextManager::clearEnterHandler();
    ShortcutContextManager::triggerEnter();
    // The list keeps its 3 entries, so the trigger after clearing reached no handler and produced
    // only the warning.
    EXPECT_EQ(ran.size(), 3);
    EXPECT_TRUE(log.contains(noHandler));
}

TEST_F(ShortcutContextManagerTest, AnOwnersEndEmptiesTheSlotOnlyWhileItHoldsItsHandler)
{
    int first = 0;
    int second = 0;
    auto older = std::make_unique<QObject>();
    auto newer = std::make_unique<QObject>();

    ShortcutContextManager::setEnterHandler([&] { ++first; }, older.get());
    // Destroying the owner empties the slot by itself, without a call to clear it.
    older.reset();
    EXPECT_FALSE(ShortcutContextManager::hasEnterHandler());

    // A replaced screen that goes after its successor was built leaves the successor's handler.
    older = std::make_unique<QObject>();
    ShortcutContextManager::setEnterHandler([&] { ++first; }, older.get());
    ShortcutContextManager::setEnterHandler([&] { ++second; }, newer.get());
    // At this point the slot belongs to the newer owner, so only the second counter may move.
    older.reset();
    ShortcutContextManager::triggerEnter();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    newer.reset();
    EXPECT_FALSE(ShortcutContextManager::hasEnterHandler());
}

TEST_F(ShortcutContextManagerTest, ClearingForAnOwnerLeavesAnotherOwnersHandler)
{
    QObject screen;
    QObject dialog;
    int screenRuns = 0;
    ShortcutContextManager::setEnterHandler([&] { ++screenRuns; }, &screen);
    // Passing an owner clears only that owner's handler. A null owner matches nothing here either,
    // unlike the call without an argument, which the fixture uses to empty the slot.
    ShortcutContextManager::clearEnterHandler(&dialog);
    ShortcutContextManager::clearEnterHandler(nullptr);
    ShortcutContextManager::triggerEnter();
    EXPECT_EQ(screenRuns, 1);

    ShortcutContextManager::clearEnterHandler(&screen);
    EXPECT_FALSE(ShortcutContextManager::hasEnterHandler());
}

TEST_F(ShortcutContextManagerTest, AHandlerMayEmptyOrRefillTheSlotWhileItRuns)
{
    int runs = 0;
    // The handler removes itself from the slot in the middle of its own run. It must remain valid
    // until it returns, so triggering cannot depend on the stored copy staying in place.
    ShortcutContextManager::setEnterHandler([&] {
        ++runs;
        ShortcutContextManager::clearEnterHandler();
    });
    ShortcutContextManager::triggerEnter();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ShortcutContextManager::hasEnterHandler());

    int refills = 0;
    // The first trigger runs the outer handler, which only puts the inner one in its place; the
    // second runs the inner one. A result of 1 also shows that the replacement is not run within
    // the same trigger.
    ShortcutContextManager::setEnterHandler([&] { ShortcutContextManager::setEnterHandler([&] { ++refills; }); });
    ShortcutContextManager::triggerEnter();
    ShortcutContextManager::triggerEnter();
    EXPECT_EQ(refills, 1);
}

} // namespace
