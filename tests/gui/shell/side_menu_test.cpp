/*
 * Checks the side menu on its own and as a navigator's screen: what it lists and highlights, which
 * entries open for which user, how the product group folds, what logging out clears and where the
 * list scrolls. Each test starts with its own ShellSession, and the menus take their users from
 * it, so it has to outlive them. Tests that navigate hand a menu to the navigator, click the
 * button found by its label, and then read the route, the current screen and the depth.
 */
#include "gui/shell/side_menu.h"

#include "support/gui/menu_entry_routes.h"
#include "support/gui/shell_session.h"
#include "core/models/permission_modules.h"
#include "core/models/shift_model.h"
#include "core/models/user_roles.h"
#include "core/services/local_shift_service.h"
#include "gui/shell/module_access.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// The menu's targets plus two routes the tests rely on: "/" is where logging out lands, and
// "/start" is where showMenu puts the menu.
QStringList allRoutes()
{
    QStringList routes{"/", "/start"};
    for (const auto& [label, route] : menuEntryRoutes())
        routes << route;
    return routes;
}

// Answers null both for an unknown entry and for a button without a label of that name, so callers
// check before using it.
QLabel* labelOf(const SideMenu& menu, const QString& entry)
{
    QPushButton* button = menu.entry(entry);
    return button ? button->findChild<QLabel*>(QStringLiteral("sideMenuLabel")) : nullptr;
}

QColor textColour(QLabel* label)
{
    // Qt puts off applying the style until a widget is first shown; without this the palette read
    // below could still be the unstyled one.
    label->ensurePolished();
    return label->palette().color(QPalette::WindowText);
}

// Puts a fresh menu on the navigator as the current screen, its product group open.
SideMenu* showMenu(Navigator& navigator, const QString& selectedItem, UserProvider& users)
{
    auto* menu = new SideMenu(selectedItem, users);
    navigator.replace(menu, QStringLiteral("/start"));
    // The click toggles the group, so it is made only when the group is closed. On a menu that
    // starts with the group open it would hide the very entries the caller wants to click.
    if (!menu->isProductsExpanded())
        QTest::mouseClick(menu->entry(QStringLiteral("Products")), Qt::LeftButton);
    return menu;
}

} // namespace

TEST(SideMenu, ListsSixSectionsWithTheirEntriesInOrder)
{
    ShellSession session;
    const SideMenu menu(QStringLiteral("Dashboard"), session.app.context.users());
    EXPECT_EQ(menu.sectionTitles(), QStringList({"MAIN", "INVENTORY", "SALES", "PEOPLE", "REPORTS", "MANAGEMENT"}));
    // The sub-entries follow their group in one flat list, and are listed here although
    // "Dashboard" leaves the group closed.
    EXPECT_EQ(menu.entryLabels(),
              QStringList({"Dashboard", "Products", "View Products", "Add Product", "Purchases", "Low Stocks",
                           "Category", "Print Barcode", "Mobile Load", "Sales", "Customers", "Suppliers",
                           "Cash Register", "Sales History", "Reports", "Users", "Settings", "Logout"}));
    EXPECT_EQ(menu.selectedItem(), QStringLiteral("Dashboard"));
    EXPECT_EQ(menu.width(), Scaler::w(250));
}

