/*
 * Sends toasts through AppNotifier to a real main window and checks how its ToastHost places,
 * sizes, stacks and removes the cards. The host lists a card for each toast and shows them in a
 * separate panel window, which it creates for the first toast and drops after the last. Cards
 * slide in and out, so position checks wait for the cards to settle, and a leaving card stays
 * listed until its slide has ended. The clock and the notifier are shared by the whole process, so
 * the fixture takes the window and the clock down again after each test.
 */
#include "core/app_notifier.h"
#include "gui/shell/main_window.h"
#include "gui/pos/pos_header.h"
#include "gui/shell/header.h"
#include "gui/shell/navigator.h"
#include "gui/shell/toast_card.h"
#include "gui/shell/toast_host.h"
#include "support/gui/screenshots.h"
#include "support/manual_clock.h"
#include "support/test_app_context.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int margin = ToastCard::shadowMargin;

class ToastHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Held still, so a slow run cannot move a repeat out of its three seconds.
        Clock::install(&m_clock);
        m_window = std::make_unique<MainWindow>(m_app.context);
        m_window->resize(1440, 1024);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // The host is found among the window's children and goes with the window, so m_host must
        // not be used after m_window is reset.
        m_host = m_window->findChild<ToastHost*>();
        ASSERT_NE(m_host, nullptr);
    }
    void TearDown() override
    {
        // The window goes first, while the clock it may still read is installed. The clock is then
        // taken out before m_clock is destroyed, so no pointer to it is left behind.
        m_window.reset();
        Clock::install(nullptr);
    }

    QList<ToastCard*> cards() const { return m_host->cards(); }
    // Runs the event loop until the card has slid out and been taken off.
    static bool waitUntilGone(ToastCard* card)
    {
        // The card is deleted once it is out, so it is watched through a QPointer, which turns
        // null; the raw pointer would give no sign.
        QPointer<ToastCard> watched(card);
        return QTest::qWaitFor([&] { return watched.isNull(); }, 3000);
    }
    bool waitUntilSettled() const
    {
        return QTest::qWaitFor(
            [this] {
                // The list is fetched anew on each poll, so a card removed in the meantime is not
                // touched. With no cards the answer is true at once.
                for (ToastCard* card : cards()) {
                    if (card->progress() < 1.0)
                        return false;
                }
                return true;
            },
            3000);
    }
    // The window's top-right corner on the screen.
    QPoint windowTopRight() const { return m_window->mapToGlobal(QPoint(m_window->width(), 0)); }
    // A card's visible rectangle on the screen.
    static QRect onScreen(ToastCard* card)
    {
        return QRect(card->mapToGlobal(card->cardRect().topLeft()), card->cardRect().size());
    }

    ManualClock m_clock;
    TestAppContext m_app;
    std::unique_ptr<MainWindow> m_window;
    ToastHost* m_host = nullptr;
};

TEST_F(ToastHostTest, NoPanelUntilAToastIsShown)
{
    EXPECT_EQ(m_host->panel(), nullptr);
    // The host counts as the overlay from the moment the window exists, before it has anything to
    // show. Without an overlay a toast is not kept, as the last test shows.
    EXPECT_TRUE(AppNotifier::instance().hasOverlay());
}

