/*
 * Drives the login screen the way a user would, inside an application whose navigator, toasts,
 * preferences and vendor service the fixture provides. A typical test seeds a local user or
 * scripts a server reply, opens the login route, types and clicks, then waits for a toast or for a
 * change of the route stack. Seeding and scripting come before the click, since the sign-in reads
 * both. Results are checked from outside: toasts, routes, stored preferences and the requests the
 * fake service recorded. Waits are needed because an accepted sign-in finishes after the click and
 * the screen leaves later still.
 */
#include "support/gui/sign_in_screens_fixture.h"

#include "gui/auth_screens/login_screen.h"
#include "gui/auth_screens/remote_register_screen.h"
#include "core/services/local_pending_delete_service.h"
#include "core/sync/sync_manager.h"
#include "gui/widgets/auth_illustration.h"
#include "gui/widgets/spinner.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using namespace sign_in_testing;
using session_testing::makeUser;
using session_testing::seedUser;

// Adds the login steps shared by the tests to the common sign-in fixture. It holds no state of its
// own; what it reads, such as the fake service, belongs to the base class.
class LoginScreenTest : public SignInScreenTest
{
protected:
    // Goes through the route instead of constructing the screen, so the navigator owns it. The
    // pointer is good only while that route is on the stack; tests that leave it watch the screen
    // through a QPointer.
    LoginScreen* openLogin()
    {
        open(loginRoute);
        return current<LoginScreen>();
    }

    // Fills both fields and presses the button without waiting for an outcome. Callers that expect
    // an answer have to wait for a toast or a route afterwards.
    void signIn(LoginScreen* screen, const QString& identifier, const QString& password)
    {
        type(screen->identifierField(), identifier);
        type(screen->passwordField(), password);
        click(screen->signInButton());
    }

    // The sign-in requests that reached the fake service, as (identifier, password).
    QList<std::pair<QString, QString>> serverSignIns()
    {
        // Walks the recorded requests in order and keeps those sent to the login path. The
        // identifier is read from the "email" key even when it is a user name, as with "ann_lee"
        // in the trimming test.
        QList<std::pair<QString, QString>> found;
        for (const FakeVendorService::Request& request : fake.service().requests()) {
            if (request.path == QLatin1String("/api/v1/auth/login"))
                found.append({request.json().value("email").toString(), request.json().value("password").toString()});
        }
        return found;
    }
};

