/*
 * Checks that the route catalogue, the route table and the navigator's list agree on which routes
 * exist, and that every route builds the right kind of screen. The lists are compared by name and
 * order, then each builder is run and the class of its widget is compared with an expected one.
 * The tests that read the table or open the window make a TestAppContext first and pass its
 * context on, so it has to outlive the screens made from it. The remaining tests cover the start
 * of the main window and the placeholder screen with its two slots.
 */
#include "gui/shell/route_table.h"

#include "gui/dashboard_screen/products/category_screen.h"

#include "gui/shell/main_window.h"
#include "support/test_app_context.h"
#include "gui/shell/placeholder_screen.h"
#include "gui/shell/route_catalogue.h"
#include "support/gui/screenshots.h"
#include "gui/theme/scaler.h"
#include "gui/theme/style_sheet.h"

#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Keeps the order and any repeated name, so comparing two results also catches a moved or doubled
// route.
QStringList namesOf(const QList<Navigator::Route>& routes)
{
    QStringList names;
    for (const Navigator::Route& route : routes)
        names << route.name;
    return names;
}

} // namespace

TEST(RouteTable, HoldsTheThirtyFiveNamedRoutesInOrder)
{
    // The lists are compared element by element, so a new route has to be added here at its exact
    // position. The totals of 36 in the tests below, which are these 35 and "splash", then change
    // as well.
    const QStringList expected = {
        "/",
        "/remoteRegisterScreen",
        "/forgot-password",
        "/verify-code",
        "/reset-password",
        "/dashboard-screen",
        "/pos-screen",
        "/posCategoryScreen",
        "/product-screen",
        "/createProductScreen",
        "/categoryScreen",
        "/lowStocksScreen",
        "/printBarcodeScreen",
        "/customersScreen",
        "/employeesScreen",
        "/addEmployeeScreen",
        "/suppliersScreen",
        "/purchaseListScreen",
        "/userScreen",
        "/addUserScreen",
        "/cashRegisterScreen",
        "/salesDashboardScreen",
        "/orderHistoryScreen",
        "/settingsScreen",
        "/mobileLoadScreen",
        "/reportsHubScreen",
        "/reportBuilderScreen",
        "/salesReportScreen",
        "/inventoryReportScreen",
        "/purchaseReportScreen",
        "/invoiceReportScreen",
        "/supplierReportScreen",
        "/profitLossReportScreen",
        "/customersReportScreen",
        "/dailySalesReportScreen",
    };
    TestAppContext app;
    EXPECT_EQ(namesOf(RouteTable::getRoutes(app.context)), expected);
}

TEST(RouteCatalogue, HoldsOneEntryPerRouteThatTheTableFollows)
{
    TestAppContext app;
    const QList<RouteCatalogue::Screen>& screens = RouteCatalogue::screens();
    // A set drops repeats: if two entries shared one route, it would end up one smaller than the
    // list and the size check after the loop would fail.
    QSet<QString> routes;
    for (const RouteCatalogue::Screen& screen : screens) {
        SCOPED_TRACE(screen.route.toStdString());
        routes.insert(screen.route);
        EXPECT_FALSE(screen.title.isEmpty());
        EXPECT_TRUE(bool(screen.build));
        // Compares addresses, not contents. find() has to return the entry inside the very list
        // that screens() refers to; a pointer to an equal copy would fail, and so would the second
        // of two entries with the same route.
        EXPECT_EQ(RouteCatalogue::find(screen.route), &screen);
        // An entry of the side menu names the module whose right it asks, "Mobile Load" excepted.
        if (!screen.menuIcon.isEmpty() && screen.menuLabel != QStringLiteral("Mobile Load")) {
            EXPECT_FALSE(screen.module.isEmpty());
        }
    }
    EXPECT_EQ(routes.size(), screens.size());
    // The splash route is known to the navigator but is no catalogue entry, so find() gives null
    // for it just as for an unknown name. Callers have to expect null.
    EXPECT_EQ(RouteCatalogue::find(QStringLiteral("splash")), nullptr);
    EXPECT_EQ(RouteCatalogue::find(QStringLiteral("/nowhere")), nullptr);
    EXPECT_EQ(namesOf(RouteTable::getRoutes(app.context)).size(), screens.size());
}

TEST(RouteTable, TheNavigatorKnowsSplashFirstAndThirtySixNamesInAll)
{
    TestAppContext app;
    const QStringList names = namesOf(RouteTable::navigatorRoutes(app.context));
    // Has to stop the test on a mismatch, because first() on an empty list is not allowed.
    ASSERT_EQ(names.size(), 36);
    EXPECT_EQ(names.first(), QStringLiteral("splash"));
    // Building a set leaves one of each name, so 36 here means that none of the 36 names repeats.
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), 36);
    // mid(1) skips "splash"; what is left must be the table's 35 names in the same order.
    EXPECT_EQ(names.mid(1), namesOf(RouteTable::getRoutes(app.context)));
}

