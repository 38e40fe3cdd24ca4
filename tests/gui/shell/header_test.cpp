/*
 * Drives the application header with clicks and checks what the user then sees: role chip, profile
 * menu, network badge, sync button, the Add New card and the POS button. Apart from the role label
 * test, each test creates a ShellSession first and builds its headers on that session's context,
 * so sign-ins, network reports and pending changes made through the session reach the header.
 * Popups are opened through open(), which hands back the menu only once it is visible. The tests
 * that tap the sync button put their own steps into the sync manager, to count passes or to hold
 * one half-way.
 */
#include "gui/shell/header.h"

#include "support/gui/shell_session.h"
#include "core/models/category.h"
#include "core/models/permission_modules.h"
#include "core/models/user_roles.h"
#include "core/services/local_category_service.h"
#include "gui/shell/sync_status_button.h"
#include "support/fake_vendor_service.h"
#include "support/recount_counter.h"
#include "support/gui/screenshots.h"
#include "support/test_gate.h"
#include "core/sync/sync_manager.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/theme/style_sheet.h"
#include "gui/widgets/elided_label.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <map>

namespace {

// Opens the header's popup by its button and waits until it shows.
QMenu* open(QPushButton* button, QMenu* menu)
{
    // Gives null if the popup has not shown within three seconds, so callers assert on the result
    // before looking inside it.
    QTest::mouseClick(button, Qt::LeftButton);
    return QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000) ? menu : nullptr;
}

// Compares the whole label and gives null when no tile has it. POS is not among the tiles; it has
// a button of its own.
QToolButton* tile(const Header& header, const QString& label)
{
    for (QToolButton* button : header.addNewMenu()->findChildren<QToolButton*>(QStringLiteral("addNewTile"))) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

// A category waiting for the server: one more pending change.
void addUnsyncedCategory(const QString& name)
{
    // The service is initialised on each call, so a test can add a category without any set-up
    // beyond its session.
    await(LocalCategoryService::instance().init());
    Category category;
    category.name = name;
    category.createdOn = QDateTime(QDate(2026, 1, 15), QTime(9, 0));
    await(LocalCategoryService::instance().addCategory(category));
}

// Never suspends: it logs one entry and is finished, which suits tests that only count passes.
QCoro::Task<void> recordPass(QStringList* log)
{
    log->append(QStringLiteral("pass"));
    co_return;
}

// Records that the pass reached it, then waits until `gate` opens.
QCoro::Task<void> waitAtGate(QStringList* log, TestGate* gate)
{
    // Logged before the wait, so a test that sees the entry knows the pass has begun and is held.
    // Both pointers lead to locals of the test, which therefore has to open the gate and let the
    // pass end before it returns.
    log->append(QStringLiteral("pass"));
    auto waiting = qCoro(gate, &TestGate::opened);
    co_await std::move(waiting);
}

} // namespace

TEST(Header, RoleLabels)
{
    // The label is the role in capitals, also for names outside the usual set: "Manager" becomes
    // "MANAGER".
    const std::map<QString, QString> cases = {
        {"owner", "OWNER"}, {"admin", "ADMIN"}, {"staff", "STAFF"}, {"cashier", "CASHIER"}, {"Manager", "MANAGER"},
    };
    for (const auto& [role, label] : cases)
        EXPECT_EQ(Header::roleLabel(role), label) << role.toStdString();
}

