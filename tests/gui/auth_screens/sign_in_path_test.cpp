// The first start of a fresh installation, end to end in the application window against the local
// stand-in vendor service: splash, owner registration, sign-in, home dashboard; then a second start
// that resumes the session.
#include "support/gui/sign_in_screens_fixture.h"

#include "gui/auth_screens/login_screen.h"
#include "gui/auth_screens/remote_register_screen.h"
#include "gui/auth_screens/splash_screen.h"
#include "gui/dashboard_screen/home/dashboard_screen.h"
#include "core/services/server_side_services/remote_user_service.h"
#include "gui/shell/main_window.h"
#include "support/gui/screenshots.h"
#include "support/stand_in_service.h"
#include "core/sync/sync_manager.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

using namespace sign_in_testing;

// Runs the real application window in place of the fixture's bare navigator, so the helpers take
// the window whose stack they inspect. The toast record and the stored preferences still come from
// the fixture and span several windows within one test.
class SignInPathTest : public SignInScreenTest
{
protected:
    // The application window of one run, its splash given no start pause.
    std::unique_ptr<MainWindow> startApplication(AppContext& context)
    {
        auto window = std::make_unique<MainWindow>(context);
        window->navigator()->replace(new SplashScreen(context.users(), 0), RouteTable::splashRoute());
        window->resize(1280, 860);
        window->show();
        // EXPECT because ASSERT needs a function returning void. A window that never appears is
        // reported here and still returned.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // Compares the whole stack, so a route with something left beneath it does not count as
    // reached. The result is taken before settle(), which lets the new screen finish its pending
    // work before the test touches it.
    static bool waitForRoute(MainWindow& window, const QStringList& stack)
    {
        const bool reached = QTest::qWaitFor([&] { return window.navigator()->stackNames() == stack; }, 20000);
        settle();
        return reached;
    }

    // Returns null when the current screen is of another type, so a wrong route shows up as a
    // failed assertion on the pointer.
    template <typename T> static T* screenOf(MainWindow& window)
    {
        return qobject_cast<T*>(window.navigator()->currentScreen());
    }
};

TEST_F(SignInPathTest, AFreshInstallationRegistersTheOwnerWhoThenSignsInAndLandsOnTheDashboard)
{
    // Declared before the windows and so destroyed after them: the service is still there while
    // they close. An empty endpoint means it did not start.
    StandInService standIn;
    ASSERT_FALSE(standIn.endpoint().isEmpty()) << standIn.error().toStdString();
    std::unique_ptr<MainWindow> window = startApplication(app.context);

    // Nobody is stored here yet: the splash opens the owner registration.
    ASSERT_TRUE(waitForRoute(*window, {QStringLiteral("/remoteRegisterScreen")}));
    auto* form = screenOf<RemoteRegisterScreen>(*window);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(toasts.shown().isEmpty());
    type(form->nameField(), QStringLiteral("Ann Lee"));
    type(form->usernameField(), QStringLiteral("ann_lee"));
    type(form->emailField(), QStringLiteral("ann@shop.pk"));
    type(form->passwordField(), QStringLiteral("first-secret"));
    type(form->confirmationField(), QStringLiteral("first-secret"));
    // A click toggles, so this relies on the box starting out unticked.
    form->termsBox()->click();
    saveScreenshot(window.get(), QStringLiteral("auth_path_register_filled"));
    click(form->createAccountButton());

    ASSERT_TRUE(waitForRoute(*window, {QStringLiteral("/")}));
    // The toast record is not cleared in this test. Later checks therefore expect the registration
    // toast and the sign-in toast together.
    EXPECT_EQ(toasts.shown(), QList<Toast>{success("Registered successfully!")});
    EXPECT_TRUE(Preferences::integer(sessionKeys::boundOwnerId).has_value());

    // The owner signs in, by username this time.
    auto* login = screenOf<LoginScreen>(*window);
    ASSERT_NE(login, nullptr);
    // Registering stores no identifier for the login form, so it has to be typed here.
    EXPECT_TRUE(login->identifierField()->text().isEmpty());
    type(login->identifierField(), QStringLiteral("ann_lee"));
    type(login->passwordField(), QStringLiteral("first-secret"));
    login->rememberMeBox()->click();
    saveScreenshot(window.get(), QStringLiteral("auth_path_login_filled"));
    click(login->signInButton());

    ASSERT_TRUE(waitForRoute(*window, {QStringLiteral("/dashboard-screen")}));
    EXPECT_EQ(toasts.shown(), (QList<Toast>{success("Registered successfully!"), success("Login successful!")}));
    EXPECT_FALSE(window->navigator()->canPop());
    ASSERT_NE(screenOf<DashboardScreen>(*window), nullptr);
    // The sign-in used the username; the e-mail checked below shows that it led to the account
    // just registered.
    const std::optional<User> owner = app.context.users().currentUser();
    ASSERT_TRUE(owner.has_value());
    EXPECT_EQ(owner->role, QStringLiteral("owner"));
    EXPECT_EQ(owner->email, QStringLiteral("ann@shop.pk"));

    // The pass started by the sign-in and the background sign-in finish on their own.
    SyncManager& sync = app.context.syncManager();
    // Both waits must come before the window is closed. Otherwise a sync pass or a token write of
    // the first run could still be going on while the second run reads the stored session.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sync.isSyncing(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return secure.calls.count(QStringLiteral("write auth_token")) >= 2; }, 20000));

    // The next start resumes that session straight onto the dashboard.
    window.reset();
    settle();
    TokenStore::resetForNewRun();
    // Declared before its window, so that the window is destroyed first and never outlives the
    // context it refers to.
    TestAppContext nextRun;
    std::unique_ptr<MainWindow> next = startApplication(nextRun.context);
    ASSERT_TRUE(waitForRoute(*next, {QStringLiteral("/dashboard-screen")}));
    EXPECT_EQ(nextRun.context.users().currentUser()->email, QStringLiteral("ann@shop.pk"));
    // Still the two toasts of the first run: resuming a session is silent.
    EXPECT_EQ(toasts.shown().size(), 2);

    // After a sign-out the login screen remembers the identifier.
    await(nextRun.context.users().logout());
    ASSERT_TRUE(next->navigator()->replaceNamed(QStringLiteral("/")));
    settle();
    auto* again = screenOf<LoginScreen>(*next);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->identifierField()->text().isEmpty()) << "a sign-out turns remember-me off";
    // The identifier stays in the preferences although the field opens empty, because remember-me
    // is off. The key holds whatever was typed at sign-in, here a username and not an e-mail.
    EXPECT_EQ(Preferences::text(sessionKeys::savedEmail), QStringLiteral("ann_lee"));
}

