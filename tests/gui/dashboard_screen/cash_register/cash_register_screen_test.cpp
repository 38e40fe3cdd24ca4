/*
 * Stores shifts and orders through the local services, opens the cash register screen by its real
 * route and compares the list, the filter and the figures with what was stored. The screen loads
 * asynchronously and picks the newest shift by itself, so the tests wait for that choice or for a
 * figure before they read labels. Data must be stored before the screen opens. The last two tests
 * cover the cases where nothing can be chosen: no shifts at all, and a user without the right to
 * view.
 */
#include "gui/dashboard_screen/cash_register/cash_register_screen.h"
#include "core/models/order.h"
#include "core/models/permission_modules.h"
#include "core/models/shift_model.h"
#include "core/providers/shift_provider.h"
#include "core/services/local_shift_service.h"
#include "core/services/order_service.h"
#include "gui/shell/route_table.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/list_scaffold.h"
#include "support/await.h"
#include "support/gui/drawer_fixture.h"
#include "support/gui/screenshots.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace drawer_testing;

class CashRegisterScreenTest : public DrawerTest
{
protected:
    // A shift of `name` that started `hoursAgo` hours before now, closed an hour later when asked.
    static qint64 storeShift(qint64 userId, const QString& name, int hoursAgo, bool closed, double cash)
    {
        ShiftModel shift;
        shift.userId = userId;
        shift.userName = name;
        shift.cashInHand = cash;
        shift.startTime = QDateTime::currentDateTime().addSecs(-3600 * hoursAgo);
        // Both stamps are equal, so a newest-first order comes out the same whichever of them it
        // is sorted by.
        shift.createdOn = shift.startTime;
        const qint64 id = await(LocalShiftService::instance().startShift(shift));
        if (closed)
            await(LocalShiftService::instance().closeShift(id, 1, 10));
        return id;
    }

    // Needs at least one stored shift: the wait is for a selection, and without shifts it would
    // run for 10 seconds and fail. Null comes back when the route did not lead to this screen, so
    // callers assert before using it.
    CashRegisterScreen* open(QSize size = kWideWindow)
    {
        openRoute(CashRegisterScreen::routeName(), RouteTable::navigatorRoutes(app.context), size);
        auto* screen = qobject_cast<CashRegisterScreen*>(currentScreen());
        EXPECT_NE(screen, nullptr);
        if (screen) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return screen->selectedShift().has_value(); }, 10000));
        }
        settle();
        return screen;
    }

    // Keeps the order of the list, so comparisons check the sorting as well as the filter.
    static QStringList shownNames(const CashRegisterScreen* screen)
    {
        QStringList names;
        for (const ShiftModel& shift : screen->shownShifts())
            names << shift.userName;
        return names;
    }
};

TEST_F(CashRegisterScreenTest, TheFilterMatchesPartOfTheNameInAnyCaseAndTheStatus)
{
    const qint64 user = signIn();
    storeShift(user, QStringLiteral("sana"), 30, true, 100);
    storeShift(user, QStringLiteral("Bilal"), 20, true, 100);
    storeShift(user, QStringLiteral("Anaya"), 10, false, 100);
    storeShift(user, QStringLiteral("Hanan"), 5, true, 100);
    CashRegisterScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    // Starts 5, 10, 20 and 30 hours ago put Hanan first and sana last, the reverse of the order in
    // which they were stored.
    EXPECT_EQ(shownNames(screen), (QStringList{"Hanan", "Anaya", "Bilal", "sana"}));

    struct Case
    {
        QString query, status;
        QStringList shown;
    };
    // "ANA" is found inside Hanan, Anaya and sana but not in Bilal. Anaya is the one open shift,
    // so Active leaves her alone and Closed leaves the other two.
    const QList<Case> cases = {
        {"ANA", "All", {"Hanan", "Anaya", "sana"}},
        {"ANA", "Closed", {"Hanan", "sana"}},
        {"ANA", "Active", {"Anaya"}},
        {"", "Closed", {"Hanan", "Bilal", "sana"}},
        {"zz", "All", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString() + "/" + c.status.toStdString());
        // The cases share one screen, so each sets both the query and the status; otherwise the
        // previous case would leak into it.
        retype(screen->list()->searchField(), c.query);
        choose(screen->list()->filters().first(), c.status);
        EXPECT_EQ(shownNames(screen), c.shown);
        EXPECT_EQ(screen->list()->state(), c.shown.isEmpty() ? ListScaffold::State::empty : ListScaffold::State::table);
        // The count covers every shift, whatever the filter hides.
        EXPECT_EQ(screen->valueOf(QStringLiteral("card:Total Shifts"))->text(), "4");
    }
    // Relies on the last case, "zz", having left the list empty.
    EXPECT_EQ(screen->list()->emptyLabel()->text(), "No shifts found");
}