TEST(Header, TheProfileMenuShowsTheSignedInUser)
{
    ShellSession session;
    struct Case
    {
        const char* what;
        QString name; // none signed in when null
        QString email;
        QString role;
        QString shownName;
        QString chip;
        QString initial;
    };
    // A blank name and nobody signed in differ: the blank name shows as empty and the missing user
    // as "User", while both fall back to the initial "U". Blanks around a name are trimmed, so "
    // sam lee  " gives "sam lee" and "S".
    const std::vector<Case> cases = {
        {"blanks around the name, no e-mail", "  sam lee  ", "", "staff", "sam lee", "STAFF", "S"},
        {"the owner", "Ann Lee", "ann@shop.pk", "owner", "Ann Lee", "OWNER", "A"},
        {"a blank name", "   ", "blank@shop.pk", "admin", "", "ADMIN", "U"},
        {"another role", "zed", "zed@shop.pk", "cashier", "zed", "CASHIER", "Z"},
        {"nobody signed in", QString(), "", "", "User", "ADMIN", "U"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The user of the previous case is still signed in. The last case relies on this logout,
        // because it signs nobody in.
        await(session.users().logout());
        // Null, not empty, marks the case without a user; the blank name is a real account and has
        // to be signed in.
        if (!c.name.isNull()) {
            const qint64 id = session.addUser(c.email, c.name, c.role);
            ASSERT_GT(id, 0);
            session.signIn(id);
        }
        Header header(session.app.context);
        header.resize(1200, 72);
        header.show();
        EXPECT_EQ(header.initial(), c.initial);
        EXPECT_EQ(header.profileButton()->toolTip(), QStringLiteral("Account"));
        QMenu* menu = open(header.profileButton(), header.profileMenu());
        ASSERT_NE(menu, nullptr);
        // The label may shorten what it draws, so the full text is compared.
        EXPECT_EQ(menu->findChild<ElidedLabel*>(QStringLiteral("profileName"))->fullText(), c.shownName);
        EXPECT_EQ(menu->findChild<QLabel*>(QStringLiteral("profileRole"))->text(), c.chip);
        EXPECT_EQ(menu->findChild<QLabel*>(QStringLiteral("profileAvatar"))->text(), c.initial);
        const auto* email = menu->findChild<ElidedLabel*>(QStringLiteral("profileEmail"));
        // isVisible() is true only while the parents are visible too, so this has to be read
        // before the menu is closed.
        EXPECT_EQ(email->isVisible(), !c.email.isEmpty());
        if (!c.email.isEmpty()) {
            EXPECT_EQ(email->fullText(), c.email);
        }
        EXPECT_EQ(menu->findChild<QPushButton*>(QStringLiteral("profileLogout"))->text(), QStringLiteral("Logout"));
        menu->close();
    }
}

TEST(Header, TheProfileFollowsTheUserHolder)
{
    ShellSession session;
    // One header lives through the whole test, so it has to pick up the sign-in and the logout by
    // itself and not just read the user when it is built.
    Header header(session.app.context);
    header.show();
    EXPECT_EQ(header.initial(), QStringLiteral("U"));

    session.signIn(session.addUser("ann@shop.pk", "Ann Lee", userRoles::owner));
    EXPECT_EQ(header.initial(), QStringLiteral("A"));

    await(session.users().logout());
    EXPECT_EQ(header.initial(), QStringLiteral("U"));
    // Opened after the logout, so the menu has to show the fallback name and hide the e-mail of
    // the user who left.
    QMenu* menu = open(header.profileButton(), header.profileMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->findChild<ElidedLabel*>(QStringLiteral("profileName"))->fullText(), QStringLiteral("User"));
    EXPECT_FALSE(menu->findChild<ElidedLabel*>(QStringLiteral("profileEmail"))->isVisible());
}

TEST(Header, TheBadgeFollowsTheConnectivity)
{
    ShellSession session;
    Header header(session.app.context);
    header.show();
    // Nothing has been reported by the test yet: the badge starts out as online.
    EXPECT_EQ(header.networkText(), QStringLiteral("Online"));
    const auto colourOf = [&] {
        auto* label = header.networkBadge()->findChild<QLabel*>(QStringLiteral("networkLabel"));
        // Style sheet colours reach the palette when the widget is polished; without this call the
        // palette could still hold the earlier colour.
        label->ensurePolished();
        return label->palette().color(QPalette::WindowText).rgb();
    };
    EXPECT_EQ(colourOf(), QColor(palette::success).rgb());

    session.network.report({"none"});
    EXPECT_EQ(header.networkText(), QStringLiteral("Offline"));
    EXPECT_EQ(colourOf(), QColor(palette::danger).rgb());
    // Losing the connection changes the badge only; the header itself stays.
    EXPECT_TRUE(header.isVisible());

    session.network.report({"ethernet"});
    EXPECT_EQ(header.networkText(), QStringLiteral("Online"));
}

TEST(Header, TheSyncButtonShowsThePendingCount)
{
    ShellSession session;
    struct Case
    {
        int pending;
        QString label;
        QString tooltip;
        QString symbol;
    };
    const std::vector<Case> cases = {
        {0, "Synced", "All synced", "cloud_done"},
        {1, "Sync (1)", "1 change(s) pending \u2014 tap to sync", "cloud_upload"},
        {3, "Sync (3)", "3 change(s) pending \u2014 tap to sync", "cloud_upload"},
    };
    // The categories stay stored from case to case, so only the difference is added: none for 0,
    // one for 1, two more for 3. The cases therefore have to run in rising order.
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        while (stored < c.pending)
            addUnsyncedCategory(QStringLiteral("Category %1").arg(++stored));
        // Each header shown asks for a fresh count once its first frame is drawn.
        Header header(session.app.context);
        header.show();
        SyncStatusButton* button = header.syncButton();
        // The count arrives some time after show(), so the label is polled and not read at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->label() == c.label; }, 5000)) << button->label().toStdString();
        EXPECT_EQ(button->toolTip(), c.tooltip);
        EXPECT_EQ(button->symbolName(), c.symbol);
        EXPECT_FALSE(button->showsSpinner());
    }
}