TEST(SideMenu, HighlightsTheEntryOfTheScreenThatShowsIt)
{
    ShellSession session;
    struct Case
    {
        QString selectedItem;
        // Must follow the order of the menu, because it is compared with a list gathered by
        // walking entryLabels. The first item is also the row expected to be brought into view.
        QStringList highlighted; // the group "Products" counts as an entry here
        bool productsOpen;
    };
    std::vector<Case> cases = {
        {"Dashboard", {"Dashboard"}, false},
        {"Products", {"Products", "View Products"}, true},
        {"Add Product", {"Products", "Add Product"}, true},
        {"Register User", {}, false},
        {"Employees", {}, false},
        {"dashboard", {}, false}, // compared exactly
        {"Sales ", {}, false},
        {"Logout", {}, false}, // never highlighted
        {"", {}, false},
    };
    // These entries highlight just themselves and leave the product group closed.
    for (const char* label : {"Purchases", "Low Stocks", "Category", "Print Barcode", "Mobile Load", "Sales",
                              "Customers", "Suppliers", "Cash Register", "Sales History", "Users", "Settings"})
        cases.push_back({label, {QString::fromUtf8(label)}, false});
    // The eight single reports have no entry of their own, so each of them lights "Reports"
    // instead.
    for (const char* report : {"Reports", "Sales Report", "Inventory Report", "Purchase Report", "Invoice Report",
                               "Supplier Report", "Profit & Loss", "Customers Report", "Daily Sales Summary"})
        cases.push_back({report, {"Reports"}, false});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.selectedItem.toStdString());
        SideMenu menu(c.selectedItem, session.app.context.users());
        menu.resize(Scaler::w(250), 1024);
        // Needed for the isVisible check below: a widget does not count as visible while its
        // window is hidden.
        menu.show();
        QStringList highlighted;
        for (const QString& label : menu.entryLabels()) {
            if (menu.isHighlighted(label))
                highlighted << label;
            // What the user sees: the accent colour and a heavier label on the highlighted entries.
            QLabel* text = labelOf(menu, label);
            // Guards the colour and font checks, which use the label without testing it for null.
            ASSERT_NE(text, nullptr);
            const bool on = c.highlighted.contains(label);
            const bool sub = label == QStringLiteral("View Products") || label == QStringLiteral("Add Product");
            // The highlight wins over the sub-entry colour. With "Add Product" selected, both it
            // and "Products" take the accent, "View Products" stays blue-grey and the rest dark
            // teal.
            const QRgb expected = on ? palette::accent : (sub ? palette::blueGrey : palette::darkTeal);
            // A QColor made from a QRgb ignores its alpha, and rgb() always reports full alpha, so
            // only the colours themselves are compared.
            EXPECT_EQ(textColour(text).rgb(), QColor(expected).rgb()) << label.toStdString();
            EXPECT_EQ(text->font().weight(), on ? QFont::DemiBold : QFont::Normal) << label.toStdString();
        }
        EXPECT_EQ(highlighted, c.highlighted);
        EXPECT_EQ(menu.isProductsExpanded(), c.productsOpen);
        EXPECT_EQ(menu.entry(QStringLiteral("View Products"))->isVisible(), c.productsOpen);
        // The row brought into view: the group rather than its sub-entry.
        QWidget* key = c.highlighted.isEmpty() ? nullptr : menu.entry(c.highlighted.first());
        // For "Add Product" the first highlighted entry is "Products", so the group's row is
        // expected. With nothing highlighted both sides are null.
        EXPECT_EQ(menu.highlightedRow(), key);
    }
}

TEST(SideMenu, OpensAnEntryOnlyWithTheViewRightOfItsModule)
{
    ShellSession session;
    const auto [owner, admin, staff] = session.addTeam();
    using namespace permissionModules;
    // The last argument is the view right. A row holding false must refuse just as a missing row
    // does, which is why nothing from reports, customers or dashboard is in the staff list below.
    // The four modules granted here open seven entries, so one module can cover several.
    ShellSession::grant(staff, products, true);
    ShellSession::grant(staff, sales, true);
    ShellSession::grant(staff, settings, true);
    ShellSession::grant(staff, reports, false);
    ShellSession::grant(staff, customers, false);
    ShellSession::grant(staff, dashboard, false);
    ShellSession::grant(staff, cashRegister, true);

    QStringList everything;
    for (const auto& [label, route] : menuEntryRoutes())
        everything << label;
    struct Case
    {
        const char* who;
        // Without a value the case stays signed out.
        std::optional<qint64> user;
        QStringList opens;
    };
    const std::vector<Case> cases = {
        {"owner, with no rows at all", owner, everything},
        {"admin without rows: the role grants nothing", admin, {}},
        {"staff with some rows",
         staff,
         {"View Products", "Add Product", "Sales", "Sales History", "Settings", "Cash Register", "Mobile Load"}},
        {"nobody signed in", std::nullopt, {}},
    };

    // One navigator serves all the cases, so showMenu has to bring it back to "/start" before each
    // click.
    Navigator& navigator = session.navigator(allRoutes());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // Ends the session of the case before. The last case signs nobody in and depends on this
        // alone.
        await(session.users().logout());
        if (c.user)
            session.signIn(*c.user);
        for (const auto& [label, route] : menuEntryRoutes()) {
            SCOPED_TRACE(label.toStdString());
            // "Employees" highlights no entry, so no click lands on the screen already shown. The
            // menu is built anew each time because a permitted click has replaced the one before.
            SideMenu* menu = showMenu(navigator, QStringLiteral("Employees"), session.app.context.users());
            session.nextMoment();
            // Read before the click, so that a new toast can be told from an old one with the same
            // text: an equal key means no toast was shown, a greater one means a fresh refusal.
            const qint64 toastBefore = ShellSession::lastToastKey();

            QTest::mouseClick(menu->entry(label), Qt::LeftButton);

            if (c.opens.contains(label)) {
                EXPECT_EQ(navigator.currentRouteName(), route);
                EXPECT_EQ(ShellSession::lastToastKey(), toastBefore);
            } else {
                EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("/start"));
                // A refusal must leave the very same menu in place, not a rebuilt copy on the same
                // route.
                EXPECT_EQ(navigator.currentScreen(), menu);
                EXPECT_GT(ShellSession::lastToastKey(), toastBefore);
                EXPECT_EQ(ShellSession::lastToast(),
                          ShellSession::warning("You don't have permission to access this module."));
            }
            // Holds for both outcomes: a permitted screen replaces the menu rather than being
            // stacked on top of it.
            EXPECT_EQ(navigator.depth(), 1);
        }
    }
    EXPECT_EQ(ModuleAccess::deniedMessage(), QStringLiteral("You don't have permission to access this module."));
}