TEST_F(LoginScreenTest, ShowsTheSignInFormBesideTheIllustration)
{
    LoginScreen* screen = openLogin();
    ASSERT_NE(screen, nullptr);
    auto* illustration = qobject_cast<AuthIllustration*>(screen->frame()->sidePanel());
    ASSERT_NE(illustration, nullptr);
    EXPECT_EQ(illustration->title(), QStringLiteral("Welcome back 👋"));
    EXPECT_EQ(illustration->subtitle(),
              QStringLiteral("Sign in to manage sales, inventory, shifts and reports — all in one place."));
    // Comparing the two widths confirms that the screen keeps the frame's equal split once its own
    // rows are in the column.
    EXPECT_EQ(illustration->width(), screen->frame()->scrollArea()->width());

    QStringList texts;
    // The search starts at the scroll area's content, so it collects labels of the form column and
    // leaves out the texts of the illustration beside it.
    for (const QLabel* label : screen->frame()->scrollArea()->widget()->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Sign In")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Access the VARNEK POS panel using your email and passcode.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Don't have an account? ")));

    QLineEdit* identifier = screen->identifierField();
    EXPECT_EQ(labelOf(screen, identifier), QStringLiteral("Email or Username *"));
    EXPECT_EQ(identifier->placeholderText(), QStringLiteral("Enter your email or username"));
    EXPECT_EQ(fieldIconOf(identifier), QStringLiteral("person"));
    EXPECT_EQ(identifier->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(identifier->text().isEmpty());

    QLineEdit* password = screen->passwordField();
    EXPECT_EQ(labelOf(screen, password), QStringLiteral("Password *"));
    EXPECT_EQ(password->placeholderText(), QStringLiteral("Enter your password"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(AuthFrame::eyeIconName(password), QStringLiteral("visibility_off"));

    EXPECT_EQ(screen->rememberMeBox()->text(), QStringLiteral("Remember Me"));
    EXPECT_FALSE(screen->rememberMeBox()->isChecked());
    // The button's visible text is read through the fixture's helper, as the raw text of a button
    // may contain doubled ampersands.
    EXPECT_EQ(shownText(screen->signInButton()), QStringLiteral("Sign In"));
    EXPECT_TRUE(screen->signInButton()->isEnabled());
    EXPECT_EQ(screen->signInButton()->width(), identifier->width());
    EXPECT_EQ(shownText(screen->registerLink()), QStringLiteral("Register"));

    // Top to bottom in the column.
    const auto top = [screen](const QWidget* widget) { return widget->mapTo(screen, QPoint(0, 0)).y(); };
    // The widgets may sit at different depths of nested layouts and parents, so their tops are
    // mapped to the screen first; y() alone would be relative to each one's own parent.
    EXPECT_LT(top(identifier), top(password));
    EXPECT_LT(top(password), top(screen->rememberMeBox()));
    EXPECT_LT(top(screen->rememberMeBox()), top(screen->signInButton()));
    EXPECT_LT(top(screen->signInButton()), top(screen->registerLink()));
}

TEST_F(LoginScreenTest, TheEyeShowsAndHidesThePassword)
{
    LoginScreen* screen = openLogin();
    QLineEdit* password = screen->passwordField();
    QTest::keyClicks(password, QStringLiteral("pa55"));
    // Four typed characters appear as four bullets. The field itself is unchanged by the eye,
    // which switches the echo mode back and forth.
    EXPECT_EQ(password->displayText(), QString(4, QChar(0x2022)));

    auto* eye = password->findChild<QToolButton*>(QStringLiteral("eyeButton"));
    ASSERT_NE(eye, nullptr);
    eye->click();
    EXPECT_EQ(password->displayText(), QStringLiteral("pa55"));
    EXPECT_EQ(AuthFrame::eyeIconName(password), QStringLiteral("visibility"));
    eye->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(AuthFrame::eyeIconName(password), QStringLiteral("visibility_off"));
}

TEST_F(LoginScreenTest, TheSavedIdentifierIsFilledInOnlyWhileRememberMeIsOn)
{
    struct Case
    {
        const char* name;
        std::optional<QString> savedEmail;
        std::optional<bool> rememberMe;
        QString shown;
        bool ticked;
    };
    const Case cases[] = {
        {"remembered", QStringLiteral("ann@shop.pk"), true, QStringLiteral("ann@shop.pk"), true},
        {"signed out since", QStringLiteral("ann@shop.pk"), false, QString(), false},
        {"flag never written", QStringLiteral("ann@shop.pk"), std::nullopt, QString(), false},
        {"nothing saved", std::nullopt, true, QString(), false},
        {"empty identifier saved", QString(), true, QString(), false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Clears what the previous case wrote. Without it, "flag never written" would still find
        // the false of the case before it, and "nothing saved" would find the old address.
        removeSessionPreferences();
        if (item.savedEmail)
            Preferences::setValue(sessionKeys::savedEmail, *item.savedEmail);
        if (item.rememberMe)
            Preferences::setValue(sessionKeys::rememberMe, *item.rememberMe);
        // Opened after the preferences are in place, because the screen is expected to show them
        // from the start. With the flag on but no identifier stored, the box stays unticked too.
        LoginScreen* screen = openLogin();
        EXPECT_EQ(screen->identifierField()->text(), item.shown);
        EXPECT_EQ(screen->rememberMeBox()->isChecked(), item.ticked);
        EXPECT_TRUE(screen->passwordField()->text().isEmpty());
    }
}

TEST_F(LoginScreenTest, AnEmptyFieldIsRefusedBeforeAnythingIsAskedOrStored)
{
    struct Case
    {
        QString identifier;
        QString password;
    };
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("ann@shop.pk"), QString()},
        {QString(), QStringLiteral("secret")},
    };
    // One screen serves all three cases, so each pass also shows that a refusal leaves the form
    // usable and the typed values in place.
    LoginScreen* screen = openLogin();
    // The box is ticked so that a sign-in getting through would have a choice to store; the check
    // after the loop looks for that preference.
    screen->rememberMeBox()->setChecked(true);
    for (const Case& item : cases) {
        SCOPED_TRACE((item.identifier + " / " + item.password).toStdString());
        // Each case expects the same warning. Both the memory of recent toasts and the collected
        // list are reset, so every pass is judged on its own toast.
        forgetRecentToasts();
        toasts.clear();
        signIn(screen, item.identifier, item.password);
        EXPECT_EQ(toasts.shown(), QList<Toast>{warning("Please fill all fields")});
        EXPECT_EQ(screen->identifierField()->text(), item.identifier);
        EXPECT_EQ(screen->passwordField()->text(), item.password);
    }
    // Nothing reached the user holder: it writes the remember-me flag first thing.
    EXPECT_FALSE(Preferences::contains(sessionKeys::rememberMe));
    // Neither the server nor the navigator may notice a refused form: no request is recorded and
    // the login route is still the sole entry.
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(navigator->stackNames(), QStringList{loginRoute});
}

TEST_F(LoginScreenTest, EachRoleGoesToItsOwnScreenASecondAfterTheSuccessToast)
{
    struct Case
    {
        QString role;
        std::optional<QString> route; // none: the login screen stays
    };
    // Role names are matched with their case: "owner" opens the dashboard, while "Owner" is
    // treated like the unknown "cashier" and stays on the login screen even though the sign-in
    // succeeds.
    const Case cases[] = {
        {QStringLiteral("owner"), dashboardRoute}, {QStringLiteral("admin"), dashboardRoute},
        {QStringLiteral("staff"), posRoute},       {QStringLiteral("cashier"), std::nullopt},
        {QStringLiteral("Owner"), std::nullopt},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.role.toStdString());
        // Lower-casing alone would give "owner" and "Owner" the same address. The hash of the
        // original spelling keeps the two apart, so each case signs in to its own account.
        const QString email =
            item.role.toLower() + QStringLiteral(".") + QString::number(qHash(item.role)) + "@shop.pk";
        // The comparison is case-sensitive as well: "owner" gets no value for the last argument,
        // while the other roles, "Owner" included, get 1.
        const qint64 id = seedUser(makeUser(email, std::nullopt, QStringLiteral("secret 1"), item.role,
                                            item.role == "owner" ? std::nullopt : std::optional<qint64>(1)));
        forgetRecentToasts();
        toasts.clear();
        LoginScreen* screen = openLogin();
        signIn(screen, email, QStringLiteral("secret 1"));

        // The toast marks the end of the sign-in, so the stored user id can be compared right
        // after it. The wait stops the test if no toast comes.
        ASSERT_TRUE(waitForToasts(1));
        EXPECT_EQ(toasts.shown().first(), success("Login successful!"));
        EXPECT_EQ(Preferences::integer(sessionKeys::currentUserId), id);
        // Still here right after the toast: the screen leaves a second later.
        EXPECT_EQ(navigator->currentScreen(), screen);
        if (item.route) {
            // The target replaces the login screen instead of being pushed on top. The stack holds
            // one route and can't be popped, so there is no way back to the form.
            ASSERT_TRUE(waitForStack({*item.route}));
            EXPECT_FALSE(navigator->canPop());
        } else {
            // Proving that nothing happens needs a wait longer than the leave delay; the extra 300
            // ms leave room for a navigation that would start at its end.
            QTest::qWait(LoginScreen::kLeaveDelayMs + 300);
            EXPECT_EQ(navigator->stackNames(), QStringList{loginRoute});
            EXPECT_EQ(navigator->currentScreen(), screen);
        }
        // Staying on the screen is silent: a role without a route brings no second toast after the
        // success message.
        EXPECT_EQ(toasts.shown().size(), 1);
    }
}