TEST(Header, EachShownHeaderRecountsOnceAfterItsFirstFrame)
{
    ShellSession session;
    SyncManager& manager = session.app.context.syncManager();
    RecountCounter recounts(manager);
    Header first(session.app.context);
    // Each settle() counts the recounts since the one before, which is why the expected values run
    // 0, 1, 0, 1, 0 and do not add up.
    EXPECT_EQ(recounts.settle(), 0) << "nothing before it is shown";
    first.show();
    EXPECT_EQ(recounts.settle(), 1);
    // Showing the same header again must not ask again, or each return to the window would cost
    // another count.
    first.hide();
    first.show();
    EXPECT_EQ(recounts.settle(), 0) << "once per header";

    Header second(session.app.context);
    second.show();
    // Exactly one, although the first header is still on screen: only the new one asks.
    EXPECT_EQ(recounts.settle(), 1);

    // A header that has left the screen before its frame ends asks nothing.
    Header gone(session.app.context);
    gone.show();
    // Hidden before control returns to the event loop, so its first frame never ends on screen.
    gone.hide();
    EXPECT_EQ(recounts.settle(), 0);
}

TEST(Header, ATapRunsAPassTheButtonFollowsItAndShowsTheFreshCount)
{
    FakeVendorScope vendor;
    ShellSession session;
    // Without a stored token a tap starts no pass, as the next test shows.
    await(TokenStore::setToken(QStringLiteral("tok")));
    QStringList passes;
    TestGate gate;
    SyncManager& manager = session.app.context.syncManager();
    // The gated step takes the place of the manager's steps. It uploads nothing, so the pending
    // changes are still there after the pass.
    manager.setSteps({SyncStep{"gated", [&passes, &gate] { return waitAtGate(&passes, &gate); }}});
    addUnsyncedCategory(QStringLiteral("Tea"));
    addUnsyncedCategory(QStringLiteral("Rice"));

    Header header(session.app.context);
    header.show();
    SyncStatusButton* button = header.syncButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->label() == QStringLiteral("Sync (2)"); }, 5000));

    QTest::mouseClick(button, Qt::LeftButton);
    // The entry is written just before the step waits, so from here on the pass is running and
    // cannot end until the gate opens. That makes the checks below independent of timing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !passes.isEmpty(); }, 10000));
    EXPECT_TRUE(manager.isSyncing());
    EXPECT_TRUE(button->showsSpinner());
    EXPECT_EQ(button->label(), QStringLiteral("Syncing"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Syncing\u2026"));
    // While syncing, the spinner takes the place of the symbol, so the symbol name is empty.
    EXPECT_TRUE(button->symbolName().isEmpty());

    // Taps while the pass runs do nothing.
    QTest::mouseClick(button, Qt::LeftButton);
    // Leaves time for a second pass to begin; it would add a second entry to the log.
    QTest::qWait(50);
    EXPECT_EQ(passes.size(), 1);

    // Added while the pass is held, so two pending changes become three. The label can only reach
    // "Sync (3)" if the count is taken anew and the number from before the tap is not kept.
    addUnsyncedCategory(QStringLiteral("Salt"));
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.isSyncing(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->label() == QStringLiteral("Sync (3)"); }, 5000))
        << button->label().toStdString();
    EXPECT_FALSE(button->showsSpinner());
    EXPECT_EQ(button->symbolName(), QStringLiteral("cloud_upload"));
    // The taps made during the pass were dropped and not queued: no further pass follows the
    // first.
    EXPECT_EQ(passes.size(), 1);
}

