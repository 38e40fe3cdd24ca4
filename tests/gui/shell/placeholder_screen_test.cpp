// The stand-ins of the management screens: each shows the side menu with the label its real screen
// passes, the header and its title, so every entry of the menu leads somewhere today.
#include "gui/shell/placeholder_screen.h"

#include "core/models/user_roles.h"
#include "gui/pos/pos_header.h"
#include "gui/pos/pos_screen.h"
#include "gui/shell/header.h"
#include "gui/shell/route_table.h"
#include "support/gui/menu_entry_routes.h"
#include "support/gui/shell_session.h"
#include "gui/shell/side_menu.h"
#include "gui/shell/sync_status_button.h"
#include "support/gui/screenshots.h"
#include "gui/theme/scaler.h"
#include "gui/theme/style_sheet.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Expected content of one management placeholder: title is compared with the text of its title
// label, selectedItem with the entry its side menu reports as selected.
struct Stand
{
    QString title;
    QString selectedItem;
};

// The routes whose placeholder is a management screen, with its title and side-menu label.
const std::map<QString, Stand> kManagementStands = {};

// Screens without the side menu and header: sign-in and registration.
const QStringList kBareRoutes = {"/", "/remoteRegisterScreen"};

// A screen without the label gives a default QString, so a missing title ends in a failed
// comparison and not in a null pointer being followed.
QString shownTitle(const QWidget* screen)
{
    const auto* title = screen->findChild<QLabel*>(QStringLiteral("placeholderTitle"));
    return title ? title->text() : QString();
}

// The application's routes in `stack`, shown at the design size.
Navigator* showRoutes(QStackedWidget& stack, AppContext& context)
{
    auto* navigator = new Navigator(&stack, RouteTable::navigatorRoutes(context));
    stack.resize(1440, 1024);
    stack.show();
    return navigator;
}

} // namespace

TEST(ManagementPlaceholder, EachShowsItsSideMenuLabelTheHeaderAndItsTitle)
{
    ShellSession session;
    int checked = 0;
    for (const Navigator::Route& route : RouteTable::getRoutes(session.app.context)) {
        SCOPED_TRACE(route.name.toStdString());
        // The builder is called directly, without a Navigator, so the test owns the screen and
        // destroys it before the next route is built.
        std::unique_ptr<QWidget> screen(route.build());
        ASSERT_NE(screen, nullptr);
        const auto* placeholder = qobject_cast<PlaceholderScreen*>(screen.get());
        if (const auto stand = kManagementStands.find(route.name); stand != kManagementStands.cend()) {
            ASSERT_NE(placeholder, nullptr);
            const auto* menu = screen->findChild<SideMenu*>();
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->parentWidget(), placeholder->sideMenuSlot());
            EXPECT_EQ(menu->selectedItem(), stand->second.selectedItem);
            const auto* header = screen->findChild<Header*>();
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(header->parentWidget(), placeholder->headerSlot());
            EXPECT_EQ(shownTitle(screen.get()), stand->second.title);
            ++checked;
        } else if (route.name == QStringLiteral("/pos-screen")) {
            // The point of sale has a header of its own (a way out), but no side menu.
            EXPECT_NE(qobject_cast<PosScreen*>(screen.get()), nullptr);
            EXPECT_EQ(screen->findChild<SideMenu*>(), nullptr);
            EXPECT_NE(screen->findChild<PosHeader*>(), nullptr);
        } else if (kBareRoutes.contains(route.name) && placeholder) {
            // Applies only while the route still builds a PlaceholderScreen; a real screen under
            // one of these names passes without this check.
            EXPECT_EQ(screen->findChild<SideMenu*>(), nullptr);
            EXPECT_EQ(screen->findChild<Header*>(), nullptr);
        }
    }
    EXPECT_EQ(checked, int(kManagementStands.size()));
}

TEST(ManagementPlaceholder, ThePointOfSaleSignsOutThroughItsHeader)
{
    ShellSession session;
    session.signIn(session.addUser("ann@shop.pk", "Ann Lee", userRoles::owner));
    // Declared after the session and therefore destroyed before it, so the screens go while the
    // context they were built from still exists.
    QStackedWidget stack;
    Navigator* navigator = showRoutes(stack, session.app.context);
    // The stack is empty at this point, so the replace opens the first screen and the depth
    // becomes 1.
    ASSERT_TRUE(navigator->replaceNamed(QStringLiteral("/pos-screen")));
    auto* header = navigator->currentScreen()->findChild<PosHeader*>();
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(header->isVisible());

    // The action is triggered directly, which needs no open popup menu.
    QAction* logout = header->profileMenu()->findChild<QAction*>(QStringLiteral("logoutAction"));
    ASSERT_NE(logout, nullptr);
    logout->trigger();

    // Signing out may finish after trigger() has returned, so the test keeps events running until
    // the sign-in route appears, for at most 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->currentRouteName() == QStringLiteral("/"); }, 10000));
    // A depth of 1 means that no screen of the signed-in user is left underneath to go back to.
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_FALSE(session.users().currentUser().has_value());
}