TEST(SideMenu, TheHighlightedEntryOpensAFreshCopyExceptMobileLoad)
{
    ShellSession session;
    session.signIn(session.addUser("ann@shop.pk", "Ann Lee", userRoles::owner));
    Navigator& navigator = session.navigator(allRoutes());

    auto* customers = new SideMenu(QStringLiteral("Customers"), session.app.context.users());
    navigator.replace(customers, QStringLiteral("/customersScreen"));
    QTest::mouseClick(customers->entry(QStringLiteral("Customers")), Qt::LeftButton);
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("/customersScreen"));
    // The route is the same before and after, so only the object shows that the screen was
    // rebuilt. The old pointer is just compared, not followed, as the replaced screen may be gone.
    EXPECT_NE(navigator.currentScreen(), customers);
    EXPECT_EQ(navigator.depth(), 1);

    auto* mobileLoad = new SideMenu(QStringLiteral("Mobile Load"), session.app.context.users());
    navigator.replace(mobileLoad, QStringLiteral("/mobileLoadScreen"));
    QTest::mouseClick(mobileLoad->entry(QStringLiteral("Mobile Load")), Qt::LeftButton);
    // Lets anything the click has posted run first; otherwise a late change of screen would slip
    // past the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator.currentScreen(), mobileLoad);
}

TEST(SideMenu, TheProductsTitleOnlyOpensAndClosesItsGroup)
{
    ShellSession session;
    session.signIn(session.addUser("ann@shop.pk", "Ann Lee", userRoles::owner));
    Navigator& navigator = session.navigator(allRoutes());
    auto* menu = new SideMenu(QStringLiteral("Dashboard"), session.app.context.users());
    navigator.replace(menu, QStringLiteral("/start"));
    // "Dashboard" lies outside the group, so the group starts closed and the first click has to
    // open it.
    ASSERT_FALSE(menu->isProductsExpanded());
    EXPECT_FALSE(menu->entry(QStringLiteral("Add Product"))->isVisible());

    QTest::mouseClick(menu->entry(QStringLiteral("Products")), Qt::LeftButton);
    EXPECT_TRUE(menu->isProductsExpanded());
    EXPECT_TRUE(menu->entry(QStringLiteral("View Products"))->isVisible());
    EXPECT_TRUE(menu->entry(QStringLiteral("Add Product"))->isVisible());
    // The title is a button like the other entries, but even for an owner, whom no right holds
    // back, it must not change the screen.
    EXPECT_EQ(navigator.currentScreen(), menu);

    QTest::mouseClick(menu->entry(QStringLiteral("Products")), Qt::LeftButton);
    EXPECT_FALSE(menu->isProductsExpanded());
    EXPECT_FALSE(menu->entry(QStringLiteral("View Products"))->isVisible());
    EXPECT_EQ(navigator.currentScreen(), menu);

    // Highlighted, the group starts open and closes the same way.
    auto* products = new SideMenu(QStringLiteral("Add Product"), session.app.context.users());
    navigator.replace(products, QStringLiteral("/start"));
    ASSERT_TRUE(products->isProductsExpanded());
    QTest::mouseClick(products->entry(QStringLiteral("Products")), Qt::LeftButton);
    EXPECT_FALSE(products->isProductsExpanded());
    // Folding the group does not touch the highlight: the title keeps it while the selected
    // sub-entry is out of sight.
    EXPECT_TRUE(products->isHighlighted(QStringLiteral("Products")));
}

