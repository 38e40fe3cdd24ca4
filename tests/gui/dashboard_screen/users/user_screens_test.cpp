// The users screen, the add-user screen and the edit-user dialog, driven offscreen over a real
// database: rights per control, the owner's and the own row without actions, the permission viewer,
// the add-user checks in order and the "All" box.
#include "core/models/permission_modules.h"
#include "gui/dashboard_screen/users/add_user_screen.h"
#include "gui/dashboard_screen/users/edit_user_dialog.h"
#include "gui/dashboard_screen/users/permission_viewer_dialog.h"
#include "gui/dashboard_screen/users/user_screen.h"
#include "gui/shell/route_table.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/list_scaffold.h"
#include "gui/widgets/permission_matrix_widget.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/row_table_view.h"
#include "support/gui/screen_harness.h"
#include "support/gui/screenshots.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace screen_testing;

class UserScreensTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Reports no connectivity once the base set-up is done, so the tests run offline against
        // the local database.
        network.report({"none"});
    }

    // A staff sub-user of the owner with no rights, and one with products view.
    void seedSubUsers(qint64 ownerId)
    {
        // The four flags are view, add, edit and delete, so this user may view and edit products.
        // The id is kept for the edit test, which reads the stored rights back.
        tillId = seedUser(makeUser("till@shop.pk", QStringLiteral("till"), "Till-Pass 1", "staff", ownerId));
        await(LocalPermissionService::instance().addPermissionsBulk(
            {permission(tillId, "products", true, false, true, false)}));
        // This user has no e-mail and no permission rows, which gives the username fallback and
        // the "No permissions assigned" text something to show.
        seedUser(makeUser("", QStringLiteral("solo"), "Solo-Pass 1", "staff", ownerId));
    }

    // Registers the add-user route as well, so a test can push it from the list. Sign in first,
    // since the wait needs at least one row.
    UserScreen* openUsers(QSize size = kWideWindow)
    {
        openRoute(QStringLiteral("/userScreen"),
                  {{QStringLiteral("/userScreen"), [this] { return new UserScreen(app.context); }},
                   {QStringLiteral("/addUserScreen"), [this] { return new AddUserScreen(app.context); }}},
                  size);
        auto* screen = qobject_cast<UserScreen*>(currentScreen());
        // Not loading is also true before a load begins, so the wait asks for rows as well.
        EXPECT_TRUE(waitUntil([&] { return !app.context.users().isLoading() && !screen->rows().isEmpty(); }));
        settle();
        return screen;
    }

    // Finds a row by e-mail or username, so "solo" works although that user has no e-mail. It
    // returns -1 when nothing matches, and callers that pass the result to rows().at() need a user
    // that exists.
    int rowOf(UserScreen* screen, const QString& email)
    {
        for (int row = 0; row < screen->rows().size(); ++row) {
            const User& user = screen->rows().at(row);
            if (user.email == email || user.username == email)
                return row;
        }
        return -1;
    }

    // Stays 0 until seedSubUsers() has run.
    qint64 tillId = 0;
};