TEST_F(ToastHostTest, ShowsACardPerToastOldestAtTheTopRight)
{
    AppNotifier::success("Login successful!");
    // The spaces at both ends must be gone from the card's message, as the expected text below has
    // none.
    AppNotifier::error("  Save failed. Please try again.  ");
    AppNotifier::warning("Please fill all fields");
    AppNotifier::info("Syncing");

    struct Expected
    {
        AppNotifType kind;
        const char* title;
        const char* message;
        // Depends on the kind alone: an error stays longest, a success shortest.
        int lifetimeMs;
    };
    const Expected expected[] = {
        {AppNotifType::success, "Success", "Login successful!", 2800},
        {AppNotifType::error, "Error", "Save failed. Please try again.", 4500},
        {AppNotifType::warning, "Warning", "Please fill all fields", 3600},
        {AppNotifType::info, "Info", "Syncing", 3000},
    };
    const auto shown = cards();
    // Stops before the loop, which reads four cards by index.
    ASSERT_EQ(shown.size(), 4);
    ASSERT_TRUE(waitUntilSettled());

    QWidget* panel = m_host->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    int previousBottom = -1;
    for (int i = 0; i < 4; ++i) {
        ToastCard* card = shown[i];
        EXPECT_EQ(card->kind(), expected[i].kind);
        EXPECT_EQ(card->title(), expected[i].title);
        EXPECT_EQ(card->message(), expected[i].message);
        EXPECT_EQ(card->lifetimeMs(), expected[i].lifetimeMs);
        EXPECT_TRUE(card->isLifetimeRunning());
        EXPECT_TRUE(card->isVisible());

        const QRect rect = onScreen(card);
        // right() is the card's last column, while the window's corner is one past its last. With
        // the corner at x = 1440 and the card ending at 1423, 1440 - 1423 - 1 = 16 free columns
        // remain.
        EXPECT_EQ(windowTopRight().x() - rect.right() - 1, ToastHost::edgeMargin) << i;
        // The first card is measured from the top of the window, each later one from the bottom of
        // the card above it.
        if (i == 0)
            EXPECT_EQ(rect.top() - windowTopRight().y(), ToastHost::edgeMargin);
        else
            EXPECT_EQ(rect.top() - previousBottom - 1, ToastHost::gap) << i;
        previousBottom = rect.bottom();
    }
    saveScreenshot(panel, QStringLiteral("toasts"));
}

TEST_F(ToastHostTest, CardsKeepClearOfTheHeaderButtons)
{
    ASSERT_TRUE(m_window->navigator()->replaceNamed(QStringLiteral("/pos-screen")));
    auto* header = m_window->navigator()->currentScreen()->findChild<PosHeader*>();
    ASSERT_NE(header, nullptr);
    // The toasts are sent only once the header is visible, so that the cards are placed with the
    // header there.
    ASSERT_TRUE(QTest::qWaitFor([header] { return header->isVisible(); }, 3000));
    AppNotifier::success("Login successful!");
    AppNotifier::info("Syncing");
    ASSERT_TRUE(waitUntilSettled());

    const QRect bar(header->mapToGlobal(QPoint(0, 0)), header->size());
    for (ToastCard* card : cards()) {
        EXPECT_GT(onScreen(card).top(), bar.bottom());
        EXPECT_EQ(windowTopRight().x() - onScreen(card).right() - 1, ToastHost::edgeMargin);
    }
    // The margin of the first card now counts from the bottom of the header, not from the top of
    // the window as on a screen without one.
    EXPECT_EQ(onScreen(cards().first()).top() - bar.bottom() - 1, ToastHost::edgeMargin);
}

TEST_F(ToastHostTest, CardsAreBetween280And360WideAndLongMessagesWrap)
{
    AppNotifier::info("Ok");
    AppNotifier::info("Saved the receipt settings");
    AppNotifier::error("The server did not answer in time, so the order stays on this computer and will be sent with "
                       "the next synchronisation pass once the connection is back.");
    const auto shown = cards();
    ASSERT_EQ(shown.size(), 3);
    const int shortWidth = shown[0]->cardRect().width();
    // "Ok" needs less than the minimum and is widened to it, while the long message stops at the
    // maximum and has to wrap.
    EXPECT_EQ(shortWidth, ToastCard::minCardWidth);
    EXPECT_GE(shown[1]->cardRect().width(), ToastCard::minCardWidth);
    EXPECT_LE(shown[1]->cardRect().width(), ToastCard::maxCardWidth);
    EXPECT_EQ(shown[2]->cardRect().width(), ToastCard::maxCardWidth);
    // The first card holds a single line, so being more than two line heights taller shows that
    // the long message wrapped instead of being cut.
    EXPECT_GT(shown[2]->height(), shown[0]->height() + 2 * shown[0]->fontMetrics().height());

    // Cards are right-aligned, and the panel takes the mouse only where a card is.
    ASSERT_TRUE(waitUntilSettled());
    QWidget* panel = m_host->panel();
    EXPECT_EQ(onScreen(shown[0]).right(), onScreen(shown[2]).right());
    const QRect narrow = onScreen(shown[0]);
    // Two shadow margins left of the narrow card is past its shadow, yet inside the panel, which
    // the wide card stretches. The mask leaves this point out, so a click there reaches the window
    // beneath.
    const QPoint besideNarrowCard = panel->mapFromGlobal(QPoint(narrow.left() - 2 * margin, narrow.center().y()));
    EXPECT_TRUE(panel->rect().contains(besideNarrowCard));
    EXPECT_FALSE(panel->mask().contains(besideNarrowCard));
    EXPECT_TRUE(panel->mask().contains(panel->mapFromGlobal(onScreen(shown[0]).center())));
    saveScreenshot(panel, QStringLiteral("toasts_wrapped"));
}