TEST_F(LoginScreenTest, TheIdentifierIsTrimmedAndThePasswordTakenAsTyped)
{
    seedUser(makeUser(QStringLiteral("ann@shop.pk"), QStringLiteral("ann_lee"), QStringLiteral(" pa55 "),
                      QStringLiteral("owner")));
    // The seeded password has a space on each side, so "pa55" fails locally and the attempt goes
    // on to the server. The scripted 401 supplies the message expected in the toast.
    fake.service().script("POST", "/api/v1/auth/login", 401,
                          R"({"success":false,"message":"These credentials do not match our records."})");
    LoginScreen* screen = openLogin();

    // Without its spaces the password matches nothing here and the server refuses it.
    signIn(screen, QStringLiteral("  ANN_LEE  "), QStringLiteral("pa55"));
    ASSERT_TRUE(waitForToasts(1));
    EXPECT_EQ(toasts.shown(), QList<Toast>{error("These credentials do not match our records.")});
    // The identifier arrives trimmed and in lower case, "  ANN_LEE  " becoming "ann_lee", while
    // the password is sent exactly as typed.
    EXPECT_EQ(serverSignIns(), (QList<std::pair<QString, QString>>{{"ann_lee", "pa55"}}));
    EXPECT_EQ(navigator->stackNames(), QStringList{loginRoute});
    // The clean-up works on a copy: after a failure the fields still show what was typed, and the
    // button is enabled for another try.
    EXPECT_EQ(screen->identifierField()->text(), QStringLiteral("  ANN_LEE  "));
    EXPECT_EQ(screen->passwordField()->text(), QStringLiteral("pa55"));
    EXPECT_TRUE(screen->signInButton()->isEnabled());

    // With them it matches locally.
    type(screen->passwordField(), QStringLiteral(" pa55 "));
    // The identifier field still holds "  ANN_LEE  ", so the local lookup has to accept the same
    // trimming and lower-casing. The toast list wasn't cleared, hence the wait for two.
    click(screen->signInButton());
    ASSERT_TRUE(waitForToasts(2));
    EXPECT_EQ(toasts.shown().last(), success("Login successful!"));
    ASSERT_TRUE(waitForStack({dashboardRoute}));
}