TEST(Header, ATapOfflineOrWithoutATokenStartsNoPassAndChangesNothing)
{
    FakeVendorScope vendor;
    ShellSession session;
    QStringList passes;
    SyncManager& manager = session.app.context.syncManager();
    // The step only logs, so an empty log means that no pass reached it.
    manager.setSteps({SyncStep{"recorded", [&passes] { return recordPass(&passes); }}});
    addUnsyncedCategory(QStringLiteral("Tea"));
    Header header(session.app.context);
    header.show();
    SyncStatusButton* button = header.syncButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->label() == QStringLiteral("Sync (1)"); }, 5000));

    // No token stored.
    QTest::mouseClick(button, Qt::LeftButton);
    // Nothing is expected to happen, so there is no condition to poll for; a fixed wait gives an
    // unwanted pass time to show up.
    QTest::qWait(100);
    EXPECT_TRUE(passes.isEmpty());
    EXPECT_EQ(button->label(), QStringLiteral("Sync (1)"));

    // A token, but offline.
    await(TokenStore::setToken(QStringLiteral("tok")));
    // With the token now in place, being offline is the only thing left that can hold the pass
    // back.
    session.network.report({"none"});
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_TRUE(passes.isEmpty());
    EXPECT_EQ(button->label(), QStringLiteral("Sync (1)"));
    EXPECT_FALSE(button->showsSpinner());

    // Online again: the same tap runs a pass, also with nothing pending.
    session.network.report({"wifi"});
    QTest::mouseClick(button, Qt::LeftButton);
    // The log entry is written while the pass is still running. Waiting for isSyncing() to clear
    // as well keeps the pass from outliving the locals it uses.
    ASSERT_TRUE(QTest::qWaitFor([&] { return passes.size() == 1 && !manager.isSyncing(); }, 10000));
}