TEST_F(ToastHostTest, TheMessageIsShownAsPlainText)
{
    AppNotifier::error("<b>Exception:</b> &amp;");
    ASSERT_EQ(cards().size(), 1);
    auto* label = cards().first()->findChild<QLabel*>(QStringLiteral("toastMessage"));
    ASSERT_NE(label, nullptr);
    // Left to itself, a QLabel guesses whether its text is markup and would show this message in
    // bold with the tags gone.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(ToastHostTest, TheCloseControlSlidesTheCardOutOnceAndThePanelGoes)
{
    AppNotifier::warning("You don't have permission to access this module.");
    ASSERT_EQ(cards().size(), 1);
    ToastCard* card = cards().first();
    QPointer<QWidget> panel = m_host->panel();
    QSignalSpy left(card, &ToastCard::left);
    QSignalSpy changed(&AppNotifier::instance(), &AppNotifier::changed);

    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    // The second click falls while the card is already sliding out and must do nothing, or the
    // counts of changed and left would go beyond 1.
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(card->isLeaving());
    EXPECT_FALSE(card->isLifetimeRunning());
    EXPECT_EQ(changed.count(), 1); // started to leave, once
    ASSERT_TRUE(waitUntilGone(card));
    EXPECT_EQ(left.count(), 1);
    EXPECT_TRUE(AppNotifier::instance().toasts().isEmpty());
    EXPECT_EQ(m_host->panel(), nullptr);
    // The host lets go of its panel at once, but the widget itself is deleted a little later, so
    // this is awaited.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }, 1000));

    // The closed toast is still remembered; another one gets a new panel.
    AppNotifier::warning("You don't have permission to access this module.");
    // The clock stands still, so the same message still counts as a repeat and brings up no panel.
    // The different text below does.
    EXPECT_EQ(m_host->panel(), nullptr);
    AppNotifier::info("Next");
    ASSERT_NE(m_host->panel(), nullptr);
    EXPECT_TRUE(m_host->panel()->isVisible());
    EXPECT_EQ(cards().size(), 1);
}

TEST_F(ToastHostTest, TheEndOfTheLifetimeDismissesTheCard)
{
    AppNotifier::success("Business settings saved");
    ToastCard* card = cards().first();
    auto* lifetime = card->findChild<QTimer*>(QStringLiteral("toastLifetime"));
    ASSERT_NE(lifetime, nullptr);
    EXPECT_TRUE(lifetime->isSingleShot());
    // Restarting the timer replaces its interval; with 0 it fires as soon as the event loop runs.
    lifetime->start(0); // end it now rather than after 2.8 s
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->isLeaving(); }, 1000));
    ASSERT_TRUE(waitUntilGone(card));
    EXPECT_TRUE(cards().isEmpty());
}

TEST_F(ToastHostTest, AFifthToastSlidesTheOldestOutAndFourRemain)
{
    for (int i = 1; i <= 5; ++i)
        AppNotifier::info(QString("Toast %1").arg(i));
    auto shown = cards();
    // The fifth toast pushes out the first, but that card is still listed while it slides, so for
    // the moment there are five.
    ASSERT_EQ(shown.size(), 5);
    EXPECT_TRUE(shown[0]->isLeaving());
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(shown[i]->isLeaving()) << i;

    ASSERT_TRUE(waitUntilGone(shown[0]));
    // Read again, because the first pointer in the old list now points to a deleted card.
    shown = cards();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.first()->message(), "Toast 2");
    EXPECT_EQ(onScreen(shown.first()).top() - windowTopRight().y(), ToastHost::edgeMargin);
}

