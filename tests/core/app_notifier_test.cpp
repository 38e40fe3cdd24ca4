/*
 * Checks the notifier's list of toasts on a clock the tests move by hand: how each kind looks,
 * when a repeat is suppressed, how long a message is remembered and how toasts leave. The notifier
 * is a single instance shared by the tests, so the fixture attaches its own clock and overlay
 * before each test and takes them away after it. Messages go in through the public entry points,
 * and the key of the last toast tells whether one was added.
 */
#include "core/app_notifier.h"
#include "support/manual_clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Picks the entry point by kind, so that tests can loop over the kinds or keep them in tables.
void showAs(AppNotifType kind, const QString& message)
{
    switch (kind) {
    case AppNotifType::success:
        AppNotifier::success(message);
        return;
    case AppNotifType::error:
        AppNotifier::error(message);
        return;
    case AppNotifType::warning:
        AppNotifier::warning(message);
        return;
    case AppNotifType::info:
        AppNotifier::info(message);
        return;
    }
}

const QList<AppNotifType> allKinds = {AppNotifType::success, AppNotifType::error, AppNotifType::warning,
                                      AppNotifType::info};

// A plain QObject is enough as an overlay, so the tests need no window.
class AppNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::install(&m_clock);
        notifier().attachOverlay(&m_overlay);
    }
    void TearDown() override
    {
        // The notifier outlives the fixture, so neither the overlay nor the clock may stay
        // registered once these members are destroyed.
        notifier().detachOverlay(&m_overlay);
        Clock::install(nullptr);
    }

    static AppNotifier& notifier() { return AppNotifier::instance(); }
    static qint64 lastKey()
    {
        // 0 stands for an empty list, so the first toast counts as new when its key is anything
        // else.
        const auto toasts = notifier().toasts();
        return toasts.isEmpty() ? 0 : toasts.last().key;
    }
    // Shows through the kind's entry point; true when a new toast joined the list.
    static bool show(AppNotifType kind, const QString& message)
    {
        // Relies on a new toast going to the end of the list with its own key; a suppressed
        // message leaves the last key as it was.
        const qint64 before = lastKey();
        showAs(kind, message);
        return lastKey() != before;
    }
    // Ends a toast as its card does: it starts to leave, and is removed once it has slid out.
    static void endToast(qint64 key)
    {
        notifier().dismiss(key);
        notifier().remove(key);
    }

    ManualClock m_clock;
    QObject m_overlay;
};

TEST_F(AppNotifierTest, EachKindHasItsIndexTitleColourAndLifetime)
{
    struct Case
    {
        AppNotifType kind;
        int index;
        const char* title;
        QRgb colour;
        int lifetimeMs;
    };
    // Written out rather than read from the notifier, so a reordered enum or a changed colour
    // fails here. SyncNotice::show indexes its table of functions by this same order.
    const Case cases[] = {
        {AppNotifType::success, 0, "Success", 0xFF00C853, 2800},
        {AppNotifType::error, 1, "Error", 0xFFEF4444, 4500},
        {AppNotifType::warning, 2, "Warning", 0xFFFFB74D, 3600},
        {AppNotifType::info, 3, "Info", 0xFF00ACC1, 3000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.kind), c.index);
        EXPECT_EQ(AppNotifier::title(c.kind), QString::fromLatin1(c.title));
        EXPECT_EQ(AppNotifier::colour(c.kind).rgba(), c.colour) << c.title;
        EXPECT_EQ(AppNotifier::lifetimeMs(c.kind), c.lifetimeMs) << c.title;
        EXPECT_EQ(AppNotifier::identity(c.kind, "Saved"), QString::number(c.index) + "|Saved");
    }
}

TEST_F(AppNotifierTest, EveryEntryPointAddsATrimmedToastOfItsKind)
{
    for (AppNotifType kind : allKinds) {
        // The same text is shown four times without being suppressed, because each time the kind
        // differs. The assertion ends the test on failure, before last() could be called on an
        // empty list.
        ASSERT_TRUE(show(kind, "  \tSettings saved \n"));
        const auto toast = notifier().toasts().last();
        EXPECT_EQ(toast.kind, kind);
        EXPECT_EQ(toast.message, "Settings saved");
        EXPECT_FALSE(toast.dismissing);
    }
    EXPECT_EQ(notifier().toasts().size(), 4);
}

TEST_F(AppNotifierTest, BlankMessagesShowNothingAndLeaveNoMemory)
{
    // Counts the signal as well: a blank message must not even announce a change.
    QSignalSpy spy(&notifier(), &AppNotifier::changed);
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t\n ")})
        AppNotifier::error(blank);
    EXPECT_TRUE(notifier().toasts().isEmpty());
    EXPECT_EQ(notifier().recentCount(), 0);
    EXPECT_EQ(spy.count(), 0);
}