TEST(SideMenu, LogoutSignsOutAndLandsOnTheLoginScreenLeavingTheShiftOpen)
{
    ShellSession session;
    const qint64 owner = session.addUser("ann@shop.pk", "Ann Lee", userRoles::owner);
    session.signIn(owner);
    // Set to true first, so that the check after logging out has a change to see.
    Preferences::setValue(sessionKeys::rememberMe, true);
    await(LocalShiftService::instance().init());
    ShiftModel shift;
    shift.userId = owner;
    shift.userName = QStringLiteral("Ann Lee");
    shift.cashInHand = 500;
    shift.startTime = QDateTime(QDate(2026, 1, 15), QTime(9, 0));
    shift.createdOn = shift.startTime;
    await(LocalShiftService::instance().startShift(shift));
    // Confirms that signing in stored a token; without this, its absence after logging out would
    // prove nothing.
    ASSERT_TRUE(session.secrets.secrets.contains(QStringLiteral("auth_token")));

    Navigator& navigator = session.navigator(allRoutes());
    auto* menu = new SideMenu(QStringLiteral("Settings"), session.app.context.users());
    navigator.replace(menu, QStringLiteral("/settingsScreen"));

    QTest::mouseClick(menu->entry(QStringLiteral("Logout")), Qt::LeftButton);
    // Logging out finishes only after the click has returned, so the login route is awaited. The
    // checks below do not wait any further: the session must already be cleared by the time that
    // route is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.currentRouteName() == QStringLiteral("/"); }, 10000));

    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_FALSE(session.users().currentUser().has_value());
    EXPECT_FALSE(session.secrets.secrets.contains(QStringLiteral("auth_token")));
    // Asked for again through TokenStore, since a value still held there would not show up in the
    // secret store.
    EXPECT_EQ(await(TokenStore::getToken()), std::nullopt);
    EXPECT_FALSE(Preferences::contains(sessionKeys::currentUserId));
    EXPECT_FALSE(Preferences::flag(sessionKeys::rememberMe, true));
    // Looked up by the owner's id, as nobody is signed in any more. The shift must still be found,
    // and still be active.
    const std::optional<ShiftModel> open = await(LocalShiftService::instance().getActiveShift(owner));
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->status, QStringLiteral("active"));
}

TEST(SideMenu, BringsTheHighlightedEntryIntoTheMiddleAfterTheFirstFrame)
{
    ShellSession session;
    struct Case
    {
        QString selectedItem;
        // Picks the check below: "middle" waits for the row to be centred, "end" for the bar to
        // reach its maximum, and "top" expects the bar to stay at 0.
        const char* where;
    };
    const std::vector<Case> cases = {
        {"Customers", "middle"}, {"Settings", "end"},  // as far as the list can scroll
        {"Products", "middle"},  {"Dashboard", "top"}, // already in view near the top: the list cannot scroll up
        {"Employees", "top"},                          // nothing highlighted: nothing moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selectedItem.toStdString());
        SideMenu menu(c.selectedItem, session.app.context.users());
        // A height of 300 is too little for the list, which gives it room to scroll. The assertion
        // on the maximum below makes sure of that, as otherwise a bar that cannot move would pass
        // some cases by itself.
        menu.resize(menu.width(), 300);
        menu.show();
        QScrollBar* bar = menu.scrollArea()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        EXPECT_EQ(bar->value(), 0) << "nothing moves before the first frame";

        QWidget* viewport = menu.scrollArea()->viewport();
        // Distance from the middle of the viewport to the middle of the row, positive when the row
        // is lower. In a viewport 300 high, a row 40 high whose top is at 130 gives 130 + 20 - 150
        // = 0. It needs a highlighted row, so the "top" branch, which also serves "Employees",
        // must not call it.
        const auto offCentre = [&] {
            const QWidget* row = menu.highlightedRow();
            return row->mapTo(viewport, QPoint(0, row->height() / 2)).y() - viewport->height() / 2;
        };
        const QString where = QString::fromLatin1(c.where);
        if (where == QStringLiteral("middle")) {
            // One pixel is allowed because both halves are whole-number divisions.
            EXPECT_TRUE(QTest::qWaitFor([&] { return qAbs(offCentre()) <= 1; }, 3000)) << offCentre();
        } else if (where == QStringLiteral("end")) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }, 3000));
            // The row is still below the middle, so the list stopped for want of room and not
            // because the row was centred.
            EXPECT_GT(offCentre(), 0);
        } else {
            // No change is expected, so there is nothing to wait for; the fixed pause gives an
            // unwanted scroll time to show itself.
            QTest::qWait(400);
            EXPECT_EQ(bar->value(), 0);
        }
        if (menu.highlightedRow()) {
            const QWidget* row = menu.highlightedRow();
            // Wherever the list came to rest, the whole row must be in view, including
            // "Dashboard", for which nothing scrolled.
            EXPECT_TRUE(viewport->rect().contains(QRect(row->mapTo(viewport, QPoint(0, 0)), row->size())));
        }
    }
}
