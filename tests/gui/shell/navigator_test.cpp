/*
 * Drives a Navigator over a real QStackedWidget and checks its stack of named screens after each
 * kind of move: push, pop, replace, remove all and go back. The fixture registers the routes with
 * builder functions, so the build count, the route names and the stack widget's pages can be
 * compared after a call. Tests that expect a screen to be gone hold it in a QPointer and run
 * flushDeletes() before looking, because a deferred deletion needs its event delivered first.
 * Failing calls are checked through their false result, an unchanged stack, silent signals and
 * captured log lines.
 */
#include "gui/shell/navigator.h"

#include "support/log_capture.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// A stack with three routes whose screens count how often they are built; each screen holds a
// text field (to show that a screen keeps its state under a pushed one) and a button.
class NavigatorTest : public ::testing::Test
{
protected:
    NavigatorTest()
    {
        stack = std::make_unique<QStackedWidget>();
        QList<Navigator::Route> routes;
        // The lambda copies the name because the list being looped over is gone once the loop
        // ends, while the builders run later, during the tests.
        for (const QString& name : {QStringLiteral("splash"), QStringLiteral("/"), QStringLiteral("/dashboard")})
            routes.append({name, [this, name] { return makeScreen(name); }});
        // A registered route whose builder yields null, so a failed build can be told apart from a
        // name that was never registered.
        routes.append({QStringLiteral("/broken"), [] { return static_cast<QWidget*>(nullptr); }});
        navigator = new Navigator(stack.get(), routes);
        // Shown so that the button clicked in AScreenMayReplaceItselfFromItsOwnButton is on a
        // visible screen.
        stack->resize(400, 300);
        stack->show();
    }

    QWidget* makeScreen(const QString& name)
    {
        // A name met for the first time starts at 0, so the first build leaves 1.
        ++built[name];
        auto* screen = new QWidget;
        screen->setObjectName(name);
        auto* layout = new QVBoxLayout(screen);
        layout->addWidget(new QLineEdit(screen));
        layout->addWidget(new QPushButton(QStringLiteral("Go"), screen));
        return screen;
    }

    // Delivers pending deleteLater() requests at once. The tests run no event loop that would do
    // it, so a QPointer to a removed screen may still be set until this has been called.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<QStackedWidget> stack;
    Navigator* navigator = nullptr;
    std::map<QString, int> built;
};

} // namespace

// The typed text is the proof that the lower screen was kept and not rebuilt: a fresh one from
// makeScreen() would have an empty field.
TEST_F(NavigatorTest, PushShowsTheNewScreenAndKeepsTheOneBelowAsItWas)
{
    ASSERT_TRUE(navigator->pushNamed(QStringLiteral("splash")));
    QPointer<QWidget> splash = navigator->currentScreen();
    splash->findChild<QLineEdit*>()->setText(QStringLiteral("typed"));

    ASSERT_TRUE(navigator->pushNamed(QStringLiteral("/")));
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_EQ(navigator->currentRouteName(), QStringLiteral("/"));
    EXPECT_EQ(stack->currentWidget(), navigator->currentScreen());
    EXPECT_EQ(navigator->stackNames(), QStringList({QStringLiteral("splash"), QStringLiteral("/")}));

    // Deletions are flushed before the checks, so a splash screen wrongly scheduled for deletion
    // would show up as a null pointer.
    ASSERT_TRUE(navigator->pop());
    flushDeletes();
    EXPECT_EQ(navigator->currentScreen(), splash.data());
    EXPECT_EQ(stack->currentWidget(), splash.data());
    EXPECT_EQ(splash->findChild<QLineEdit*>()->text(), QStringLiteral("typed"));
}

TEST_F(NavigatorTest, ReplaceRemovesTheCurrentScreen)
{
    navigator->pushNamed(QStringLiteral("splash"));
    navigator->pushNamed(QStringLiteral("/"));
    QPointer<QWidget> login = navigator->currentScreen();

    // Only the top entry changes: splash, / becomes splash, /dashboard. The stack widget must also
    // drop the old page, so its count stays at 2 and does not grow to 3.
    ASSERT_TRUE(navigator->replaceNamed(QStringLiteral("/dashboard")));
    flushDeletes();
    EXPECT_TRUE(login.isNull());
    EXPECT_EQ(navigator->stackNames(), QStringList({QStringLiteral("splash"), QStringLiteral("/dashboard")}));
    EXPECT_EQ(stack->count(), 2);
}