TEST(Header, AddNewTilesAndPosOpenTheirScreensWithTheSideMenusViewRights)
{
    ShellSession session;
    const auto [owner, admin, staff] = session.addTeam();
    using namespace permissionModules;
    // The rows cover both ways of lacking the right: Sales and Employee have a row without view,
    // and Supplier has no row at all. Both have to be refused alike.
    ShellSession::grant(staff, category, true);
    ShellSession::grant(staff, products, true);
    ShellSession::grant(staff, sales, false);
    ShellSession::grant(staff, customers, true);
    ShellSession::grant(staff, employees, false);
    ShellSession::grant(staff, barcode, true);

    const std::map<QString, QString> tileRoutes = {
        {"Category", "/categoryScreen"},    {"Product", "/createProductScreen"},
        {"Sales", "/salesDashboardScreen"}, {"Customer", "/customersScreen"},
        {"Supplier", "/suppliersScreen"},   {"Employee", "/employeesScreen"},
        {"Barcode", "/printBarcodeScreen"}, {"POS", "/pos-screen"},
    };
    // The tile routes are added to the start route, so each tile has a screen to open and the
    // refusals below come from the rights, not from an unknown route.
    QStringList routes{"/start"};
    QStringList everything;
    for (const auto& [label, route] : tileRoutes) {
        routes << route;
        everything << label;
    }
    struct Case
    {
        const char* who;
        qint64 user;
        QStringList opens;
    };
    // The owner needs no rows, while an admin without rows is refused like staff. POS opens for
    // all three.
    const std::vector<Case> cases = {
        {"owner", owner, everything},
        {"admin without rows", admin, {"POS"}},
        {"staff with some rows", staff, {"Category", "Product", "Customer", "Barcode", "POS"}},
    };

    Navigator& navigator = session.navigator(routes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        await(session.users().logout());
        session.signIn(c.user);
        for (const auto& [label, route] : tileRoutes) {
            SCOPED_TRACE(label.toStdString());
            auto* header = new Header(session.app.context);
            // A fresh header takes the place of whatever the previous tile opened, so each tile
            // starts from the same single screen.
            navigator.replace(header, QStringLiteral("/start"));
            session.nextMoment();
            // Read before the click: a toast raised by the click then has a greater key, and an
            // unchanged key means that none was raised.
            const qint64 toastBefore = ShellSession::lastToastKey();

            if (label == QStringLiteral("POS")) {
                QTest::mouseClick(header->posButton(), Qt::LeftButton);
            } else {
                ASSERT_NE(open(header->addNewButton(), header->addNewMenu()), nullptr);
                QToolButton* button = tile(*header, label);
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton);
                EXPECT_FALSE(header->addNewMenu()->isVisible()) << "the card closes first";
            }
            // Screens open once the frame has ended, never during the tap.
            EXPECT_EQ(navigator.currentScreen(), header);
            // Runs the opening that the click left for the event loop; only after this can the
            // result be judged.
            QCoreApplication::processEvents();

            if (c.opens.contains(label)) {
                EXPECT_EQ(navigator.currentRouteName(), route);
                EXPECT_EQ(ShellSession::lastToastKey(), toastBefore);
            } else {
                EXPECT_EQ(navigator.currentScreen(), header);
                // Comparing the text alone would not do, since each refusal gives the same
                // warning; the greater key proves that this click raised its own.
                EXPECT_GT(ShellSession::lastToastKey(), toastBefore);
                EXPECT_EQ(ShellSession::lastToast(),
                          ShellSession::warning("You don't have permission to access this module."));
            }
            // Holds for opened and refused tiles alike: an allowed screen replaces the one with
            // the header and is not pushed on top of it.
            EXPECT_EQ(navigator.depth(), 1);
        }
    }
}