TEST_F(LoginScreenTest, AnIdentifierOfSpacesReachesTheSignInEmpty)
{
    fake.service().script("POST", "/api/v1/auth/login", 422, R"({"success":false})");
    LoginScreen* screen = openLogin();
    // Three spaces count as filled in for the screen's empty-field check, which looks at the
    // untrimmed text. Trimming comes later, so the server receives an empty identifier instead of
    // the form showing its warning.
    signIn(screen, QStringLiteral("   "), QStringLiteral("secret"));
    ASSERT_TRUE(waitForToasts(1));
    EXPECT_EQ(serverSignIns(), (QList<std::pair<QString, QString>>{{"", "secret"}}));
    // A refusal without a message of its own reads as the account call's fallback.
    EXPECT_EQ(toasts.shown(), QList<Toast>{error("Login failed")});
}

TEST_F(LoginScreenTest, RememberMeIsPassedOnWithTheSignIn)
{
    seedUser(makeUser(QStringLiteral("ann@shop.pk"), QStringLiteral("ann_lee"), QStringLiteral("secret"),
                      QStringLiteral("staff"), 1));
    LoginScreen* screen = openLogin();
    // Ticked before the sign-in starts, since the choice is handed over with the identifier and
    // password.
    screen->rememberMeBox()->click();
    signIn(screen, QStringLiteral("Ann@Shop.pk"), QStringLiteral("secret"));
    ASSERT_TRUE(waitForStack({posRoute}));
    EXPECT_TRUE(Preferences::flag(sessionKeys::rememberMe));
    EXPECT_EQ(Preferences::text(sessionKeys::savedEmail), QStringLiteral("ann@shop.pk"));

    // The next login screen starts filled in.
    LoginScreen* next = openLogin();
    EXPECT_EQ(next->identifierField()->text(), QStringLiteral("ann@shop.pk"));
    EXPECT_TRUE(next->rememberMeBox()->isChecked());
}