// The window ends just before three seconds: a repeat after 2999 ms is suppressed, one after 3000
// ms is shown. In the first timeline the toast at 0 hides the one at 2000; the one at 4000 is 4 s
// after the last shown, so it appears and in turn hides the one at 6000.
TEST_F(AppNotifierTest, RepeatsOfTheSameKindAndTextWithinThreeSecondsAreSuppressed)
{
    struct Step
    {
        qint64 atMs;
        AppNotifType kind;
        const char* message;
        bool shown;
    };
    // Each timeline starts 61 s after the previous one, so no memory carries over.
    const std::vector<std::pair<const char*, std::vector<Step>>> timelines = {
        {"every two seconds",
         {{0, AppNotifType::warning, "Low stock", true},
          {2000, AppNotifType::warning, "Low stock", false},
          {4000, AppNotifType::warning, "Low stock", true},
          {6000, AppNotifType::warning, "Low stock", false},
          {8000, AppNotifType::warning, "Low stock", true}}},
        {"exactly three seconds later",
         {{0, AppNotifType::info, "Synced", true},
          {2999, AppNotifType::info, "Synced", false},
          {3000, AppNotifType::info, "Synced", true}}},
        {"spaces around the same text",
         {{0, AppNotifType::success, "Saved", true}, {10, AppNotifType::success, "  Saved  ", false}}},
        {"same text, other kinds",
         {{0, AppNotifType::success, "Done", true},
          {0, AppNotifType::error, "Done", true},
          {0, AppNotifType::warning, "Done", true},
          {0, AppNotifType::info, "Done", true},
          {1, AppNotifType::error, "Done", false}}},
        {"other text, same kind",
         {{0, AppNotifType::error, "Save failed", true}, {0, AppNotifType::error, "Save failed!", true}}},
        {"same moment", {{0, AppNotifType::error, "Offline", true}, {0, AppNotifType::error, "Offline", false}}},
    };
    for (const auto& [name, steps] : timelines) {
        m_clock.advanceMs(61000);
        // Steps are offsets from this moment, not from the step before, so 4000 means 4 s into the
        // timeline.
        const QDateTime start = m_clock.now();
        for (const Step& step : steps) {
            m_clock.set(start.addMSecs(step.atMs));
            EXPECT_EQ(show(step.kind, QString::fromLatin1(step.message)), step.shown)
                << name << " at " << step.atMs << " ms";
        }
    }
}

// If a suppressed repeat restarted the window, a message sent every two seconds would appear once
// and then stay hidden for as long as it kept coming.
TEST_F(AppNotifierTest, ASuppressedRepeatKeepsTheFirstTime)
{
    EXPECT_TRUE(show(AppNotifType::info, "Syncing"));
    m_clock.advanceMs(2000);
    EXPECT_FALSE(show(AppNotifType::info, "Syncing"));
    m_clock.advanceMs(1000); // 3 s after the first showing, 1 s after the suppressed one
    EXPECT_TRUE(show(AppNotifType::info, "Syncing"));
}

// Suppression goes by the remembered time, not by what is on screen, so closing a toast does not
// let its repeat through.
TEST_F(AppNotifierTest, AToastClosedAtOnceIsStillRemembered)
{
    ASSERT_TRUE(show(AppNotifType::error, "Login failed"));
    endToast(lastKey());
    EXPECT_TRUE(notifier().toasts().isEmpty());
    m_clock.advanceMs(500);
    EXPECT_FALSE(show(AppNotifType::error, "Login failed"));
}

// An hour back gives the remembered toast a negative age. That is less than three seconds too, but
// must not count as a repeat, or the message would stay hidden until the clock had caught up.
TEST_F(AppNotifierTest, AClockSetBackDoesNotSuppress)
{
    ASSERT_TRUE(show(AppNotifType::info, "Welcome"));
    m_clock.advanceMs(-3600 * 1000);
    EXPECT_TRUE(show(AppNotifType::info, "Welcome"));
}

// At 60000 ms "a" and "b" are just young enough to stay. At 60001 ms they are due, yet the
// suppressed "c" leaves the count at 3; showing "d" then drops both and keeps "c", which is 1 ms
// old.
TEST_F(AppNotifierTest, ShowingForgetsToastsOlderThanAMinuteButASuppressedRepeatDoesNot)
{
    show(AppNotifType::info, "a");
    show(AppNotifType::info, "b");
    m_clock.advanceMs(60000);
    show(AppNotifType::info, "c"); // exactly 60 s old entries stay
    EXPECT_EQ(notifier().recentCount(), 3);

    m_clock.advanceMs(1);
    EXPECT_FALSE(show(AppNotifType::info, "c")); // suppressed: nothing pruned
    EXPECT_EQ(notifier().recentCount(), 3);

    EXPECT_TRUE(show(AppNotifType::info, "d"));
    EXPECT_EQ(notifier().recentCount(), 2); // "c" and "d"
}