TEST_F(SignInPathTest, ATakenUsernameIsRefusedByTheServiceAndTheFormStays)
{
    StandInService standIn;
    ASSERT_FALSE(standIn.endpoint().isEmpty()) << standIn.error().toStdString();
    // Registers the other shop directly at the service, past the provider of the application. The
    // splash still finds nobody stored and opens the registration, so the refusal cannot come from
    // a user stored locally.
    RemoteUserService remote;
    ASSERT_TRUE(await(remote.registerToServer("bo@other.pk", "Bo", "bo-secret-1", "owner", "bo_shop"))
                    .value("success")
                    .toBool());

    std::unique_ptr<MainWindow> window = startApplication(app.context);
    ASSERT_TRUE(waitForRoute(*window, {QStringLiteral("/remoteRegisterScreen")}));
    auto* form = screenOf<RemoteRegisterScreen>(*window);
    type(form->nameField(), QStringLiteral("Ann Lee"));
    // The same name as bo_shop apart from the letter case, while the e-mail is a new one: only the
    // username can cause the refusal.
    type(form->usernameField(), QStringLiteral("BO_SHOP"));
    type(form->emailField(), QStringLiteral("ann@shop.pk"));
    type(form->passwordField(), QStringLiteral("first-secret"));
    type(form->confirmationField(), QStringLiteral("first-secret"));
    form->termsBox()->click();
    click(form->createAccountButton());

    // Usernames are unique across every shop the service holds, whatever their letter case.
    ASSERT_TRUE(waitForToasts(1));
    EXPECT_EQ(toasts.shown(), QList<Toast>{error("Username already taken")});
    EXPECT_EQ(window->navigator()->stackNames(), QStringList{QStringLiteral("/remoteRegisterScreen")});
    // After the refusal the username stands as typed, in capitals, and the button is ready for
    // another attempt.
    EXPECT_EQ(form->usernameField()->text(), QStringLiteral("BO_SHOP"));
    EXPECT_TRUE(form->createAccountButton()->isEnabled());
}

} // namespace