TEST(RouteTable, EveryRouteBuildsAFreshTitledScreen)
{
    TestAppContext app; // the management screens' side menu and header read the shared holders
    // Routes whose screens exist; the others still show a placeholder titled like the screen.
    const std::map<QString, const char*> builtScreens = {
        {QStringLiteral("splash"), "SplashScreen"},
        {QStringLiteral("/"), "LoginScreen"},
        {QStringLiteral("/remoteRegisterScreen"), "RemoteRegisterScreen"},
        {QStringLiteral("/forgot-password"), "ForgotPasswordScreen"},
        {QStringLiteral("/verify-code"), "OTPVerificationScreen"},
        {QStringLiteral("/reset-password"), "ResetPasswordScreen"},
        {QStringLiteral("/dashboard-screen"), "DashboardScreen"},
        {QStringLiteral("/settingsScreen"), "SettingsScreen"},
        {QStringLiteral("/product-screen"), "ProductsScreen"},
        {QStringLiteral("/createProductScreen"), "CreateProductScreen"},
        {QStringLiteral("/salesDashboardScreen"), "SalesDashboardScreen"},
        {QStringLiteral("/orderHistoryScreen"), "OrderHistoryScreen"},
        {QStringLiteral("/cashRegisterScreen"), "CashRegisterScreen"},
        {QStringLiteral("/posCategoryScreen"), "CategoryScreen"},
        {QStringLiteral("/categoryScreen"), "CategoryScreen"},
        {QStringLiteral("/lowStocksScreen"), "LowStocksScreen"},
        {QStringLiteral("/printBarcodeScreen"), "PrintBarcodeScreen"},
        {QStringLiteral("/userScreen"), "UserScreen"},
        {QStringLiteral("/addUserScreen"), "AddUserScreen"},
        {QStringLiteral("/employeesScreen"), "EmployeesScreen"},
        {QStringLiteral("/addEmployeeScreen"), "AddEmployeeScreen"},
        {QStringLiteral("/customersScreen"), "CustomersScreen"},
        {QStringLiteral("/suppliersScreen"), "SuppliersScreen"},
        {QStringLiteral("/purchaseListScreen"), "PurchaseListScreen"},
        {QStringLiteral("/mobileLoadScreen"), "MobileLoadScreen"},
        {QStringLiteral("/reportsHubScreen"), "ReportsHubScreen"},
        {QStringLiteral("/reportBuilderScreen"), "ReportBuilderScreen"},
        {QStringLiteral("/pos-screen"), "PosScreen"},
        {QStringLiteral("/salesReportScreen"), "ReportScreen"},
        {QStringLiteral("/dailySalesReportScreen"), "ReportScreen"},
        {QStringLiteral("/inventoryReportScreen"), "ReportScreen"},
        {QStringLiteral("/invoiceReportScreen"), "ReportScreen"},
        {QStringLiteral("/profitLossReportScreen"), "ReportScreen"},
        {QStringLiteral("/purchaseReportScreen"), "ReportScreen"},
        {QStringLiteral("/supplierReportScreen"), "ReportScreen"},
        {QStringLiteral("/customersReportScreen"), "ReportScreen"},
    };
    for (const Navigator::Route& route : RouteTable::navigatorRoutes(app.context)) {
        SCOPED_TRACE(route.name.toStdString());
        // The builder hands over a widget without an owner, so the unique_ptr deletes it at the
        // end of each round.
        std::unique_ptr<QWidget> first(route.build());
        // Both screens are alive at the same time, so different addresses prove two separate
        // objects. Had the first been deleted before the second was built, the second could have
        // reused its address.
        std::unique_ptr<QWidget> second(route.build());
        // Guards the metaObject() call below, which would crash on null. A failure here ends the
        // whole test, so the routes after it are not tried.
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first.get(), second.get());
        if (const auto built = builtScreens.find(route.name); built != builtScreens.cend()) {
            // STREQ compares the characters; a plain EXPECT_EQ on two C strings would compare
            // pointers. className() names the object's own class, so a subclass of the expected
            // screen fails too.
            EXPECT_STREQ(first->metaObject()->className(), built->second);
            continue;
        }
        const auto* placeholder = qobject_cast<PlaceholderScreen*>(first.get());
        ASSERT_NE(placeholder, nullptr);
        EXPECT_FALSE(placeholder->title().isEmpty());
        EXPECT_EQ(placeholder->routeName(), route.name);
    }
}

