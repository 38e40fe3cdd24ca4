/*
 * Checks three layers of the keyboard shortcuts separately: how a key press becomes an intent,
 * which bindings exist, and what running an intent's action does. The first test pushes synthetic
 * key events through the same steps a lookup needs, event to combination to map entry, and
 * compares the outcome with a table of expected intents. The second looks at the binding map as a
 * whole, and the last two build the action map with and without callbacks and read the log to see
 * what each action wrote. A new shortcut therefore touches several places here: the key table, the
 * log line table and the fixed counts.
 */
#include "core/shortcuts/app_actions.h"
#include "core/shortcuts/app_shortcuts.h"
#include "support/log_capture.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

using I = ShortcutIntent;

// One row of the key table. The name serves only as the failure message, so it should identify the
// row without the key code.
struct PressCase
{
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<ShortcutIntent> intent; // none: the press does nothing
};

// What a key press asks for: the exact combination looked up in the binding table.
std::optional<ShortcutIntent> intentOf(int key, Qt::KeyboardModifiers modifiers)
{
    // The event lives on the stack and is never posted to an event loop, so the lookup is tested
    // without a window or a focused widget.
    const QKeyEvent press(QEvent::KeyPress, key, modifiers);
    const auto combination = KeyCombination::fromKeyEvent(press);
    // Some presses form no combination at all; they give the same empty result as a combination
    // that is simply not bound.
    if (!combination)
        return std::nullopt;
    // The map is kept in one local so that find() and end() below refer to the same container.
    // Calling getShortcuts() once for each could compare iterators of two different maps.
    const AppShortcuts::Map shortcuts = AppShortcuts::getShortcuts();
    const auto found = shortcuts.find(*combination);
    if (found == shortcuts.end())
        return std::nullopt;
    // The intent is copied into the returned optional, so the result stays valid after the local
    // map is destroyed.
    return found->second;
}

// The table pairs each of the 19 bindings with near misses that differ by one modifier or by a
// neighbouring key. F10 alone gives checkout, for example, while Ctrl+F10 must give nothing, which
// would fail if the lookup ignored extra modifiers.
TEST(AppShortcutsTest, ExactCombinationsSelectTheirIntents)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Qt reports keypad digits with the same key code as the main row, so Ctrl with keypad 1
    // differs from Ctrl+1 by this flag alone. Enter is different: the keypad key has its own code,
    // Key_Enter, against Key_Return for the main one.
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const PressCase cases[] = {
        {"Escape", Qt::Key_Escape, none, I::ClearCartIntent},
        {"F1", Qt::Key_F1, none, I::NewSaleIntent},
        {"F2", Qt::Key_F2, none, I::SelectCustomerIntent},
        {"F3", Qt::Key_F3, none, I::SearchIntent},
        {"F10", Qt::Key_F10, none, I::CheckoutIntent},
        {"Enter", Qt::Key_Return, none, I::ConfirmIntent},
        {"Ctrl+Enter", Qt::Key_Return, ctrl, I::CheckoutIntent},
        {"Backspace", Qt::Key_Backspace, none, I::RemoveLastItemIntent},
        {"Delete", Qt::Key_Delete, none, I::DeleteItemIntent},
        {"Ctrl+K", Qt::Key_K, ctrl, I::OpenCalculatorIntent},
        {"Ctrl+S", Qt::Key_S, ctrl, I::StartShiftIntent},
        {"Ctrl+1", Qt::Key_1, ctrl, I::EasyLoadIntent},
        {"Ctrl+2", Qt::Key_2, ctrl, I::PackageLoadIntent},
        {"Ctrl+3", Qt::Key_3, ctrl, I::DigitalCashInIntent},
        {"Ctrl+4", Qt::Key_4, ctrl, I::DigitalCashOutIntent},
        {"Ctrl+5", Qt::Key_5, ctrl, I::BagServiceIntent},
        {"Ctrl+6", Qt::Key_6, ctrl, I::DeliveryServiceIntent},
        {"Ctrl+7", Qt::Key_7, ctrl, I::InstallationServiceIntent},
        {"Ctrl+8", Qt::Key_8, ctrl, I::RepairServiceIntent},
        // Exactly these keys and no other.
        {"Ctrl+Shift+K", Qt::Key_K, ctrl | Qt::ShiftModifier, std::nullopt},
        {"Ctrl+Alt+S", Qt::Key_S, ctrl | Qt::AltModifier, std::nullopt},
        {"Meta+S", Qt::Key_S, Qt::MetaModifier, std::nullopt},
        {"K alone", Qt::Key_K, none, std::nullopt},
        {"Shift+F1", Qt::Key_F1, Qt::ShiftModifier, std::nullopt},
        {"Alt+F2", Qt::Key_F2, Qt::AltModifier, std::nullopt},
        {"Ctrl+F10", Qt::Key_F10, ctrl, std::nullopt},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, std::nullopt},
        {"Ctrl+Shift+Enter", Qt::Key_Return, ctrl | Qt::ShiftModifier, std::nullopt},
        {"Ctrl+Escape", Qt::Key_Escape, ctrl, std::nullopt},
        {"Ctrl+9", Qt::Key_9, ctrl, std::nullopt},
        {"Ctrl+0", Qt::Key_0, ctrl, std::nullopt},
        {"1 alone", Qt::Key_1, none, std::nullopt},
        {"Control pressed alone", Qt::Key_Control, ctrl, std::nullopt},
        // Only the main Enter key and the main row's digits count.
        {"keypad Enter", Qt::Key_Enter, keypad, std::nullopt},
        {"Ctrl + keypad Enter", Qt::Key_Enter, ctrl | keypad, std::nullopt},
        {"Ctrl + keypad 1", Qt::Key_1, ctrl | keypad, std::nullopt},
        {"Ctrl + keypad 8", Qt::Key_8, ctrl | keypad, std::nullopt},
        // The keypad's Delete is still Delete.
        {"keypad Delete", Qt::Key_Delete, keypad, I::DeleteItemIntent},
    };
    // Expected and actual are both optionals, so a row with no intent passes only when the lookup
    // came back empty. EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
    for (const PressCase& c : cases)
        EXPECT_EQ(intentOf(c.key, c.modifiers), c.intent) << c.name;
}