TEST_F(ToastHostTest, StaysAboveAModalDialogWithoutTakingTheFocus)
{
    QDialog dialog(m_window.get());
    // Shown with show() and not exec(), which would block here; the dialog is still modal and
    // blocks the main window.
    dialog.setModal(true);
    dialog.resize(400, 300);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    AppNotifier::error("Printer not found");
    QWidget* panel = m_host->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    const Qt::WindowFlags flags = panel->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TranslucentBackground));
    // The offscreen platform activates every window it shows, so the focus is checked by what the
    // panel asks of the window system and by nothing in it taking the focus.
    for (QWidget* widget : panel->findChildren<QWidget*>())
        EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << widget->metaObject()->className();
    ASSERT_NE(panel->windowHandle(), nullptr);
    // A window system keeps a transient window above its parent. Tied to the main window instead,
    // the panel could end up behind the dialog.
    EXPECT_EQ(panel->windowHandle()->transientParent(), dialog.windowHandle());

    // Its close control works through the window system, which blocks what lies under the dialog.
    ASSERT_TRUE(waitUntilSettled());
    ToastCard* card = cards().first();
    // Taken from the button to the screen and back into the panel, because the click below goes to
    // the panel's window and needs a position in it.
    const QPoint close = panel->mapFromGlobal(card->closeButton()->mapToGlobal(card->closeButton()->rect().center()));
    QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, close);
    EXPECT_TRUE(card->isLeaving());

    // Keeps the panel in use while the first card slides out, so that there is still one to check
    // after the dialog has closed.
    AppNotifier::info("Still here");
    dialog.close();
    ASSERT_NE(m_host->panel(), nullptr);
    // The panel must go back to the main window, since its parent until now was the dialog's
    // window.
    EXPECT_EQ(m_host->panel()->windowHandle()->transientParent(), m_window->windowHandle());
}

TEST_F(ToastHostTest, ADialogOpenedOverTheToastsTakesThemAlong)
{
    AppNotifier::info("Synced");
    QWidget* panel = m_host->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowHandle()->transientParent(), m_window->windowHandle());

    QDialog dialog(m_window.get());
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The panel is the one from before the dialog: it is moved to a new parent and not created
    // again, so the toasts already on it stay.
    EXPECT_EQ(panel->windowHandle()->transientParent(), dialog.windowHandle());
}

TEST_F(ToastHostTest, FollowsTheWindow)
{
    AppNotifier::success("Saved");
    ASSERT_TRUE(waitUntilSettled());
    m_window->resize(1000, 700);
    QCoreApplication::processEvents();
    QWidget* panel = m_host->panel();
    const QRect rect = onScreen(cards().first());
    EXPECT_EQ(windowTopRight().x() - rect.right() - 1, ToastHost::edgeMargin);
    // The panel itself sits flush with the window's right edge; the margin checked above lies
    // inside it.
    EXPECT_EQ(panel->geometry().right() + 1, windowTopRight().x());

    m_window->hide();
    // The panel is a window of its own, so it has to be hidden and shown again along with the main
    // window.
    EXPECT_FALSE(panel->isVisible());
    m_window->show();
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(ToastHostTest, ClosingTheWindowDropsItsToasts)
{
    AppNotifier::error("Offline");
    AppNotifier::info("Later");
    // Destroys the host as well, with two toasts still up. The reset in TearDown then finds an
    // empty pointer and does nothing.
    m_window.reset();
    EXPECT_TRUE(AppNotifier::instance().toasts().isEmpty());
    EXPECT_FALSE(AppNotifier::instance().hasOverlay());
    // With no overlay left the toast is dropped, so it cannot turn up in the window of a later
    // test.
    AppNotifier::info("Nobody to show it");
    EXPECT_TRUE(AppNotifier::instance().toasts().isEmpty());
}

} // namespace