// With one screen, a replace keeps the depth at 1, and a refused pop() returns false without
// touching the current route.
TEST_F(NavigatorTest, ReplacingTheOnlyScreenLeavesNothingToGoBackTo)
{
    navigator->pushNamed(QStringLiteral("splash"));
    navigator->replaceNamed(QStringLiteral("/"));
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_FALSE(navigator->canPop());
    EXPECT_FALSE(navigator->pop());
    EXPECT_EQ(navigator->currentRouteName(), QStringLiteral("/"));
}

TEST_F(NavigatorTest, PushAfterRemovingAllLeavesOnlyTheNewScreen)
{
    navigator->pushNamed(QStringLiteral("splash"));
    QPointer<QWidget> splash = navigator->currentScreen();
    navigator->pushNamed(QStringLiteral("/dashboard"));
    QPointer<QWidget> dashboard = navigator->currentScreen();

    // Both the current screen and the one hidden under it must go, hence a QPointer to each.
    ASSERT_TRUE(navigator->pushNamedAndRemoveAll(QStringLiteral("/")));
    flushDeletes();
    EXPECT_TRUE(splash.isNull());
    EXPECT_TRUE(dashboard.isNull());
    EXPECT_EQ(navigator->stackNames(), QStringList({QStringLiteral("/")}));
    EXPECT_EQ(stack->count(), 1);
    EXPECT_FALSE(navigator->canPop());
}