// Duplicates collapse in the set, so 19 bindings leaving 18 distinct intents means exactly one
// intent has two key combinations. Adding a binding changes the first count, and changes the
// second only if its intent was not bound before.
TEST(AppShortcutsTest, NineteenBindingsReachEveryIntent)
{
    const AppShortcuts::Map shortcuts = AppShortcuts::getShortcuts();
    EXPECT_EQ(shortcuts.size(), 19u);
    std::set<ShortcutIntent> reached;
    for (const auto& [combination, intent] : shortcuts)
        reached.insert(intent);
    EXPECT_EQ(reached.size(), 18u);
    // Names the pair behind the difference of one: F10 and Ctrl+Enter both lead to checkout. at()
    // throws for a missing key, so losing either binding fails the test as well.
    EXPECT_EQ(shortcuts.at(KeyCombination::single(Qt::Key_F10)),
              shortcuts.at(KeyCombination::withControl(Qt::Key_Return)));
}

// Each intent is listed once, including checkout, whose single line names both of its key
// combinations. The texts are compared whole, so a change of wording or symbol in an action has to
// be repeated here.
TEST(AppShortcutsTest, EveryActionWritesItsConsoleLine)
{
    const std::pair<ShortcutIntent, const char*> lines[] = {
        {I::ClearCartIntent, "⌨️ [ESC] → Clear All Items"},
        {I::NewSaleIntent, "⌨️ [F1] → New Sale"},
        {I::SelectCustomerIntent, "⌨️ [F2] → Select Customer"},
        {I::SearchIntent, "⌨️ [F3] → Focus Search"},
        {I::CheckoutIntent, "⌨️ [F10 / Ctrl+Enter] → Checkout"},
        {I::ConfirmIntent, "⌨️ [Enter] → Confirm / Add Item"},
        {I::RemoveLastItemIntent, "⌨️ [Backspace] → Remove Last Item"},
        {I::DeleteItemIntent, "⌨️ [Delete] → Remove Selected Item"},
        {I::OpenCalculatorIntent, "⌨️ [Ctrl+K] → Open Calculator"},
        {I::StartShiftIntent, "⌨️ [Ctrl+S] → Start Shift"},
        {I::EasyLoadIntent, "⌨️ [Ctrl+1] → Easy Load"},
        {I::PackageLoadIntent, "⌨️ [Ctrl+2] → Package Load"},
        {I::DigitalCashInIntent, "⌨️ [Ctrl+3] → Digital Cash In"},
        {I::DigitalCashOutIntent, "⌨️ [Ctrl+4] → Digital Cash Out"},
        {I::BagServiceIntent, "⌨️ [Ctrl+5] → Bag Service"},
        {I::DeliveryServiceIntent, "⌨️ [Ctrl+6] → Delivery Service"},
        {I::InstallationServiceIntent, "⌨️ [Ctrl+7] → Installation Service"},
        {I::RepairServiceIntent, "⌨️ [Ctrl+8] → Repair Service"},
    };
    // No callbacks are passed, yet an action is expected for each of the 18 intents, and each must
    // be enabled. An action is therefore usable for its log line alone.
    const AppActions::Map actions = AppActions::build({});
    EXPECT_EQ(actions.size(), 18u);
    for (const auto& [intent, line] : lines) {
        const ShortcutAction& action = actions.at(intent);
        EXPECT_TRUE(action.isEnabled()) << line;
        // A new capture for each row keeps the lines of earlier actions out of the comparison,
        // which demands exactly one line per invoke().
        LogCapture log;
        action.invoke();
        EXPECT_EQ(log.lines(), QStringList{QString::fromUtf8(line)}) << shortcutIntentName(intent).toStdString();
    }
}

// The order matters to a reader of the log: the line naming the shortcut must come before whatever
// its callback writes. The test proves it by looking at the log from inside the callback.
TEST(AppShortcutsTest, AnActionWritesItsLineBeforeItCallsItsCallback)
{
    LogCapture log;
    QStringList seenByCallback;
    int calls = 0;
    const AppActions::Map actions = AppActions::build({
        {I::OpenCalculatorIntent,
         [&] {
             ++calls;
             // Takes a copy of the log as it stands during the callback. Reading the log only
             // after invoke() would show the same line whichever of the two steps came first.
             seenByCallback = log.lines();
         }},
    });
    actions.at(I::OpenCalculatorIntent).invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenByCallback, QStringList{"⌨️ [Ctrl+K] → Open Calculator"});
    // Other intents were given no callback: they only write their line.
    actions.at(I::StartShiftIntent).invoke();
    // Still 1 after the second action, so a callback is tied to its own intent and does not run
    // for others.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.contains("⌨️ [Ctrl+S] → Start Shift"));
}

} // namespace
