/*
 * Checks how shortcut callbacks find the controls they act on. A fake point of sale registers its
 * screen, header and order list as three separate targets, each tied to a QObject, and the
 * callbacks from PosTargets look those targets up when pressed. The fake writes each request into
 * one list, so the tests compare what arrived and in which order. Targets disappear when their
 * QObject is destroyed or unregistered, and the tests cover that for one control, for all three,
 * and for a control that was already replaced. Enter is the exception: it goes to the handler slot
 * of ShortcutContextManager instead of a target.
 */
#include "core/shortcuts/pos_targets.h"
#include "core/shortcuts/shortcut_context_manager.h"
#include "support/log_capture.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

using I = ShortcutIntent;

// Stand-ins for the point-of-sale screen, header and order list: each records what the shortcuts
// asked of it.
struct FakePos
{
    // Declared before the three QObjects, so it is destroyed after them: the registrations tied to
    // those objects end while the list their callbacks write to still exists.
    QStringList calls;
    int cartLines = 3;
    // Held by pointer so that a test can end one control's life early with reset() while the rest
    // of the fake stays alive.
    std::unique_ptr<QObject> screen = std::make_unique<QObject>();
    std::unique_ptr<QObject> header = std::make_unique<QObject>();
    std::unique_ptr<QObject> orderList = std::make_unique<QObject>();

    // The callbacks capture this, so a FakePos must stay at the same address once it has
    // registered. They are given by position, so for the header the calculator comes first and the
    // shift second.
    void registerAll()
    {
        PosTargets::registerScreen(screen.get(), {[this] { calls << "focusSearch"; }});
        PosTargets::registerHeader(header.get(), {[this] { calls << "calculator"; }, [this] { calls << "shift"; }});
        PosTargets::registerOrderList(orderList.get(),
                                      {
                                          [this] { calls << "clearCart"; },
                                          [this] { calls << "customers"; },
                                          [this] { calls << "placeOrder"; },
                                          [this] { return cartLines; },
                                          [this](int index) { calls << QStringLiteral("removeItem %1").arg(index); },
                                          [this](ServiceMode mode) { calls << "service " + serviceModeName(mode); },
                                      });
    }
};

class PosTargetsTest : public ::testing::Test
{
protected:
    // The Enter handler is static state shared by all tests in the process. Clearing it on both
    // sides keeps an earlier handler out of this test, and keeps one that refers to this test's
    // locals from being run later.
    void SetUp() override { ShortcutContextManager::clearEnterHandler(); }
    void TearDown() override { ShortcutContextManager::clearEnterHandler(); }

    // at() throws if the intent has no callback, so a missing entry fails the test instead of
    // passing as a press without effect.
    void press(ShortcutIntent intent) { m_callbacks.at(intent)(); }

    // Fetched while the fixture is built, before a test registers its fake. That the presses still
    // reach the fake shows that targets are resolved at press time and not when the map is made.
    AppActions::Callbacks m_callbacks = PosTargets::shortcutCallbacks();
};

TEST_F(PosTargetsTest, EachShortcutReachesItsControl)
{
    FakePos pos;
    pos.registerAll();
    // Holds 17 of the 18 intents; confirm is left out because it does not go through a target. New
    // sale and clear cart expect the same call, and both removal keys expect index 2, the last of
    // the fake's 3 lines.
    const std::pair<ShortcutIntent, QString> cases[] = {
        {I::ClearCartIntent, "clearCart"},
        {I::NewSaleIntent, "clearCart"},
        {I::SelectCustomerIntent, "customers"},
        {I::SearchIntent, "focusSearch"},
        {I::CheckoutIntent, "placeOrder"},
        {I::RemoveLastItemIntent, "removeItem 2"},
        {I::DeleteItemIntent, "removeItem 2"},
        {I::OpenCalculatorIntent, "calculator"},
        {I::StartShiftIntent, "shift"},
        {I::EasyLoadIntent, "service easyLoad"},
        {I::PackageLoadIntent, "service packageLoad"},
        {I::DigitalCashInIntent, "service digitalCashIn"},
        {I::DigitalCashOutIntent, "service digitalCashOut"},
        {I::BagServiceIntent, "service bag"},
        {I::DeliveryServiceIntent, "service delivery"},
        {I::InstallationServiceIntent, "service installation"},
        {I::RepairServiceIntent, "service repair"},
    };
    EXPECT_EQ(m_callbacks.size(), 18u);
    for (const auto& [intent, expected] : cases) {
        // Each press is compared with the whole list, so leftovers from the previous row would
        // make it fail.
        pos.calls.clear();
        press(intent);
        EXPECT_EQ(pos.calls, QStringList{expected}) << shortcutIntentName(intent).toStdString();
    }
}