TEST_F(UserScreensTest, TheOwnerSeesEveryActionButNoneOnItsOwnRowAndTheViewerTellsTheRights)
{
    const qint64 ownerId = signIn();
    seedSubUsers(ownerId);
    UserScreen* screen = openUsers();
    // The signed-in owner and the two seeded users.
    ASSERT_EQ(screen->rows().size(), 3);
    EXPECT_TRUE(screen->list()->addButton()->isVisible());
    const QStringList viewOnly = {"view"};
    // The owner's own row offers no edit or delete, while the staff row below it offers both.
    EXPECT_EQ(screen->actions()->keysOf(rowOf(screen, "ann@shop.pk")), viewOnly);
    EXPECT_EQ(screen->actions()->keysOf(rowOf(screen, "till@shop.pk")), QStringList({"view", "edit", "delete"}));
    // "Email / Username" shows the username of a user without e-mail.
    const QModelIndex login = screen->list()->table()->model()->index(rowOf(screen, "solo"), 1);
    EXPECT_EQ(login.data().toString(), "solo");
    // The date is written day, month, year, without a leading zero on the month.
    EXPECT_EQ(screen->list()->table()->model()->index(0, 3).data().toString(), "15/1/2026");
    saveScreenshot(currentScreen(), "users_screen_1440");

    struct Case
    {
        QString row;
        QString title;
        QString text; // empty: the rows are shown
    };
    const Case cases[] = {
        {"ann@shop.pk", "Owner Access", "Owner has full access to all modules and actions."},
        {"solo", "User Permissions", "No permissions assigned"},
        {"till@shop.pk", "User Permissions", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        screen->showPermissions(screen->rows().at(rowOf(screen, c.row)));
        PermissionViewerDialog* viewer = nullptr;
        // The lambda stores the dialog it finds, so viewer is set once the wait succeeds, and the
        // assertion stops the test before a null pointer is used.
        ASSERT_TRUE(waitUntil([&] { return (viewer = find<PermissionViewerDialog>()) != nullptr; }));
        EXPECT_EQ(viewer->findChild<QLabel*>("titleLabel")->text(), c.title);
        if (c.text.isEmpty()) {
            const QList<QLabel*> modules = viewer->findChildren<QLabel*>("moduleLabel");
            // One module is listed because the user has one permission row. Its four actions give
            // four chips: view and edit granted, add and delete refused.
            ASSERT_EQ(modules.size(), 1);
            EXPECT_EQ(modules.first()->text(), "PRODUCTS");
            EXPECT_EQ(viewer->findChildren<QLabel*>("grantedChip").size(), 2);
            EXPECT_EQ(viewer->findChildren<QLabel*>("refusedChip").size(), 2);
            saveScreenshot(viewer, "permission_viewer");
        } else {
            EXPECT_EQ(viewer->findChild<QLabel*>("textLabel")->text(), c.text);
        }
        click(viewer->closeButton());
        // The dialog has to be gone before the next pass, or find() could return this one with the
        // previous user's text.
        ASSERT_TRUE(waitUntil([&] { return find<PermissionViewerDialog>() == nullptr; }));
    }
}

TEST_F(UserScreensTest, WithTheViewRightOnlyNoActionIsOfferedAndTheAddScreenSendsTheUserBack)
{
    // The flags are view, add, edit and delete, so this admin may look at users and nothing more.
    const qint64 id = signIn("admin", {{"users", true, false, false, false}});
    seedSubUsers(id);
    UserScreen* screen = openUsers(kSmallWindow);
    EXPECT_FALSE(screen->list()->addButton()->isVisible());
    // The users seeded under this admin are no exception: their rows offer the viewer alone, just
    // like the admin's own.
    for (int row = 0; row < screen->rows().size(); ++row)
        EXPECT_EQ(screen->actions()->keysOf(row), QStringList({"view"})) << row;
    saveScreenshot(currentScreen(), "users_screen_800");

    // The add-user screen refuses an admin without the add right and goes back.
    forgetToasts();
    // The push itself succeeds, because these routes are built directly by the test. The refusal
    // comes from the screen, which shows the toast and returns to the list.
    ASSERT_TRUE(navigator()->pushNamed("/addUserScreen"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<UserScreen*>(currentScreen()) != nullptr; }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "You don't have permission to add users."}));
}

