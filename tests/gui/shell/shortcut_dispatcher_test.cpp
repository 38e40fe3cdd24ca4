/*
 * Sends real key presses to windows and checks what the shortcuts make of them. A key goes to the
 * focused widget first; what that leaves over reaches the dispatcher, which matches the exact
 * combination, writes a log line and calls a callback held by PosTargets or the Enter handler
 * slot. Here those callbacks belong to a fake point-of-sale screen that writes each call into the
 * fixture's list, which takeCalls() reads and empties. Targets and handler slot are static, shared
 * by all windows and tests, so the fixture clears the slot before and after each test.
 */
#include "gui/shell/main_window.h"
#include "support/test_app_context.h"
#include "gui/shell/shortcut_dispatcher.h"
#include "core/shortcuts/pos_targets.h"
#include "core/shortcuts/shortcut_context_manager.h"
#include "support/log_capture.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The point-of-sale screen with its header and order list, as small widgets that register
// themselves like the real ones and record what the shortcuts ask of them.
class FakePosScreen : public QWidget
{
public:
    // The list is borrowed: it has to outlive the screen, since each callback writes into it.
    explicit FakePosScreen(QStringList* calls, QWidget* parent) : QWidget(parent), m_calls(calls)
    {
        header = new QWidget(this);
        orderList = new QWidget(this);
        search = new QLineEdit(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(header);
        layout->addWidget(search);
        layout->addWidget(orderList);

        // Each registration names the widget it belongs to. The callbacks capture this screen, so
        // they must no longer be reachable once that widget is destroyed; a test below deletes the
        // screen to check it.
        PosTargets::registerScreen(this, {[this] { record("focusSearch"); }});
        PosTargets::registerHeader(header, {[this] { record("calculator"); }, [this] { record("shift"); }});
        PosTargets::registerOrderList(orderList,
                                      {
                                          [this] { record("clearCart"); },
                                          [this] { record("customers"); },
                                          [this] { record("placeOrder"); },
                                          [this] { return cartLines; },
                                          [this](int index) { record(QStringLiteral("remove %1").arg(index)); },
                                          [this](ServiceMode mode) { record("service " + serviceModeName(mode)); },
                                      });
        // Passing the screen as second argument ties the handler to its lifetime: after the screen
        // is deleted, Enter finds no handler.
        ShortcutContextManager::setEnterHandler([this] { record("addFirstProduct"); }, this);
    }

    // The number of lines the order list reports. Backspace and Delete remove the last one,
    // counted from zero, so 2 lines give the call "remove 1".
    int cartLines = 2;
    QWidget* header = nullptr;
    QWidget* orderList = nullptr;
    // A real text field, so the tests can see which keys it keeps for editing.
    QLineEdit* search = nullptr;

private:
    void record(const QString& call) { *m_calls << call; }

    QStringList* m_calls;
};

// A dialog that takes some keys itself, as the calculators do with digits and Backspace.
class KeyTakingDialog : public QDialog
{
public:
    using QDialog::QDialog;
    QStringList taken;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Backspace) {
            taken << "Backspace";
            event->accept();
            return;
        }
        // QDialog handles Escape and Enter itself and ignores keys it has no use for, such as
        // Delete, which lets them travel on to the dispatcher.
        QDialog::keyPressEvent(event);
    }
};

class ShortcutDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to run before the fake screen is built: the screen sets its own handler in its
        // constructor, and clearing afterwards would remove it.
        ShortcutContextManager::clearEnterHandler();
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        // Installed while no screen exists yet, so the dispatcher has to look up its targets when
        // a key arrives, not when it is installed.
        m_dispatcher = ShortcutDispatcher::install(m_window.get());
        m_pos = new FakePosScreen(&m_calls, m_window.get());
        auto* layout = new QVBoxLayout(m_window.get());
        layout->addWidget(m_pos);
        m_window->show();
        // The key presses go through the native window, so it has to be on screen before a test
        // sends any.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // No control has the focus yet, as when the application has just started.
        m_window->setFocus();
    }
    void TearDown() override
    {
        // Deletes the fake screen along with its parent window. The slot is cleared afterwards
        // because a test may have set a handler without an owner, which would otherwise outlive
        // the fixture it captures.
        m_window.reset();
        ShortcutContextManager::clearEnterHandler();
    }

    // A key press as the platform delivers it: to the window, which hands it to its focus.
    static void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // windowHandle() is null until the native window exists, so a window or dialog has to be
        // shown before it is passed here.
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { press(m_window.get(), key, modifiers); }

    // Returns the calls made since the last take and leaves the list empty, so each check sees
    // only its own.
    QStringList takeCalls() { return std::exchange(m_calls, {}); }
    // The lines of this system, without what the platform may write.
    static QStringList shortcutLines(const LogCapture& log)
    {
        QStringList lines;
        for (const QString& line : log.lines()) {
            if (line.startsWith(QStringLiteral("⌨️")) || line.startsWith(QStringLiteral("⚠️")) ||
                line.startsWith(QStringLiteral("❌")))
                lines << line;
        }
        return lines;
    }

    QStringList m_calls;
    std::unique_ptr<QWidget> m_window;
    ShortcutDispatcher* m_dispatcher = nullptr;
    // Owned by the window; a test that deletes it early has to set this to null.
    FakePosScreen* m_pos = nullptr;
};

TEST_F(ShortcutDispatcherTest, EveryBindingActsOnTheLivePointOfSale)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Each row holds a label, the key, its modifiers, the one call expected and the one log line
    // expected. Escape and F1 both clear the cart but log different lines, while F10 and
    // Ctrl+Enter share both call and line.
    const std::tuple<const char*, Qt::Key, Qt::KeyboardModifiers, QString, QString> cases[] = {
        {"Escape", Qt::Key_Escape, {}, "clearCart", "⌨️ [ESC] → Clear All Items"},
        {"F1", Qt::Key_F1, {}, "clearCart", "⌨️ [F1] → New Sale"},
        {"F2", Qt::Key_F2, {}, "customers", "⌨️ [F2] → Select Customer"},
        {"F3", Qt::Key_F3, {}, "focusSearch", "⌨️ [F3] → Focus Search"},
        {"F10", Qt::Key_F10, {}, "placeOrder", "⌨️ [F10 / Ctrl+Enter] → Checkout"},
        {"Ctrl+Enter", Qt::Key_Return, ctrl, "placeOrder", "⌨️ [F10 / Ctrl+Enter] → Checkout"},
        {"Enter", Qt::Key_Return, {}, "addFirstProduct", "⌨️ [Enter] → Confirm / Add Item"},
        {"Backspace", Qt::Key_Backspace, {}, "remove 1", "⌨️ [Backspace] → Remove Last Item"},
        {"Delete", Qt::Key_Delete, {}, "remove 1", "⌨️ [Delete] → Remove Selected Item"},
        {"Ctrl+K", Qt::Key_K, ctrl, "calculator", "⌨️ [Ctrl+K] → Open Calculator"},
        {"Ctrl+S", Qt::Key_S, ctrl, "shift", "⌨️ [Ctrl+S] → Start Shift"},
        {"Ctrl+1", Qt::Key_1, ctrl, "service easyLoad", "⌨️ [Ctrl+1] → Easy Load"},
        {"Ctrl+2", Qt::Key_2, ctrl, "service packageLoad", "⌨️ [Ctrl+2] → Package Load"},
        {"Ctrl+3", Qt::Key_3, ctrl, "service digitalCashIn", "⌨️ [Ctrl+3] → Digital Cash In"},
        {"Ctrl+4", Qt::Key_4, ctrl, "service digitalCashOut", "⌨️ [Ctrl+4] → Digital Cash Out"},
        {"Ctrl+5", Qt::Key_5, ctrl, "service bag", "⌨️ [Ctrl+5] → Bag Service"},
        {"Ctrl+6", Qt::Key_6, ctrl, "service delivery", "⌨️ [Ctrl+6] → Delivery Service"},
        {"Ctrl+7", Qt::Key_7, ctrl, "service installation", "⌨️ [Ctrl+7] → Installation Service"},
        {"Ctrl+8", Qt::Key_8, ctrl, "service repair", "⌨️ [Ctrl+8] → Repair Service"},
    };
    for (const auto& [name, key, modifiers, call, line] : cases) {
        // A fresh capture per row, so lines from earlier rows cannot satisfy or spoil this one.
        LogCapture log;
        press(key, modifiers);
        // Comparing with a list of one also fails when a single key press is handled twice.
        EXPECT_EQ(takeCalls(), QStringList{call}) << name;
        EXPECT_EQ(shortcutLines(log), QStringList{line}) << name;
    }
}