TEST_F(PosTargetsTest, WithoutThePointOfSaleNothingActsAndF2SaysSo)
{
    FakePos pos;
    pos.registerAll();
    // Destroying the objects is enough; no unregister() call is made, yet all three lookups must
    // then come back empty.
    pos.screen.reset();
    pos.header.reset();
    pos.orderList.reset();
    EXPECT_FALSE(PosTargets::screen());
    EXPECT_FALSE(PosTargets::header());
    EXPECT_FALSE(PosTargets::orderList());

    LogCapture log;
    for (ShortcutIntent intent : allShortcutIntents()) {
        // Confirm would add its own warning about the empty Enter slot and spoil the exact log
        // comparison below.
        if (intent != I::ConfirmIntent)
            press(intent);
    }
    EXPECT_TRUE(pos.calls.isEmpty()) << pos.calls.join(", ").toStdString();
    // Seventeen presses leave a single line, so a missing target is silent except for the one
    // shortcut that reports it.
    EXPECT_EQ(log.lines(), QStringList{"❌ POS screen not mounted"});
}

TEST_F(PosTargetsTest, EachControlCountsOnlyForItsOwnShortcuts)
{
    FakePos pos;
    pos.registerAll();
    // Only the order list goes away. Search still works through the screen and the calculator
    // through the header, while clear cart and checkout find no target, so two of the four presses
    // leave a record.
    pos.orderList.reset();
    for (ShortcutIntent intent : {I::SearchIntent, I::ClearCartIntent, I::OpenCalculatorIntent, I::CheckoutIntent})
        press(intent);
    EXPECT_EQ(pos.calls, (QStringList{"focusSearch", "calculator"}));
}

TEST_F(PosTargetsTest, BackspaceAndDeleteTakeTheLastLineAndLeaveAnEmptyCart)
{
    FakePos pos;
    pos.registerAll();
    // The index passed on is the line count minus one: 5 lines give index 4 and 1 line gives 0.
    // With 0 lines the result would be -1, so no removal may be requested at all.
    const std::tuple<int, ShortcutIntent, QStringList> cases[] = {
        {5, I::RemoveLastItemIntent, {"removeItem 4"}},
        {1, I::DeleteItemIntent, {"removeItem 0"}},
        {0, I::RemoveLastItemIntent, {}},
        {0, I::DeleteItemIntent, {}},
    };
    for (const auto& [lines, intent, expected] : cases) {
        pos.calls.clear();
        // Changed after registration, which works because the count is asked for through a
        // callback at each press.
        pos.cartLines = lines;
        press(intent);
        EXPECT_EQ(pos.calls, expected) << lines;
    }
}

TEST_F(PosTargetsTest, ANewerControlSurvivesTheEndOfTheOneItReplaced)
{
    FakePos first;
    first.registerAll();
    FakePos second;
    second.registerAll();
    // By now the second fake holds the targets. The end of the first one's objects must not clear
    // them, as happens when an old screen is destroyed after its successor was built.
    first.screen.reset();
    first.orderList.reset();
    press(I::SearchIntent);
    press(I::SelectCustomerIntent);
    EXPECT_TRUE(first.calls.isEmpty());
    EXPECT_EQ(second.calls, (QStringList{"focusSearch", "customers"}));
}

TEST_F(PosTargetsTest, UnregisterForgetsOnlyThatControl)
{
    FakePos pos;
    pos.registerAll();
    QObject stranger;
    // Neither an object that was never registered nor a null pointer may disturb the existing
    // targets.
    PosTargets::unregister(&stranger);
    PosTargets::unregister(nullptr);
    EXPECT_TRUE(PosTargets::screen());
    PosTargets::unregister(pos.header.get());
    EXPECT_FALSE(PosTargets::header());
    EXPECT_TRUE(PosTargets::screen());
    EXPECT_TRUE(PosTargets::orderList());
}

TEST_F(PosTargetsTest, EnterRunsTheSlotWhateverIsShown)
{
    int added = 0;
    // No fake point of sale is registered in this test, so the later count of 1 shows that Enter
    // depends on the slot alone.
    press(I::ConfirmIntent); // empty slot: only the warning
    ShortcutContextManager::setEnterHandler([&] { ++added; });
    press(I::ConfirmIntent);
    EXPECT_EQ(added, 1);
}

} // namespace