TEST(RouteTable, BothCategoryRoutesOpenTheCategoryScreen)
{
    TestAppContext app;
    std::map<QString, Navigator::Builder> builders;
    for (const Navigator::Route& route : RouteTable::navigatorRoutes(app.context))
        builders[route.name] = route.build;
    // at() throws when the route is missing, which fails the test, whereas operator[] would
    // quietly add an empty builder and then call it.
    std::unique_ptr<QWidget> viaPosScreen(builders.at(QStringLiteral("/posCategoryScreen"))());
    std::unique_ptr<QWidget> viaMenuScreen(builders.at(QStringLiteral("/categoryScreen"))());
    EXPECT_NE(qobject_cast<CategoryScreen*>(viaPosScreen.get()), nullptr);
    EXPECT_NE(qobject_cast<CategoryScreen*>(viaMenuScreen.get()), nullptr);
}

TEST(RouteTable, TheWindowStartsWithTheSplashRouteAlone)
{
    TestAppContext app;
    MainWindow window(app.context);
    ASSERT_NE(window.navigator(), nullptr);
    // Constructing the window is enough to open the first route: it is neither shown nor given
    // time in an event loop here.
    EXPECT_EQ(window.navigator()->stackNames(), QStringList({QStringLiteral("splash")}));
    EXPECT_FALSE(window.navigator()->canPop());
    // The navigator knows all 36 names from the start, although only one screen has been opened.
    EXPECT_EQ(window.navigator()->routeNames().size(), 36);
}

TEST(PlaceholderScreen, ShowsItsTitleAndKeepsSlotsForTheSideMenuAndHeader)
{
    PlaceholderScreen screen(QStringLiteral("Low Stocks"), QStringLiteral("/lowStocksScreen"));
    // The labels are found by object name and used without a null check, so renaming either one in
    // the screen crashes this test instead of failing it.
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("placeholderTitle"))->text(), QStringLiteral("Low Stocks"));
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("placeholderRoute"))->text(),
              QStringLiteral("/lowStocksScreen"));
    ASSERT_NE(screen.sideMenuSlot(), nullptr);
    ASSERT_NE(screen.headerSlot(), nullptr);
    EXPECT_EQ(screen.sideMenuSlot()->objectName(), QStringLiteral("sideMenuSlot"));
    EXPECT_EQ(screen.headerSlot()->objectName(), QStringLiteral("headerSlot"));

    screen.resize(1000, 700);
    // isVisible() is true only when all parents are shown as well. Without this call the slot
    // would count as invisible even with a menu in it, and the check after setSideMenu would fail.
    screen.show();
    EXPECT_FALSE(screen.sideMenuSlot()->isVisible()); // empty slots take no room

    auto* menu = new QLabel(QStringLiteral("menu"));
    screen.setSideMenu(menu);
    // The slot becomes the parent and so the owner of the menu, which is why the test never
    // deletes it.
    EXPECT_EQ(menu->parentWidget(), screen.sideMenuSlot());
    EXPECT_TRUE(screen.sideMenuSlot()->isVisible());

    // A QPointer turns null when its object is destroyed, so it can tell later whether the
    // replaced header is really gone.
    QPointer<QLabel> oldHeader = new QLabel(QStringLiteral("old header"));
    screen.setHeader(oldHeader);
    screen.setHeader(new QLabel(QStringLiteral("header")));
    // No event loop runs here, so a deletion asked for with deleteLater() would stay pending.
    // Delivering those events by hand lets the next check hold for a deferred as well as a direct
    // deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldHeader.isNull());
    // Only the new header is left, so replacing does not pile up widgets in the slot.
    EXPECT_EQ(screen.headerSlot()->findChildren<QLabel*>().size(), 1);

    // Null is a valid argument: it empties the slot, which then hides again.
    screen.setHeader(nullptr);
    EXPECT_FALSE(screen.headerSlot()->isVisible());
}

TEST(PlaceholderScreen, Screenshot)
{
    // The style sheet goes on the application object and stays there after this test, so widgets
    // shown later in the same process are styled too.
    StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    // Has to come before the w() and h() calls below, so that the slot sizes are scaled for the
    // same 1280 by 910 window that the screen is resized to.
    Scaler::instance().setWindowSize({1280, 910});
    PlaceholderScreen screen(QStringLiteral("Sales History"), QStringLiteral("/orderHistoryScreen"));
    auto* menu = new QLabel(QStringLiteral("side menu slot"));
    menu->setFixedWidth(Scaler::w(250));
    menu->setAlignment(Qt::AlignCenter);
    menu->setStyleSheet(QStringLiteral("background: white; border-right: 1px solid #B2EBF2;"));
    screen.setSideMenu(menu);
    auto* header = new QLabel(QStringLiteral("header slot"));
    header->setFixedHeight(Scaler::h(72));
    header->setAlignment(Qt::AlignCenter);
    header->setStyleSheet(QStringLiteral("background: white; border-bottom: 1px solid #B2EBF2;"));
    screen.setHeader(header);
    screen.resize(1280, 910);
    screen.show();
    // Lets the pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    saveScreenshot(&screen, QStringLiteral("shell_placeholder_screen"));
}