TEST_F(UserScreensTest, TheAddUserChecksComeInOrderAndARegistrationStoresTheMatrix)
{
    signIn();
    openRoute(QStringLiteral("/addUserScreen"),
              {placeholderRoute(QStringLiteral("/userScreen")),
               {QStringLiteral("/addUserScreen"), [this] { return new AddUserScreen(app.context); }}});
    auto* screen = qobject_cast<AddUserScreen*>(currentScreen());
    ASSERT_NE(screen, nullptr);
    // An owner may create admins and staff. The test for a non-owner below expects staff alone.
    EXPECT_EQ(screen->roleMenu()->values(), QStringList({"admin", "staff"}));

    struct Step
    {
        QString name, login, password, confirm;
        QString toast;
    };
    // Each step breaks one check. "ab" has two characters, below the minimum of three. An empty
    // confirmation is reported as a mismatch, so it does not count among the fields to fill.
    const Step steps[] = {
        {"", "cashier1", "pw-1", "pw-1", "Please fill all fields"},
        {"Cash", "ab", "pw-1", "pw-1", "Invalid username (3-30 chars, no spaces)"},
        {"Cash", "cashier1", "pw-1", "", "Passwords do not match"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.toast.toStdString());
        forgetToasts();
        retype(screen->nameField(), step.name);
        retype(screen->loginField(), step.login);
        retype(screen->passwordField(), step.password);
        retype(screen->confirmField(), step.confirm);
        click(screen->registerButton());
        // The toast is read right after the click without a wait, so a failed check has to report
        // before the click returns.
        EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, step.toast}));
    }
    EXPECT_TRUE(screen->identifierMessage()->isHidden()) << "replaced by the last check that reached it";
    EXPECT_TRUE(rawUser("").has_value() == false);

    // The last step left a valid name, login and password, so correcting the confirmation makes
    // the whole form valid.
    retype(screen->confirmField(), "pw-1");
    screen->matrix()->box("products", "view")->click();
    screen->matrix()->box("sales", "edit")->click();
    saveScreenshot(currentScreen(), "add_user_screen_1440");
    forgetToasts();
    click(screen->registerButton());
    ASSERT_TRUE(waitUntil([&] { return lastToast().has_value(); }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "User registered successfully!"}));
    const QList<QVariantMap> users = rawRows("users");
    // The owner and the new user. The rejected attempts above have stored nobody.
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users.last().value("username"), "cashier1");
    const QList<UserPermission> rows =
        await(app.context.users().getUserPermissions(users.last().value("id").toLongLong()));
    // Two boxes were ticked but 14 rows are stored, so modules without any right get a row too.
    ASSERT_EQ(rows.size(), 14);
    PermissionMatrix expected;
    expected.set("products", "view", true);
    expected.set("sales", "edit", true);
    // Comparing whole matrices also proves that nothing extra was granted: ticking edit for sales
    // does not bring view with it.
    EXPECT_EQ(PermissionMatrix::fromRows(rows), expected);
    EXPECT_TRUE(screen->nameField()->text().isEmpty());
}

TEST_F(UserScreensTest, ANonOwnerIsOfferedStaffOnlyAndOnlyTheBoxesItHolds)
{
    // Holds all four rights on users, which include adding them, but on products the view right
    // alone, and nothing on settings.
    signIn("admin", {{"users", true, true, true, true}, {"products", true, false, false, false}});
    openRoute(QStringLiteral("/addUserScreen"),
              {placeholderRoute(QStringLiteral("/userScreen")),
               {QStringLiteral("/addUserScreen"), [this] { return new AddUserScreen(app.context); }}});
    auto* screen = qobject_cast<AddUserScreen*>(currentScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->roleMenu()->values(), QStringList({"staff"}));
    // A box is enabled when the signed-in admin holds that same right: products view is, products
    // add is not, and neither is settings, for which the admin has no row.
    EXPECT_TRUE(screen->matrix()->box("products", "view")->isEnabled());
    EXPECT_FALSE(screen->matrix()->box("products", "add")->isEnabled());
    EXPECT_FALSE(screen->matrix()->box("settings", "view")->isEnabled());
    EXPECT_TRUE(screen->findChild<QLabel*>("adminBadge")->isVisibleTo(screen));
}