// Going over four only marks the oldest as dismissing. It stays in the list, which therefore holds
// five, until remove is called for it.
TEST_F(AppNotifierTest, AFifthToastStartsTheOldestsExitAndFourRemainWhenItHasGone)
{
    for (int i = 1; i <= 5; ++i)
        show(AppNotifType::info, QString("Toast %1").arg(i));
    auto toasts = notifier().toasts();
    ASSERT_EQ(toasts.size(), 5);
    EXPECT_TRUE(toasts[0].dismissing);
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(toasts[i].dismissing) << i;

    notifier().remove(toasts[0].key);
    toasts = notifier().toasts();
    ASSERT_EQ(toasts.size(), 4);
    EXPECT_EQ(toasts.first().message, "Toast 2");
    EXPECT_EQ(toasts.last().message, "Toast 5");
}

// One exit at a time is enough: with six in the list and the first already leaving, the second is
// not marked as well.
TEST_F(AppNotifierTest, ASixthToastDuringTheOldestsExitEndsNoOther)
{
    for (int i = 1; i <= 6; ++i)
        show(AppNotifType::success, QString("Toast %1").arg(i));
    auto toasts = notifier().toasts();
    ASSERT_EQ(toasts.size(), 6);
    EXPECT_TRUE(toasts[0].dismissing);
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(toasts[i].dismissing) << i;

    notifier().remove(toasts[0].key);
    // Five are left, one over four, but a removal starts no exit; that waits for the next toast
    // shown.
    ASSERT_EQ(notifier().toasts().size(), 5);
    EXPECT_FALSE(notifier().toasts().first().dismissing);

    show(AppNotifType::success, "Toast 7"); // a further toast ends the oldest left
    toasts = notifier().toasts();
    ASSERT_EQ(toasts.size(), 6);
    EXPECT_EQ(toasts[0].message, "Toast 2");
    EXPECT_TRUE(toasts[0].dismissing);
    EXPECT_FALSE(toasts[1].dismissing);
}

TEST_F(AppNotifierTest, DismissingTwiceEndsOnceAndUnknownKeysAreIgnored)
{
    show(AppNotifType::error, "Printer offline");
    const qint64 key = lastKey();
    QSignalSpy spy(&notifier(), &AppNotifier::changed);

    notifier().dismiss(key);
    notifier().dismiss(key);
    // The second dismiss finds the toast already leaving and announces nothing.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(notifier().toasts().first().dismissing);

    // No toast has been given a key this far ahead, so both calls must leave the list and the
    // count alone.
    notifier().dismiss(key + 100);
    notifier().remove(key + 100);
    EXPECT_EQ(spy.count(), 1);

    notifier().remove(key);
    notifier().remove(key);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(notifier().toasts().isEmpty());
}

TEST_F(AppNotifierTest, WithoutAnOverlayNothingIsShownOrRemembered)
{
    notifier().detachOverlay(&m_overlay);
    AppNotifier::warning("Not shown");
    EXPECT_TRUE(notifier().toasts().isEmpty());
    EXPECT_EQ(notifier().recentCount(), 0);

    notifier().attachOverlay(&m_overlay);
    // The clock has not moved, so this would be suppressed had the call without an overlay been
    // remembered.
    EXPECT_TRUE(show(AppNotifType::warning, "Not shown"));
}

TEST_F(AppNotifierTest, LosingTheOverlayDropsTheToastsOnScreen)
{
    {
        // Ends with the inner block and is never detached by hand: its destruction alone must make
        // the notifier drop the toasts.
        QObject window;
        // Takes the place of the fixture's overlay, so from here on m_overlay is not the attached
        // one, neither in the detach below nor in TearDown.
        notifier().attachOverlay(&window);
        show(AppNotifType::info, "One");
        show(AppNotifType::info, "Two");
        QSignalSpy spy(&notifier(), &AppNotifier::changed);
        notifier().detachOverlay(&m_overlay); // not the attached one: nothing happens
        EXPECT_EQ(notifier().toasts().size(), 2);
        EXPECT_EQ(spy.count(), 0);
    }
    EXPECT_FALSE(notifier().hasOverlay());
    EXPECT_TRUE(notifier().toasts().isEmpty());
}

} // namespace
