/*
 * Checks that the navigator asks a route's view check before it opens the route, and that the
 * catalogue ties its routes to the right permission module. The first test uses a small navigator
 * with a hand-made check whose answer and call count it controls. The second takes the real routes
 * and signs in staff, admin, owner and finally nobody, changing the permission rows in between. A
 * refusal has to leave the screen stack as it was, show a warning and destroy a screen that was
 * already built.
 */
#include "core/models/permission_modules.h"
#include "core/providers/order_history_model.h"
#include "gui/dashboard_screen/orders/order_history_screen.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_catalogue.h"
#include "gui/shell/route_table.h"
#include "support/gui/shell_session.h"

#include <QPointer>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The object name tells apart screens that are opened under the same route name. The widget has no
// parent, so whoever receives it has to take it over.
QWidget* namedScreen(const QString& name)
{
    auto* screen = new QWidget;
    screen->setObjectName(name);
    return screen;
}

} // namespace

TEST(Navigator, ARefusedRouteKeepsTheCurrentScreenWhicheverWayItIsAsked)
{
    QStackedWidget stack;
    bool allowed = false;
    int asked = 0;
    // The optional third part of a route is its check; "/start" has none and opens freely. The
    // check captures by reference, so setting allowed later changes the answer of the route
    // already registered.
    auto* navigator = new Navigator(&stack, {{QStringLiteral("/start"), [] { return namedScreen("/start"); }},
                                             {QStringLiteral("/guarded"), [] { return namedScreen("/guarded"); },
                                              [&] {
                                                  ++asked;
                                                  return allowed;
                                              }}});
    ASSERT_TRUE(navigator->pushNamed(QStringLiteral("/start")));
    QWidget* start = navigator->currentScreen();

    // Pairs each way of opening a route with a name for the failure trace, so all five go through
    // the same checks.
    struct Way
    {
        const char* name;
        std::function<bool()> ask;
    };
    const std::vector<Way> ways = {
        {"pushNamed", [&] { return navigator->pushNamed(QStringLiteral("/guarded")); }},
        {"replaceNamed", [&] { return navigator->replaceNamed(QStringLiteral("/guarded")); }},
        {"pushNamedAndRemoveAll", [&] { return navigator->pushNamedAndRemoveAll(QStringLiteral("/guarded")); }},
        {"push", [&] { return navigator->push(namedScreen("direct"), QStringLiteral("/guarded")); }},
        {"replace", [&] { return navigator->replace(namedScreen("direct"), QStringLiteral("/guarded")); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const int before = asked;
        EXPECT_FALSE(way.ask());
        // Exactly one question per attempt: a skipped check would leave the count unchanged, and a
        // repeated one could warn the user twice.
        EXPECT_EQ(asked, before + 1);
        // The same pointer as before, which for the replacing calls means that the old screen was
        // not removed before the check had answered.
        EXPECT_EQ(navigator->currentScreen(), start);
        EXPECT_EQ(navigator->stackNames(), QStringList{QStringLiteral("/start")});
    }
    // A screen pushed directly under an unchecked name is not asked about.
    EXPECT_TRUE(navigator->push(namedScreen("form"), QStringLiteral("/form")));
    // Goes back to "/start" so that the steps below begin from the same stack.
    EXPECT_TRUE(navigator->pop());

    allowed = true;
    EXPECT_TRUE(navigator->pushNamed(QStringLiteral("/guarded")));
    EXPECT_EQ(navigator->currentRouteName(), QStringLiteral("/guarded"));
    EXPECT_TRUE(navigator->push(namedScreen("direct"), QStringLiteral("/guarded")));
    // The name "direct" shows that the navigator used the widget it was given. The route's own
    // builder would have made one named "/guarded".
    EXPECT_EQ(navigator->currentScreen()->objectName(), QStringLiteral("direct"));
}

TEST(RouteCatalogue, CatalogueRoutesAskTheViewRightOfTheirModuleWhenTheyOpen)
{
    ShellSession session;
    const auto [owner, admin, staff] = session.addTeam();
    using namespace permissionModules;
    // Routes may share a module, as the two category routes and the two sales routes do. The order
    // matters at the end: "/orderHistoryScreen" has to stay last, because the admin loop leaves
    // the last route open and the test then waits for that screen.
    const std::vector<std::pair<QString, QString>> guarded = {
        {QStringLiteral("/product-screen"), products},    {QStringLiteral("/createProductScreen"), products},
        {QStringLiteral("/categoryScreen"), category},    {QStringLiteral("/printBarcodeScreen"), barcode},
        {QStringLiteral("/lowStocksScreen"), lowStocks},  {QStringLiteral("/cashRegisterScreen"), cashRegister},
        {QStringLiteral("/posCategoryScreen"), category}, {QStringLiteral("/customersScreen"), customers},
        {QStringLiteral("/suppliersScreen"), suppliers},  {QStringLiteral("/purchaseListScreen"), purchases},
        {QStringLiteral("/salesDashboardScreen"), sales}, {QStringLiteral("/orderHistoryScreen"), sales},
    };
    for (const auto& [route, module] : guarded) {
        const RouteCatalogue::Screen* screen = RouteCatalogue::find(route);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->module, module);
        EXPECT_TRUE(screen->checkedOnOpen) << route.toStdString();
    }
    // The sign-in lands on these whatever the rows say; the menu and header still ask for them.
    EXPECT_FALSE(RouteCatalogue::find(QStringLiteral("/dashboard-screen"))->checkedOnOpen);
    EXPECT_FALSE(RouteCatalogue::find(QStringLiteral("/pos-screen"))->checkedOnOpen);

    QStackedWidget stack;
    stack.resize(1440, 1024);
    auto* navigator = new Navigator(&stack, RouteTable::navigatorRoutes(session.app.context));
    for (const auto& [route, module] : guarded)
        ShellSession::grant(staff, module, false);
    session.signIn(staff);

    for (const auto& [route, module] : guarded) {
        SCOPED_TRACE(route.toStdString());
        navigator->push(namedScreen("start"), QStringLiteral("/start"));
        QWidget* start = navigator->currentScreen();
        // Each round pushes another start screen and leaves it there, so the depth grows from
        // round to round and has to be compared with a value read in the same round.
        const int depth = navigator->depth();

        session.nextMoment();
        // The warning text is the same for every route, so only a greater key proves that this
        // attempt showed a toast of its own.
        const qint64 toastBefore = ShellSession::lastToastKey();
        EXPECT_FALSE(navigator->pushNamed(route));
        EXPECT_EQ(navigator->currentScreen(), start);
        EXPECT_GT(ShellSession::lastToastKey(), toastBefore);
        EXPECT_EQ(ShellSession::lastToast(), ShellSession::warning("You don't have permission to access this module."));

        // A screen built by a screen and pushed directly (the edit form) is refused the same way.
        session.nextMoment();
        // The test does not delete this widget: on refusal the navigator has to do it, or the
        // screen would leak. The QPointer shows whether that happened.
        QPointer<QWidget> direct = namedScreen("direct");
        EXPECT_FALSE(navigator->push(direct, route));
        EXPECT_EQ(navigator->currentScreen(), start);
        EXPECT_EQ(navigator->depth(), depth);
        // Runs deferred deletions now, since the loop never returns to an event loop that would do
        // it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(direct.isNull());
    }

    // Another user, whose rows grant the view.
    for (const auto& [route, module] : guarded)
        ShellSession::grant(admin, module, true);
    // The logout is awaited so that the staff session has ended before the next user signs in.
    await(session.users().logout());
    session.signIn(admin);
    for (const auto& [route, module] : guarded) {
        SCOPED_TRACE(route.toStdString());
        const qint64 toastBefore = ShellSession::lastToastKey();
        EXPECT_TRUE(navigator->replaceNamed(route));
        EXPECT_EQ(navigator->currentRouteName(), route);
        // An unchanged key means that an allowed route opens without any toast.
        EXPECT_EQ(ShellSession::lastToastKey(), toastBefore);
    }
    // The last one, the sales history, loads; its reads end before the test does.
    auto* history = qobject_cast<OrderHistoryScreen*>(navigator->currentScreen());
    ASSERT_NE(history, nullptr);
    // qWaitFor keeps the event loop running while it polls, and gives up after 30 seconds.
    EXPECT_TRUE(
        QTest::qWaitFor([history] { return !history->model().isLoading() && !history->model().isIndexing(); }, 30000));

    // The owner needs no rows.
    await(session.users().logout());
    session.signIn(owner);
    EXPECT_TRUE(navigator->replaceNamed(QStringLiteral("/categoryScreen")));
    // Nobody signed in: refused.
    await(session.users().logout());
    EXPECT_FALSE(navigator->replaceNamed(QStringLiteral("/product-screen")));
    // Still the screen the owner opened, so the refused replacement did not touch it.
    EXPECT_EQ(navigator->currentRouteName(), QStringLiteral("/categoryScreen"));
}