// Going to a route that is already open still builds again: two pushes and one replace give three
// builds, while the depth ends at 2 because the replace adds no entry.
TEST_F(NavigatorTest, EveryNavigationBuildsAFreshScreen)
{
    navigator->pushNamed(QStringLiteral("/"));
    // Plain pointers are enough here since they are only compared, never followed. No
    // flushDeletes() runs in between, as memory freed early could be reused and give two screens
    // the same address.
    QWidget* first = navigator->currentScreen();
    navigator->pushNamed(QStringLiteral("/"));
    QWidget* second = navigator->currentScreen();
    navigator->replaceNamed(QStringLiteral("/"));
    QWidget* third = navigator->currentScreen();

    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_EQ(built[QStringLiteral("/")], 3);
    EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(NavigatorTest, AnUnknownRouteChangesNothing)
{
    LogCapture log;
    navigator->pushNamed(QStringLiteral("splash"));
    QWidget* splash = navigator->currentScreen();
    // Created after the splash push, so that a count of 0 speaks for the failing calls alone.
    QSignalSpy changes(navigator, &Navigator::currentChanged);

    EXPECT_FALSE(navigator->hasRoute(QStringLiteral("/nowhere")));
    EXPECT_FALSE(navigator->pushNamed(QStringLiteral("/nowhere")));
    EXPECT_FALSE(navigator->replaceNamed(QStringLiteral("/nowhere")));
    EXPECT_FALSE(navigator->pushNamedAndRemoveAll(QStringLiteral("/nowhere")));
    EXPECT_FALSE(navigator->pushNamed(QStringLiteral("/broken")));

    EXPECT_EQ(navigator->currentScreen(), splash);
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown route: /nowhere")));
    EXPECT_TRUE(log.contains(QStringLiteral("Route built no screen: /broken")));
}

TEST_F(NavigatorTest, ScreensOpenedDirectlyShareTheStack)
{
    navigator->pushNamed(QStringLiteral("/dashboard"));
    auto* settings = new QWidget;
    // Pushed without a name, so the entry reports a default-constructed QString as its route.
    navigator->push(settings);
    EXPECT_EQ(navigator->currentScreen(), settings);
    EXPECT_EQ(navigator->currentRouteName(), QString());

    auto* products = new QWidget;
    // The name is passed along this time and shows up in stackNames(), while the /dashboard entry
    // below, opened by route, stays in place.
    navigator->replace(products, QStringLiteral("products"));
    EXPECT_EQ(navigator->stackNames(), QStringList({QStringLiteral("/dashboard"), QStringLiteral("products")}));
    EXPECT_EQ(stack->currentWidget(), products);
}

// The click handler removes the very screen its button sits on. The button is still in the middle
// of handling the click then, so the screen has to outlive the handler and is expected to be gone
// only after flushDeletes().
TEST_F(NavigatorTest, AScreenMayReplaceItselfFromItsOwnButton)
{
    navigator->pushNamed(QStringLiteral("/"));
    QPointer<QWidget> login = navigator->currentScreen();
    auto* button = login->findChild<QPushButton*>();
    QObject::connect(button, &QPushButton::clicked, button,
                     [button] { Navigator::of(button)->replaceNamed(QStringLiteral("/dashboard")); });

    // The press and release are handled before this returns, so the route can be checked without
    // waiting.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(navigator->currentRouteName(), QStringLiteral("/dashboard"));
    flushDeletes();
    EXPECT_TRUE(login.isNull());
}

// The lookup works from a widget nested in a screen and from the stack itself, and gives null for
// a widget outside any navigator.
TEST_F(NavigatorTest, ScreensFindTheirNavigator)
{
    navigator->pushNamed(QStringLiteral("/"));
    EXPECT_EQ(Navigator::of(navigator->currentScreen()->findChild<QLineEdit*>()), navigator);
    EXPECT_EQ(Navigator::of(stack.get()), navigator);
    QWidget loose;
    EXPECT_EQ(Navigator::of(&loose), nullptr);
}

TEST_F(NavigatorTest, AnnouncesEachNewCurrentRoute)
{
    QSignalSpy changes(navigator, &Navigator::currentChanged);
    navigator->pushNamed(QStringLiteral("splash"));
    navigator->replaceNamed(QStringLiteral("/"));
    navigator->pushNamed(QStringLiteral("/dashboard"));
    navigator->pop();
    // One signal per move: a replace announces only the new route, not a removal as well, and a
    // pop announces the route it uncovers, here / again.
    ASSERT_EQ(changes.count(), 4);
    EXPECT_EQ(changes.at(0).at(0).toString(), QStringLiteral("splash"));
    EXPECT_EQ(changes.at(1).at(0).toString(), QStringLiteral("/"));
    EXPECT_EQ(changes.at(2).at(0).toString(), QStringLiteral("/dashboard"));
    EXPECT_EQ(changes.at(3).at(0).toString(), QStringLiteral("/"));
}

TEST_F(NavigatorTest, GoingBackLeavesOnlyAScreenPushedOnAnother)
{
    const struct
    {
        const char* name;
        std::function<void(Navigator&)> open;
        QStringList stackAfterBack;
    } cases[] = {
        {"pushed", [](Navigator& n) { n.pushNamed(QStringLiteral("/dashboard")); }, {"/"}},
        {"replaced", [](Navigator& n) { n.replaceNamed(QStringLiteral("/dashboard")); }, {"/dashboard"}},
        {"after removing all",
         [](Navigator& n) { n.pushNamedAndRemoveAll(QStringLiteral("/dashboard")); },
         {"/dashboard"}},
        {"replaced on a pushed one",
         [](Navigator& n) {
             n.pushNamed(QStringLiteral("/dashboard"));
             n.replaceNamed(QStringLiteral("splash"));
         },
         {"/", "splash"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings every case back to a single screen, whatever the previous one left behind.
        navigator->pushNamedAndRemoveAll(QStringLiteral("/"));
        EXPECT_FALSE(navigator->canGoBack()) << "the only screen";
        c.open(*navigator);
        // Going back is expected exactly when it shortens the stack. For "pushed" the depth is 2
        // and one name remains, so true; for "replaced on a pushed one" the depth is 2 and two
        // names remain, so false even though a screen lies below.
        const bool expected = c.stackAfterBack.size() < navigator->depth();
        EXPECT_EQ(navigator->canGoBack(), expected);
        EXPECT_EQ(navigator->goBack(), expected);
        flushDeletes();
        EXPECT_EQ(navigator->stackNames(), c.stackAfterBack);
    }
}