TEST(Header, TheAddNewCardHoldsItsTilesInOrderCentredInRowsOfFour)
{
    ShellSession session;
    Header header(session.app.context);
    header.resize(1200, Scaler::h(72));
    header.show();
    EXPECT_EQ(header.addNewButton()->text(), QStringLiteral("Add New"));
    EXPECT_EQ(header.addNewButton()->toolTip(), QStringLiteral("Add New"));
    EXPECT_EQ(header.posButton()->text(), QStringLiteral("POS"));
    QMenu* menu = open(header.addNewButton(), header.addNewMenu());
    ASSERT_NE(menu, nullptr);

    QList<QToolButton*> tiles = menu->findChildren<QToolButton*>(QStringLiteral("addNewTile"));
    // Sorts the tiles as they are read, by top edge and then by left edge, because findChildren()
    // follows the object tree and not the position on screen. Window coordinates make the tiles
    // comparable whatever their parent is.
    std::sort(tiles.begin(), tiles.end(), [](QToolButton* a, QToolButton* b) {
        const QPoint pa = a->mapTo(a->window(), QPoint(0, 0));
        const QPoint pb = b->mapTo(b->window(), QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList labels;
    for (QToolButton* button : tiles)
        labels << button->text();
    EXPECT_EQ(labels, QStringList({"Category", "Product", "Sales", "Customer", "Supplier", "Employee", "Barcode"}));

    const QWidget* grid = tiles.first()->parentWidget();
    // In unscaled units, four tiles of 75 with three gaps of 12 take 336 of the 340, so four fit
    // on a line and a fifth does not.
    EXPECT_EQ(grid->width(), Scaler::w(340));
    const auto centreX = [grid](QToolButton* button) { return button->geometry().center().x(); };
    const int middle = grid->width() / 2;
    for (QToolButton* button : tiles)
        EXPECT_EQ(button->size(), QSize(Scaler::w(75), Scaler::h(75)));
    // Four on the first line, three on the second, each line centred.
    EXPECT_EQ(tiles[0]->y(), tiles[3]->y());
    EXPECT_LT(tiles[3]->y(), tiles[4]->y());
    // The first line has no middle tile, so the midpoint between its outer tiles is compared with
    // the middle of the grid. On the second line, tile 5 is itself the middle one of three. The
    // tolerance of 2 takes up rounding.
    EXPECT_NEAR((centreX(tiles[0]) + centreX(tiles[3])) / 2, middle, 2);
    EXPECT_NEAR(centreX(tiles[5]), middle, 2);
    // QRect::right() is the last pixel inside, hence the extra 1. A tile at 0 with width 75 has
    // its right edge at 74; with the next one at 87 the gap is 87 - 74 - 1 = 12. One pixel less is
    // accepted across, but not between the lines.
    EXPECT_GE(tiles[1]->x() - tiles[0]->geometry().right() - 1, Scaler::w(12) - 1);
    EXPECT_GE(tiles[4]->y() - tiles[0]->geometry().bottom() - 1, Scaler::h(12));
    // The card hangs 50 units below the button's top edge.
    EXPECT_EQ(menu->geometry().top(), header.addNewButton()->mapToGlobal(QPoint(0, 0)).y() + Scaler::h(50));
}

TEST(Header, LogoutFromTheProfileMenuLandsOnTheLoginScreen)
{
    ShellSession session;
    session.signIn(session.addUser("ann@shop.pk", "Ann Lee", userRoles::owner));
    // Only the login route and the start route exist here, so a logout that leads anywhere else
    // cannot pass.
    Navigator& navigator = session.navigator({"/", "/start"});
    auto* header = new Header(session.app.context);
    navigator.replace(header, QStringLiteral("/start"));
    QMenu* menu = open(header->profileButton(), header->profileMenu());
    ASSERT_NE(menu, nullptr);

    QTest::mouseClick(menu->findChild<QPushButton*>(QStringLiteral("profileLogout")), Qt::LeftButton);
    // The menu is gone as soon as the click returns, while the change of screen may come later and
    // is waited for.
    EXPECT_FALSE(menu->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.currentRouteName() == QStringLiteral("/"); }, 10000));

    // The login screen is the only entry, so there is no way back to a screen of the user who
    // left.
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_FALSE(session.users().currentUser().has_value());
    // Logging out has to clear three places: the user held in memory, the token among the secrets
    // and the user id in the preferences. One left over would let parts of the old session
    // survive.
    EXPECT_FALSE(session.secrets.secrets.contains(QStringLiteral("auth_token")));
    EXPECT_FALSE(Preferences::contains(sessionKeys::currentUserId));
}

TEST(Header, Screenshots)
{
    StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    ShellSession session;
    session.signIn(session.addUser("ann@shop.pk", "Ann Lee", userRoles::owner));
    // Set before the header is built and before Scaler::h() is used for its height, so both work
    // with the scale of this window size.
    Scaler::instance().setWindowSize({1440, 1024});
    QWidget window;
    window.resize(1440, 400);
    auto* header = new Header(session.app.context, &window);
    // Starts at 250 and is 1190 wide, so it reaches the window's right edge at 1440, where the
    // popups have the least room.
    header->setGeometry(250, 0, 1190, Scaler::h(72));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);
    saveScreenshot(header, QStringLiteral("shell_header"));

    QMenu* addNew = open(header->addNewButton(), header->addNewMenu());
    ASSERT_NE(addNew, nullptr);
    QTest::qWait(50);
    saveScreenshot(addNew, QStringLiteral("shell_header_add_new"));
    // An open popup takes the mouse, so it is closed before the profile button is clicked.
    addNew->close();

    QMenu* profile = open(header->profileButton(), header->profileMenu());
    ASSERT_NE(profile, nullptr);
    QTest::qWait(50);
    saveScreenshot(profile, QStringLiteral("shell_header_profile"));
    // Both cards stay inside the window.
    const QRect area(window.mapToGlobal(QPoint(0, 0)), window.size());
    // A menu is a window of its own and its geometry is in screen coordinates, so the window's
    // area is mapped to the screen for the comparison.
    EXPECT_TRUE(area.contains(profile->geometry()));
    profile->close();
}