TEST_F(LoginScreenTest, WhileASignInRunsTheButtonIsDisabledAndShowsTheProgressRing)
{
    // No local user is seeded, so the request goes to the server. The reply is held back long
    // enough to inspect the button while the sign-in is still running.
    fake.service().script("POST", "/api/v1/auth/login", {401, R"({"success":false,"message":"No such user"})", 800});
    LoginScreen* screen = openLogin();
    signIn(screen, QStringLiteral("bo@shop.pk"), QStringLiteral("secret"));
    // The busy state may not be set the moment the click returns, so it is polled. The ring exists
    // to be found once the button is busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return AuthFrame::isBusy(screen->signInButton()); }, 5000));
    QPushButton* button = screen->signInButton();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->text().isEmpty());
    auto* ring = button->findChild<Spinner*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(ring->isSpinning());

    // A second click meanwhile starts nothing.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitForToasts(1));
    EXPECT_EQ(toasts.shown(), QList<Toast>{error("No such user")});
    // Counted after the toast, when the first attempt is over. A single request shows that the
    // click on the disabled button was dropped and not queued for later.
    EXPECT_EQ(serverSignIns().size(), 1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(shownText(button), QStringLiteral("Sign In"));
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(LoginScreenTest, AScreenGoneBeforeTheAnswerShowsAndOpensNothing)
{
    fake.service().script(
        "POST", "/api/v1/auth/login",
        {200,
         session_testing::signInReply(R"({"id":41,"parentId":null,"name":"Bo","email":"bo@shop.pk","role":"owner"})"),
         600});
    LoginScreen* screen = openLogin();
    // The QPointer turns null when the screen is destroyed, so its end can be checked without
    // touching a dangling pointer.
    QPointer<LoginScreen> watched(screen);
    signIn(screen, QStringLiteral("bo@shop.pk"), QStringLiteral("secret"));
    ASSERT_TRUE(navigator->replaceNamed(QStringLiteral("/forgot-password")));
    // Lets the removal of the replaced screen finish. The screen must be gone before the delayed
    // reply arrives; otherwise the test would exercise an ordinary sign-in.
    settle();
    ASSERT_TRUE(watched.isNull());

    // The sign-in itself still completes; the screen that asked for it does nothing more.
    UserProvider& users = app.context.users();
    // Waits for both signs of completion: a current user is set and loading has ended. The sign-in
    // runs on without its screen because the user provider belongs to the application context.
    ASSERT_TRUE(QTest::qWaitFor([&] { return users.currentUser().has_value() && !users.isLoading(); }, 10000));
    // Waiting past the leave delay gives a late toast or navigation time to show up, so the empty
    // list and unchanged stack below mean something.
    QTest::qWait(LoginScreen::kLeaveDelayMs + 300);
    EXPECT_TRUE(toasts.shown().isEmpty());
    EXPECT_EQ(navigator->stackNames(), QStringList{QStringLiteral("/forgot-password")});
}

TEST_F(LoginScreenTest, ASignInStartsASynchronisationPassWithoutWaitingForIt)
{
    seedUser(makeUser(QStringLiteral("ann@shop.pk"), QStringLiteral("ann_lee"), QStringLiteral("secret"),
                      QStringLiteral("owner")));
    // This account matches locally, so no server reply brings a token; one that hasn't expired is
    // put into the secure store beforehand.
    secure.secrets.insert(QStringLiteral("auth_token"), session_testing::jwtExpiringIn(3600));
    // A queued deletion that the server answers late keeps the pass running past the screen's leave.
    await(LocalPendingDeleteService::instance().add(QStringLiteral("category"), 99));
    fake.service().script("DELETE", "/api/v1/categories/99", {200, "{}", 2500});
    SyncManager& sync = app.context.syncManager();

    LoginScreen* screen = openLogin();
    signIn(screen, QStringLiteral("ann_lee"), QStringLiteral("secret"));
    // The order of waits is the point: the pass is seen running first, then the dashboard opens,
    // and the pass is still running at that moment. A screen that waited would reach the dashboard
    // with the pass already over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sync.isSyncing(); }, 5000));
    ASSERT_TRUE(waitForStack({dashboardRoute}));
    EXPECT_TRUE(sync.isSyncing()) << "the screen did not wait for the pass";
    // Letting the pass end before the requests are read ensures the late deletion is part of it,
    // and nothing is left running when the test closes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sync.isSyncing(); }, 20000));
    QStringList paths;
    for (const FakeVendorService::Request& request : fake.service().requests())
        paths << request.method + ' ' + request.path;
    EXPECT_TRUE(paths.contains(QStringLiteral("DELETE /api/v1/categories/99"))) << paths.join(", ").toStdString();
}

TEST_F(LoginScreenTest, RegisterPutsTheRegistrationScreenInItsPlace)
{
    LoginScreen* screen = openLogin();
    QPointer<LoginScreen> watched(screen);
    click(screen->registerLink());
    // Registration replaces the login route, so the stack has one entry and the old screen is
    // destroyed, as the QPointer confirms.
    EXPECT_EQ(navigator->stackNames(), QStringList{registerRoute});
    EXPECT_NE(current<RemoteRegisterScreen>(), nullptr);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(LoginScreenTest, TheFieldsHaveNoSubmitOfTheirOwn)
{
    seedUser(makeUser(QStringLiteral("ann@shop.pk"), QStringLiteral("ann_lee"), QStringLiteral("secret"),
                      QStringLiteral("owner")));
    LoginScreen* screen = openLogin();
    // Both fields hold valid credentials, so a submit triggered by a key would succeed and be
    // noticed through a toast or a current user.
    type(screen->identifierField(), QStringLiteral("ann_lee"));
    type(screen->passwordField(), QStringLiteral("secret"));
    // Return and the keypad's Enter are separate key codes in Qt, so one is sent to each field.
    // The short wait that follows gives a sign-in started by either key time to show.
    QTest::keyClick(screen->passwordField(), Qt::Key_Return);
    QTest::keyClick(screen->identifierField(), Qt::Key_Enter);
    QTest::qWait(200);
    EXPECT_TRUE(toasts.shown().isEmpty());
    EXPECT_FALSE(app.context.users().currentUser().has_value());
}

} // namespace