TEST(ManagementPlaceholder, EveryMenuEntryOpensItsScreenWithTheEntryHighlighted)
{
    ShellSession session;
    session.signIn(session.addUser("ann@shop.pk", "Ann Lee", userRoles::owner));
    QStackedWidget stack;
    Navigator* navigator = showRoutes(stack, session.app.context);

    for (const auto& [label, routeName] : menuEntryRoutes()) {
        SCOPED_TRACE(label.toStdString());
        // Each entry starts from a newly built employees screen, so neither the previous landing
        // page nor the state of its menu affects the next click. The menu has to be looked up
        // again for the same reason.
        ASSERT_TRUE(navigator->replaceNamed(QStringLiteral("/employeesScreen")));
        auto* menu = navigator->currentScreen()->findChild<SideMenu*>();
        ASSERT_NE(menu, nullptr);
        // Entries inside the Products group can be clicked only while it is open. It is clicked
        // just when closed, so that the entry is visible for the check below.
        if (!menu->isProductsExpanded())
            QTest::mouseClick(menu->entry(QStringLiteral("Products")), Qt::LeftButton);
        QPushButton* entry = menu->entry(label);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isVisible());

        QTest::mouseClick(entry, Qt::LeftButton);

        EXPECT_EQ(navigator->currentRouteName(), routeName);
        EXPECT_EQ(navigator->depth(), 1) << "the screen replaced the previous one";
        // The screens built by now highlight the entry that led to them.
        if (const auto* landed = navigator->currentScreen()->findChild<SideMenu*>()) {
            // An entry inside the group lights up its parent too: for "View Products" both "View
            // Products" and "Products" must be highlighted. For any other label the two checks
            // look at the same entry.
            const QString highlighted = label == QStringLiteral("View Products") ? QStringLiteral("Products") : label;
            EXPECT_TRUE(landed->isHighlighted(label));
            EXPECT_TRUE(landed->isHighlighted(highlighted));
        } else {
            EXPECT_FALSE(kManagementStands.contains(routeName));
        }
    }
}

TEST(ManagementPlaceholder, FitsTheDesignFrameAndTheSmallestWindow)
{
    StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    ShellSession session;
    session.signIn(session.addUser("ann@shop.pk", "Ann Lee", userRoles::owner));

    for (const QSize size : {QSize(1440, 1024), QSize(800, 600)}) {
        SCOPED_TRACE(size.width());
        // Set before the screen is built, so that its sizes are worked out for this window and not
        // for the one of the previous round.
        Scaler::instance().setWindowSize(size);
        std::unique_ptr<PlaceholderScreen> screen(
            PlaceholderScreen::managementScreen(QStringLiteral("Sales History"), QStringLiteral("/orderHistoryScreen"),
                                                QStringLiteral("Sales History"), session.app.context));
        screen->resize(size);
        screen->show();
        // Positions and sizes are final only once the window is on screen, and the checks below
        // depend on them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        auto* menu = screen->findChild<SideMenu*>();
        auto* header = screen->findChild<Header*>();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(header, nullptr);
        // Wait for the menu to bring "Sales History" into view.
        QTest::qWait(400);

        // The expected sizes go through the same Scaler as the window, so one set of checks serves
        // both window sizes.
        EXPECT_EQ(menu->width(), Scaler::w(250));
        EXPECT_EQ(menu->height(), size.height());
        EXPECT_EQ(header->height(), Scaler::h(72));
        // Menu and header share the width without gap or overlap: the header starts where the menu
        // ends and takes the rest, so a menu of 250 in a window of 1440 would leave 1190.
        EXPECT_EQ(header->mapTo(screen.get(), QPoint(0, 0)), QPoint(menu->width(), 0));
        EXPECT_EQ(header->width(), size.width() - menu->width());
        // Nothing of the bar is cut: every item lies inside it.
        for (QWidget* item : QList<QWidget*>{header->addNewButton(), header->posButton(), header->syncButton(),
                                             header->networkBadge(), header->profileButton()}) {
            EXPECT_TRUE(header->rect().contains(item->geometry())) << item->objectName().toStdString();
            // Lying inside the bar is not enough, since a squeezed item would pass too; it must
            // also get at least the width it asks for.
            EXPECT_GE(item->width(), item->sizeHint().width()) << item->objectName().toStdString();
        }
        // The title card stays whole beside the menu.
        const auto* title = screen->findChild<QLabel*>(QStringLiteral("placeholderTitle"));
        ASSERT_NE(title, nullptr);
        // The label may be nested in other widgets, so its corner is first mapped into the
        // screen's coordinates.
        EXPECT_TRUE(screen->rect().contains(QRect(title->mapTo(screen.get(), QPoint(0, 0)), title->size())));
        // The highlighted entry is in view, and the whole list can be reached by scrolling.
        QScrollArea* list = menu->scrollArea();
        QWidget* row = menu->entry(QStringLiteral("Sales History"));
        // Mapped to the viewport because the row's own position is relative to its parent and does
        // not tell how far the list is scrolled.
        const QRect shown(row->mapTo(list->viewport(), QPoint(0, 0)), row->size());
        EXPECT_TRUE(list->viewport()->rect().contains(shown));

        // The size goes into the name, as in shell_management_screen_800x600, so the two rounds do
        // not overwrite each other's picture.
        saveScreenshot(screen.get(),
                       QStringLiteral("shell_management_screen_%1x%2").arg(size.width()).arg(size.height()));

        // At the end of the scroll range the Logout entry must be wholly visible; a range that is
        // too short would leave it cut off at the bottom.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QWidget* logout = menu->entry(QStringLiteral("Logout"));
        const QRect last(logout->mapTo(list->viewport(), QPoint(0, 0)), logout->size());
        EXPECT_TRUE(list->viewport()->rect().contains(last));
    }
}