TEST_F(CashRegisterScreenTest, TheLatestShiftIsChosenAndItsFiguresComeFromTheOrdersOfItsWindow)
{
    const qint64 user = signIn();
    // A different user id, so the sales stored below for the signed-in user must not count towards
    // this shift.
    storeShift(user + 100, QStringLiteral("Old"), 30, true, 50);
    storeShift(user, QStringLiteral("Noor <b>Ali</b>"), 2, false, 300);
    Order sale;
    sale.userId = user;
    sale.orderNumber = QStringLiteral("CR-1");
    sale.totalAmount = 40;
    sale.paymentMethod = QStringLiteral("Cash");
    // A minute ago lies inside the open shift, which began two hours ago.
    sale.createdOn = QDateTime::currentDateTime().addSecs(-60);
    await(OrderService::instance().addOrder(sale));
    // The same object is reused for the second order, which works because the first addOrder has
    // been awaited before its fields change.
    sale.orderNumber = QStringLiteral("CR-2");
    sale.totalAmount = 15.5;
    sale.paymentMethod = QStringLiteral("Card");
    await(OrderService::instance().addOrder(sale));

    CashRegisterScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->selectedShift()->userName, "Noor <b>Ali</b>");
    // The figures arrive after the shift is chosen, so the first one is waited for before the
    // others are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->valueOf("Cash Sales")->text() == "Rs 40.00"; }));
    QLabel* name = screen->valueOf("Staff Name");
    EXPECT_EQ(name->text(), "Noor <b>Ali</b>");
    // With Qt's default text format a name containing tags would be drawn as bold text; plain
    // format shows what was typed.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(screen->valueOf("Total Sales")->text(), "Rs 55.50");
    EXPECT_EQ(screen->valueOf("Total Orders")->text(), "2");
    EXPECT_EQ(screen->valueOf("Shift End")->text(), "Still Active");
    // Cash in hand plus cash sales: 300 + 40 = 340. The card sale of 15.50 counts in the total
    // sales of 55.50 but not in the drawer.
    EXPECT_EQ(screen->valueOf("Total Cash Amount")->text(), "Rs 340.00");
    // An open shift is measured up to now, so this figure holds for the first minute after the
    // shift was stored.
    EXPECT_EQ(screen->valueOf("Duration")->text(), "2h 0m");
    // The prefix selects the stat card; the same caption without it means the line in the details.
    EXPECT_EQ(screen->valueOf("card:Cash in Hand")->text(), "Rs 300.00");
    EXPECT_TRUE(screen->statCards()->isVisible());

    // The eye button of the older shift shows its figures: its user sold nothing.
    await(screen->selectShift(1));
    EXPECT_EQ(screen->selectedShift()->userName, "Old");
    EXPECT_EQ(screen->valueOf("Cash Sales")->text(), "Rs 0.00");
    EXPECT_EQ(screen->valueOf("Total Orders")->text(), "0");
    // The shift began 30 hours ago and was closed during the set-up, so its end is the moment of
    // the closeShift call.
    EXPECT_EQ(screen->valueOf("Duration")->text(), "30h 0m");
    EXPECT_EQ(screen->eyeOf(0), "view");
    EXPECT_EQ(screen->eyeOf(1), "shown") << "the eye of the shown shift is highlighted";
    EXPECT_EQ(screen->valueOf("card:Total Orders")->text(), "0");

    for (const QSize& size : {kWideWindow, kSmallWindow}) {
        // Reopening gives a new screen that chooses the latest shift again, so the figures return
        // from Old's zero to 40.00. Waiting for that keeps half-loaded values out of the
        // screenshot.
        CashRegisterScreen* shown = open(size);
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown->valueOf("Cash Sales")->text() == "Rs 40.00"; }));
        saveScreenshot(currentScreen(),
                       QStringLiteral("cash_register_screen_%1x%2").arg(size.width()).arg(size.height()));
    }
}

TEST_F(CashRegisterScreenTest, WithoutShiftsTheListIsEmptyAndNothingIsSelected)
{
    signIn();
    // Opened without the fixture's open(), which would wait for a selection that never comes here.
    openRoute(CashRegisterScreen::routeName(), RouteTable::navigatorRoutes(app.context));
    auto* screen = qobject_cast<CashRegisterScreen*>(currentScreen());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->list()->state() == ListScaffold::State::empty; }));
    EXPECT_FALSE(screen->selectedShift().has_value());
    EXPECT_FALSE(screen->statCards()->isVisible());
    // The details panel stays visible with no shift chosen; the stat cards are what disappears.
    EXPECT_TRUE(screen->details()->isVisible());
}

TEST_F(CashRegisterScreenTest, TheRouteIsRefusedWithoutTheViewRight)
{
    // The first flag is the right to view. The other three are granted, so the refusal can come
    // from the missing view right alone.
    signIn(QStringLiteral("staff"), {{QString(permissionModules::cashRegister), false, true, true, true}});
    QList<Navigator::Route> routes = RouteTable::navigatorRoutes(app.context);
    // Gives the navigator a screen to stand on, so that a refused push can be seen to leave the
    // current route unchanged.
    routes << placeholderRoute(QStringLiteral("/start"));
    openRoute(QStringLiteral("/start"), routes);
    EXPECT_FALSE(navigator()->pushNamed(CashRegisterScreen::routeName()));
    EXPECT_EQ(navigator()->currentRouteName(), "/start");
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::warning, "You don't have permission to access this module."}));
}

} // namespace