TEST_F(ShortcutDispatcherTest, OnlyExactCombinationsAct)
{
    LogCapture log;
    // Each press is one step away from a binding: a modifier too many, a missing Ctrl, or a digit
    // past Ctrl+8. None may act or even write a log line.
    press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    press(Qt::Key_F2, Qt::ShiftModifier);
    press(Qt::Key_K);
    press(Qt::Key_9, Qt::ControlModifier);
    // The keypad's Enter and digits are not the main keys.
    press(Qt::Key_Enter, Qt::KeypadModifier);
    press(Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(takeCalls().isEmpty());
    EXPECT_TRUE(shortcutLines(log).isEmpty()) << shortcutLines(log).join('\n').toStdString();
}

TEST_F(ShortcutDispatcherTest, ShortcutsActOnlyWhileTheirControlsExist)
{
    // Takes the header, order list and search field with it, so every target registered by the
    // screen is gone at once. The window forgets a deleted child, so TearDown does not delete it
    // again.
    delete m_pos;
    m_pos = nullptr;
    const Qt::Key keys[] = {Qt::Key_Escape, Qt::Key_F1, Qt::Key_F3, Qt::Key_F10, Qt::Key_Backspace, Qt::Key_Delete};
    LogCapture log;
    for (Qt::Key key : keys)
        press(key);
    press(Qt::Key_K, Qt::ControlModifier);
    press(Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(takeCalls().isEmpty());
    // Each still writes its line, though nothing acts.
    EXPECT_EQ(shortcutLines(log).size(), 8);

    // F2 adds a line of its own when the order list is gone.
    press(Qt::Key_F2);
    EXPECT_TRUE(log.contains("⌨️ [F2] → Select Customer"));
    EXPECT_TRUE(log.contains("❌ POS screen not mounted"));

    // The screen took its Enter handler with it.
    press(Qt::Key_Return);
    EXPECT_TRUE(log.contains("⚠️ No Enter handler registered"));
}

TEST_F(ShortcutDispatcherTest, EnterRunsWhateverHandlerTheSlotHolds)
{
    // The slot holds a single handler, so this one replaces the screen's and "addFirstProduct" is
    // not called. It has no owner and stays until it is cleared.
    ShortcutContextManager::setEnterHandler([this] { m_calls << "addService"; });
    press(Qt::Key_Return);
    EXPECT_EQ(takeCalls(), QStringList{"addService"});

    ShortcutContextManager::clearEnterHandler();
    LogCapture log;
    press(Qt::Key_Return);
    EXPECT_TRUE(takeCalls().isEmpty());
    EXPECT_EQ(shortcutLines(log),
              (QStringList{"⌨️ [Enter] → Confirm / Add Item", "⚠️ No Enter handler registered"}));
}

TEST_F(ShortcutDispatcherTest, AFocusedTextFieldKeepsTheKeysItEdits)
{
    m_pos->search->setText("abc");
    m_pos->search->setFocus();
    ASSERT_EQ(m_window->focusWidget(), m_pos->search);
    // With the cursor after "a", Backspace removes "a" and leaves "bc" with the cursor at the
    // start; Delete then removes "b", which leaves "c".
    m_pos->search->setCursorPosition(1);

    press(Qt::Key_Backspace);
    press(Qt::Key_Delete);
    EXPECT_EQ(m_pos->search->text(), "c");
    EXPECT_TRUE(takeCalls().isEmpty());

    // What the field does not take still reaches the map.
    press(Qt::Key_F2);
    press(Qt::Key_Escape);
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(takeCalls(), (QStringList{"customers", "clearCart", "calculator"}));
}

TEST_F(ShortcutDispatcherTest, EnterInATextFieldBothSubmitsAndReachesTheMap)
{
    int submitted = 0;
    QObject::connect(m_pos->search, &QLineEdit::returnPressed, [&] { ++submitted; });
    m_pos->search->setFocus();
    press(Qt::Key_Return);
    // The field emits returnPressed but lets the key travel on, so one press has two effects, each
    // exactly once.
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(takeCalls(), QStringList{"addFirstProduct"});
}

TEST_F(ShortcutDispatcherTest, ShortcutsWorkOverADialogWhichStillClosesOnEscape)
{
    // The window is its parent, which is what brings the dialog under the window's dispatcher. The
    // QPointer lets the test see whether closing also deletes it.
    QPointer<QDialog> dialog = new QDialog(m_window.get());
    auto* amount = new QLineEdit(dialog);
    amount->setText("12");
    // open() returns at once, unlike exec(), so the test can go on sending keys.
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    amount->setFocus();

    press(dialog, Qt::Key_F2);
    press(dialog, Qt::Key_K, Qt::ControlModifier);
    press(dialog, Qt::Key_Backspace);
    // Backspace shortened "12" in the field and did not reach the cart: no "remove 1" appears
    // among the calls checked next.
    EXPECT_EQ(amount->text(), "1");
    EXPECT_EQ(takeCalls(), (QStringList{"customers", "calculator"}));

    press(dialog, Qt::Key_Escape);
    // Escape only hides the dialog, so it still exists and the test deletes it itself.
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(takeCalls().isEmpty()); // the cart stays
    delete dialog;
}

TEST_F(ShortcutDispatcherTest, InADialogEnterPressesItsDefaultButton)
{
    auto* dialog = new QDialog(m_window.get());
    auto* layout = new QVBoxLayout(dialog);
    auto* amount = new QLineEdit(dialog);
    auto* add = new QPushButton(QStringLiteral("Add"), dialog);
    layout->addWidget(amount);
    layout->addWidget(add);
    // QDialog clicks its default button when an Enter press comes up from the field. That uses up
    // the key, so it does not reach the dispatcher.
    add->setDefault(true);
    int added = 0;
    QObject::connect(add, &QPushButton::clicked, [&] { ++added; });
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    amount->setFocus();
    press(dialog, Qt::Key_Return);
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(takeCalls().isEmpty()); // the point of sale's handler stays out of it
    // Ctrl+Enter is not the dialog's: it still checks out.
    press(dialog, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(takeCalls(), QStringList{"placeOrder"});
    delete dialog;
}

TEST_F(ShortcutDispatcherTest, ADialogThatTakesAKeyKeepsIt)
{
    auto* dialog = new KeyTakingDialog(m_window.get());
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Backspace ends in the dialog's own list, while Delete passes through it to the dispatcher.
    // The single "remove 1" therefore comes from Delete.
    press(dialog, Qt::Key_Backspace);
    press(dialog, Qt::Key_Delete);
    EXPECT_EQ(dialog->taken, QStringList{"Backspace"});
    EXPECT_EQ(takeCalls(), QStringList{"remove 1"});
    delete dialog;
}

TEST_F(ShortcutDispatcherTest, AnotherWindowIsNotCovered)
{
    // Has no parent, so it does not belong to the fixture's window, and the dispatcher there must
    // leave its keys alone.
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    press(&other, Qt::Key_F2);
    press(&other, Qt::Key_Escape);
    EXPECT_TRUE(takeCalls().isEmpty());
}

TEST_F(ShortcutDispatcherTest, InstallingTwiceKeepsOneDispatcher)
{
    // A second install returns the dispatcher already there. Two of them would record
    // "focusSearch" twice for the F3 press below.
    EXPECT_EQ(ShortcutDispatcher::install(m_window.get()), m_dispatcher);
    press(Qt::Key_F3);
    EXPECT_EQ(takeCalls(), QStringList{"focusSearch"});
    // A null window is accepted and gives null back.
    EXPECT_EQ(ShortcutDispatcher::install(nullptr), nullptr);
}

TEST_F(ShortcutDispatcherTest, TheApplicationWindowTakesTheDispatcher)
{
    // Declared before the window so that it is destroyed after it, since the window works with its
    // context.
    TestAppContext app;
    MainWindow window(app.context);
    window.resize(1024, 768);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    press(&window, Qt::Key_F10);
    // The main window was given no dispatcher by this test, and the fixture's does not cover other
    // windows, so the call proves that MainWindow installs its own. It reaches the fake order list
    // because the targets are shared and not kept per window.
    EXPECT_EQ(takeCalls(), QStringList{"placeOrder"});
}

} // namespace