TEST_F(UserScreensTest, TheEditDialogReadsTheRowsFirstAndItsAllBoxSetsARow)
{
    const qint64 ownerId = signIn();
    seedSubUsers(ownerId);
    UserScreen* screen = openUsers();
    const User till = screen->rows().at(rowOf(screen, "till@shop.pk"));
    screen->editUser(till);
    EditUserDialog* dialog = nullptr;
    // The dialog appears before it has read the stored rights, so waiting for isLoaded() keeps the
    // checks below from seeing boxes that are not filled in yet.
    ASSERT_TRUE(waitUntil([&] { return (dialog = find<EditUserDialog>()) != nullptr && dialog->isLoaded(); }));
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    PermissionMatrixWidget* matrix = dialog->matrix();
    EXPECT_TRUE(matrix->box("products", "view")->isChecked());
    EXPECT_TRUE(matrix->box("products", "edit")->isChecked());
    // Two of the four product rights are set, which is not enough to tick the "All" box.
    EXPECT_FALSE(matrix->box("products", "all")->isChecked());
    EXPECT_EQ(matrix->caption("low_stocks", PermissionMatrixWidget::Captions::words), "Low Stocks");
    // A click on the unticked "All" box fills in the missing actions, so add and delete join view
    // and edit.
    matrix->box("products", "all")->click();
    EXPECT_TRUE(matrix->box("products", "delete")->isChecked());
    // The first click grants the whole users row and the second takes it away, so the row ends
    // empty and must add nothing to the saved matrix.
    matrix->box("users", "all")->click();
    matrix->box("users", "all")->click();
    EXPECT_FALSE(matrix->box("users", "view")->isChecked());
    // The spaces around the name test the trimming: the database must hold "Till Two" after the
    // save.
    retype(dialog->nameField(), "  Till Two  ");
    saveScreenshot(dialog, "edit_user_dialog");
    forgetToasts();
    click(dialog->saveButton());
    ASSERT_TRUE(waitUntil([&] { return find<EditUserDialog>() == nullptr; }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "User updated successfully"}));
    const QList<UserPermission> rows = await(app.context.users().getUserPermissions(tillId));
    // The user started with one permission row, and the save writes the full set of 14.
    ASSERT_EQ(rows.size(), 14);
    PermissionMatrix expected;
    for (const QString& action : PermissionMatrix::actions())
        expected.set("products", action, true);
    EXPECT_EQ(PermissionMatrix::fromRows(rows), expected);
    EXPECT_EQ(rawUser("till@shop.pk")->value("name"), "Till Two");
}

TEST_F(UserScreensTest, EachUsersRouteIsRefusedWithoutTheViewRight)
{
    // Full rights on products do not open the users module, since this user has no row for it.
    signIn("staff", {{"products", true, true, true, true}});
    // Uses the application's own route table instead of routes built in the test, so the refusal
    // comes from the guard in front of the screens.
    openRoute(QStringLiteral("/dashboard-screen"), RouteTable::navigatorRoutes(app.context)
                                                       << placeholderRoute(QStringLiteral("/dashboard-screen")));
    for (const QString& route : {QStringLiteral("/userScreen"), QStringLiteral("/addUserScreen")}) {
        SCOPED_TRACE(route.toStdString());
        // Both routes give the same message, so without this a toast left from the first would let
        // the second pass unnoticed.
        forgetToasts();
        navigator()->pushNamed(route);
        settle();
        // Neither screen may become the current one. The guard's toast is a warning about the
        // module, unlike the error that the add-user screen shows when it refuses by itself.
        EXPECT_EQ(qobject_cast<UserScreen*>(currentScreen()), nullptr);
        EXPECT_EQ(qobject_cast<AddUserScreen*>(currentScreen()), nullptr);
        EXPECT_EQ(lastToast(), (Toast{AppNotifType::warning, "You don't have permission to access this module."}));
    }
}

} // namespace
