/*
 * Drives the owner registration form through its own widgets and judges it by three things the
 * base fixture holds: the toasts shown, the requests the fake service received and the names on
 * the navigator stack. A typical test scripts the reply, opens the form, fills it, clicks the
 * create button and waits for the toast. The reply must be scripted before the click. Tests that
 * loop over cases reuse one screen and empty the toast record before each case. The legal page
 * test at the end needs no screen, only the shared RestClient endpoint, which it puts back.
 */
#include "support/gui/sign_in_screens_fixture.h"

#include "gui/auth_screens/login_screen.h"
#include "gui/auth_screens/remote_register_screen.h"
#include "gui/widgets/auth_illustration.h"
#include "gui/widgets/spinner.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace {

using namespace sign_in_testing;
using session_testing::makeUser;
using session_testing::seedUser;

// A complete success body. The user object is essential: the refusal cases below show that success
// with a token but no user is reported as an error.
const QByteArray registeredReply =
    R"({"success":true,"message":"Registered","token":"server-token-1",)"
    R"("user":{"id":41,"parentId":null,"name":"Ann Lee","email":"ann@shop.pk","role":"owner"}})";

// What one test types into the form. A default-constructed Form has empty texts and unticked
// terms, so a test can set just the part it cares about.
struct Form
{
    QString name;
    QString username;
    QString email;
    QString password;
    QString confirmation;
    bool terms = false;
};

// Passes each check made before sending: no field is empty, the two passwords are equal and the
// terms are ticked. Tests copy it and spoil one thing. The values follow the declaration order of
// Form, and since five of them are strings, the compiler would not notice two being swapped.
Form completeForm()
{
    return {QStringLiteral("Ann Lee"),      QStringLiteral("ann_lee"),      QStringLiteral("ann@shop.pk"),
            QStringLiteral("first-secret"), QStringLiteral("first-secret"), true};
}

class RemoteRegisterScreenTest : public SignInScreenTest
{
protected:
    RemoteRegisterScreen* openForm()
    {
        open(registerRoute);
        return current<RemoteRegisterScreen>();
    }

    // Works repeatedly on the same screen: each text replaces what the previous case left, and
    // setChecked() sets the state outright where a click would toggle it.
    static void fill(RemoteRegisterScreen* screen, const Form& form)
    {
        type(screen->nameField(), form.name);
        type(screen->usernameField(), form.username);
        type(screen->emailField(), form.email);
        type(screen->passwordField(), form.password);
        type(screen->confirmationField(), form.confirmation);
        screen->termsBox()->setChecked(form.terms);
    }

    // Bodies of the registration calls in the order they arrived. Filtering by path keeps other
    // requests the application makes out of the count, so a size of 1 means exactly one
    // registration was sent.
    QList<QVariantMap> registrations()
    {
        QList<QVariantMap> bodies;
        for (const FakeVendorService::Request& request : fake.service().requests()) {
            if (request.path == QLatin1String("/api/v1/auth/register"))
                bodies << request.json();
        }
        return bodies;
    }
};

TEST_F(RemoteRegisterScreenTest, ShowsTheSetupFormBesideTheIllustration)
{
    RemoteRegisterScreen* screen = openForm();
    ASSERT_NE(screen, nullptr);
    auto* illustration = qobject_cast<AuthIllustration*>(screen->frame()->sidePanel());
    ASSERT_NE(illustration, nullptr);
    EXPECT_EQ(illustration->title(), QStringLiteral("Welcome to VARNEK POS 🚀"));
    EXPECT_EQ(illustration->subtitle(), QStringLiteral("Create your account and start selling in minutes — products, "
                                                       "sales, customers and reports, all in one place."));
    // Equal widths mean the form and the illustration split the screen into halves.
    EXPECT_EQ(illustration->width(), screen->frame()->scrollArea()->width());

    // Collected from the content of the scroll area alone, so a text on the illustration side
    // cannot satisfy the check. The comparison is with whole label texts, which is why the spaces
    // around the ampersand and after the question mark count.
    QStringList texts;
    for (const QLabel* label : screen->frame()->scrollArea()->widget()->findChildren<QLabel*>())
        texts << label->text();
    for (const char* text : {"Setup Your Account", "Create your admin account to get started", " & ",
                             "FIRST TIME SETUP", "Already have an account? "})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;

    struct Field
    {
        QLineEdit* field;
        QString label;
        QString hint;
        QString icon; // of a plain field; a password field has the eye instead
        bool hidden;
    };
    const Field fields[] = {
        {screen->nameField(), "Name *", "Enter your name", "person", false},
        {screen->usernameField(), "Username *", "Enter your username", "alternate_email", false},
        {screen->emailField(), "Email Address *", "Enter your email", "email", false},
        {screen->passwordField(), "Password *", "Enter password", QString(), true},
        {screen->confirmationField(), "Confirm Password *", "Confirm password", QString(), true},
    };
    // Starts below any valid coordinate so that a first field at y = 0 would still pass. Each
    // field must then lie strictly lower than the one before it, which fixes the order on screen.
    int previousTop = -1;
    for (const Field& item : fields) {
        SCOPED_TRACE(item.label.toStdString());
        EXPECT_EQ(labelOf(screen, item.field), item.label);
        EXPECT_EQ(item.field->placeholderText(), item.hint);
        EXPECT_TRUE(item.field->text().isEmpty());
        EXPECT_EQ(item.field->echoMode(), item.hidden ? QLineEdit::Password : QLineEdit::Normal);
        // The icon shows the present state, not the action: a masked field carries visibility_off.
        if (item.hidden)
            EXPECT_EQ(AuthFrame::eyeIconName(item.field), QStringLiteral("visibility_off"));
        else
            EXPECT_EQ(fieldIconOf(item.field), item.icon);
        // Mapped to the screen because pos() is relative to the direct parent, and fields with
        // different parents could not be compared by it.
        const int top = item.field->mapTo(screen, QPoint(0, 0)).y();
        EXPECT_GT(top, previousTop);
        previousTop = top;
    }

    EXPECT_EQ(screen->termsBox()->text(), QStringLiteral("I agree to the "));
    EXPECT_FALSE(screen->termsBox()->isChecked());
    EXPECT_EQ(shownText(screen->termsLink()), QStringLiteral("Terms"));
    EXPECT_EQ(shownText(screen->privacyLink()), QStringLiteral("Privacy"));
    EXPECT_EQ(shownText(screen->createAccountButton()), QStringLiteral("Create Account"));
    EXPECT_EQ(screen->createAccountButton()->width(), screen->nameField()->width());
    EXPECT_EQ(shownText(screen->loginLink()), QStringLiteral("Login"));
    EXPECT_FALSE(screen->messageBar()->isVisible());
}

TEST_F(RemoteRegisterScreenTest, EachEyeShowsItsOwnField)
{
    RemoteRegisterScreen* screen = openForm();
    type(screen->passwordField(), QStringLiteral("abc"));
    type(screen->confirmationField(), QStringLiteral("xyz"));
    // The button is looked up inside the field, so the click reaches that field's own eye although
    // both buttons share one object name.
    screen->passwordField()->findChild<QToolButton*>(QStringLiteral("eyeButton"))->click();
    EXPECT_EQ(screen->passwordField()->displayText(), QStringLiteral("abc"));
    EXPECT_EQ(AuthFrame::eyeIconName(screen->passwordField()), QStringLiteral("visibility"));
    // displayText() returns what is drawn, so the three hidden letters come back as three bullets
    // (U+2022). text() would return xyz in either mode and prove nothing.
    EXPECT_EQ(screen->confirmationField()->displayText(), QString(3, QChar(0x2022)));

    screen->confirmationField()->findChild<QToolButton*>(QStringLiteral("eyeButton"))->click();
    EXPECT_EQ(screen->confirmationField()->displayText(), QStringLiteral("xyz"));
    // A second click masks the password again while the confirmation stays readable, so the two
    // eyes share no state.
    screen->passwordField()->findChild<QToolButton*>(QStringLiteral("eyeButton"))->click();
    EXPECT_EQ(screen->passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(screen->confirmationField()->echoMode(), QLineEdit::Normal);
}

// Several cases break more than one rule at once, so the message tells which check came first:
// empty fields, then the password match, then the terms.
TEST_F(RemoteRegisterScreenTest, TheChecksRunInTheirOrderBeforeAnythingIsSent)
{
    struct Case
    {
        const char* name;
        Form form;
        QString message;
    };
    // Built from an empty Form, not from completeForm(): the passwords differ and the terms are
    // unticked as well, yet the message about empty fields must win.
    Form onlyConfirmation;
    onlyConfirmation.confirmation = QStringLiteral("first-secret");
    Form noName = completeForm();
    noName.name.clear();
    Form noUsername = completeForm();
    noUsername.username.clear();
    Form noEmail = completeForm();
    noEmail.email.clear();
    // An empty password also differs from the confirmation, and the terms are off. Getting the
    // message about empty fields shows that this check precedes both others.
    Form noPassword = completeForm();
    noPassword.password.clear();
    noPassword.terms = false;
    // An empty confirmation does not count as an empty field. It falls through to the comparison,
    // which in turn is made before the terms are looked at.
    Form noConfirmation = completeForm();
    noConfirmation.confirmation.clear();
    noConfirmation.terms = false;
    // The passwords are compared exactly: neither a trailing space nor a different letter case is
    // forgiven.
    Form trailingSpace = completeForm();
    trailingSpace.password = QStringLiteral("first-secret ");
    Form otherCase = completeForm();
    otherCase.confirmation = QStringLiteral("First-secret");
    Form noTerms = completeForm();
    noTerms.terms = false;
    const Case cases[] = {
        {"only the confirmation typed", onlyConfirmation, "Please fill all fields"},
        {"no name", noName, "Please fill all fields"},
        {"no username", noUsername, "Please fill all fields"},
        {"no e-mail", noEmail, "Please fill all fields"},
        {"no password, terms not ticked", noPassword, "Please fill all fields"},
        {"no confirmation, terms not ticked", noConfirmation, "Passwords do not match"},
        {"a trailing space in the password only", trailingSpace, "Passwords do not match"},
        {"another letter case in the confirmation", otherCase, "Passwords do not match"},
        {"terms not ticked", noTerms, "Please accept terms and privacy"},
    };
    RemoteRegisterScreen* screen = openForm();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Neighbouring cases expect the same message, so the record is emptied each time.
        // Otherwise a toast left from the previous case would break the comparison with a list of
        // one.
        forgetRecentToasts();
        toasts.clear();
        fill(screen, item.form);
        click(screen->createAccountButton());
        // There is no wait here, unlike in the tests that reach the service: the warning is
        // present as soon as click() returns.
        EXPECT_EQ(toasts.shown(), QList<Toast>{warning(item.message)});
        // The form keeps what was typed.
        EXPECT_EQ(screen->nameField()->text(), item.form.name);
        EXPECT_EQ(screen->passwordField()->text(), item.form.password);
    }
    // Checked once after the loop, so it covers all the cases: none of them sent a request or left
    // the form.
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(navigator->stackNames(), QStringList{registerRoute});
}

TEST_F(RemoteRegisterScreenTest, ARegistrationLeavesForTheLoginScreenASecondAfterItsToast)
{
    fake.service().script("POST", "/api/v1/auth/register", 201, registeredReply);
    RemoteRegisterScreen* screen = openForm();
    // Spaces surround every text to show which ones are trimmed. The name, username and e-mail
    // reach the service without them, while the password is sent as typed, because a space may be
    // part of it.
    Form form = completeForm();
    form.name = QStringLiteral("  Ann Lee ");
    form.username = QStringLiteral(" ann_lee ");
    form.email = QStringLiteral(" ann@shop.pk  ");
    form.password = QStringLiteral(" first-secret ");
    // Copied from the padded password, since the comparison does not trim either.
    form.confirmation = form.password;
    fill(screen, form);
    click(screen->createAccountButton());

    ASSERT_TRUE(waitForToasts(1));
    EXPECT_EQ(toasts.shown(), QList<Toast>{success("Registered successfully!")});
    const QList<QVariantMap> sent = registrations();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value("name"), QStringLiteral("Ann Lee"));
    EXPECT_EQ(sent.first().value("username"), QStringLiteral("ann_lee"));
    EXPECT_EQ(sent.first().value("email"), QStringLiteral("ann@shop.pk"));
    EXPECT_EQ(sent.first().value("password"), QStringLiteral(" first-secret "));
    // The form has no field for the role, so the value is added on the way to the service.
    EXPECT_EQ(sent.first().value("role"), QStringLiteral("owner"));
    // Must run right after the toast checks. A slow step inserted above could use up the leave
    // delay and make this fail.
    EXPECT_EQ(navigator->currentScreen(), screen) << "the screen leaves a second after the toast";

    // The login screen takes the place of the form instead of lying on top of it. With a single
    // name on the stack there is nothing to go back to.
    ASSERT_TRUE(waitForStack({loginRoute}));
    EXPECT_FALSE(navigator->canPop());
    // The registration wrote neither the remember-me flag nor an identifier: the form starts empty.
    auto* login = current<LoginScreen>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->identifierField()->text().isEmpty());
    EXPECT_FALSE(login->rememberMeBox()->isChecked());
    EXPECT_FALSE(Preferences::contains(sessionKeys::rememberMe));
    EXPECT_FALSE(Preferences::contains(sessionKeys::savedEmail));
    EXPECT_TRUE(Preferences::flag(sessionKeys::isRegistered));
}

// The check for empty fields looks at the text as typed and trimming comes later. Three spaces
// therefore pass the check and arrive as an empty string, which leaves the refusal to the service.
TEST_F(RemoteRegisterScreenTest, NameAndEmailOfSpacesReachTheRegistrationEmpty)
{
    fake.service().script("POST", "/api/v1/auth/register", 422,
                          R"({"success":false,"message":"The email field is required."})");
    RemoteRegisterScreen* screen = openForm();
    Form form = completeForm();
    form.name = QStringLiteral("   ");
    form.email = QStringLiteral("  ");
    fill(screen, form);
    click(screen->createAccountButton());
    ASSERT_TRUE(waitForToasts(1));
    EXPECT_EQ(toasts.shown(), QList<Toast>{error("The email field is required.")});
    const QList<QVariantMap> sent = registrations();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value("name"), QString());
    EXPECT_EQ(sent.first().value("email"), QString());
    EXPECT_EQ(navigator->stackNames(), QStringList{registerRoute});
    // Trimming affects the request only; the field still holds its three spaces, and the button is
    // enabled for another try.
    EXPECT_EQ(screen->nameField()->text(), form.name);
    EXPECT_TRUE(screen->createAccountButton()->isEnabled());
}

TEST_F(RemoteRegisterScreenTest, RefusalsShowTheReasonOrTheFallback)
{
    struct Case
    {
        const char* name;
        int status;
        QByteArray body;
        QString message;
    };
    // An empty message marks the case where only the prefix "Registration failed: " is compared,
    // as the rest is the text of an internal error. Status 200 alone is not enough: without a user
    // the reply counts as a failure.
    const Case cases[] = {
        {"refused with a message", 409, R"({"success":false,"message":"The username has already been taken."})",
         "The username has already been taken."},
        {"refused without one", 500, R"({"success":false})", "Registration failed"},
        {"a reply without the user", 200, R"({"success":true,"token":"t"})", ""},
    };
    RemoteRegisterScreen* screen = openForm();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        forgetRecentToasts();
        toasts.clear();
        // Scripted anew in each round, before the click that uses it up.
        fake.service().script("POST", "/api/v1/auth/register", item.status, item.body);
        fill(screen, completeForm());
        click(screen->createAccountButton());
        ASSERT_TRUE(waitForToasts(1));
        ASSERT_EQ(toasts.shown().size(), 1);
        EXPECT_EQ(toasts.shown().first().kind, AppNotifType::error);
        if (item.message.isEmpty())
            EXPECT_TRUE(toasts.shown().first().message.startsWith(QStringLiteral("Registration failed: ")))
                << toasts.shown().first().message.toStdString();
        else
            EXPECT_EQ(toasts.shown().first().message, item.message);
        EXPECT_EQ(navigator->stackNames(), QStringList{registerRoute});
    }
}

TEST_F(RemoteRegisterScreenTest, AUsernameStoredHereIsRefusedWithoutAsking)
{
    // Only the username collides; the stored e-mail differs from the one in the form. The stored
    // user therefore has to be found by username, and the refusal comes without any request.
    seedUser(makeUser(QStringLiteral("sam@shop.pk"), QStringLiteral("ann_lee"), QStringLiteral("secret"),
                      QStringLiteral("staff"), 1));
    RemoteRegisterScreen* screen = openForm();
    fill(screen, completeForm());
    click(screen->createAccountButton());
    ASSERT_TRUE(waitForToasts(1));
    EXPECT_EQ(toasts.shown(), QList<Toast>{error("Username already taken")});
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST_F(RemoteRegisterScreenTest, WhileRegisteringTheButtonIsDisabledAndShowsTheProgressRing)
{
    fake.service().script("POST", "/api/v1/auth/register", {409, R"({"success":false,"message":"Taken"})", 800});
    RemoteRegisterScreen* screen = openForm();
    fill(screen, completeForm());
    click(screen->createAccountButton());
    QPushButton* button = screen->createAccountButton();
    // Polls while events are processed, so it catches the busy state that lasts only until the
    // reply arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return AuthFrame::isBusy(button); }, 5000));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->text().isEmpty());
    ASSERT_NE(button->findChild<Spinner*>(), nullptr);
    EXPECT_TRUE(button->findChild<Spinner*>()->isSpinning());
    // A disabled button ignores the mouse. If this click got through, a second registration would
    // be sent and the count below would be 2.
    QTest::mouseClick(button, Qt::LeftButton);

    ASSERT_TRUE(waitForToasts(1));
    EXPECT_EQ(registrations().size(), 1);
    // The refusal ends the busy state: the caption cleared for the ring returns and the form can
    // be sent again.
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(shownText(button), QStringLiteral("Create Account"));
}

TEST_F(RemoteRegisterScreenTest, AScreenGoneBeforeTheAnswerShowsAndOpensNothing)
{
    fake.service().script("POST", "/api/v1/auth/register", {201, registeredReply, 600});
    RemoteRegisterScreen* screen = openForm();
    // Becomes null when the screen is destroyed. After the route is replaced, the raw pointer must
    // not be used any more.
    QPointer<RemoteRegisterScreen> watched(screen);
    fill(screen, completeForm());
    click(screen->createAccountButton());
    ASSERT_TRUE(navigator->replaceNamed(QStringLiteral("/forgot-password")));
    settle();
    // Without this the test could pass for the wrong reason, with the screen merely hidden and
    // still able to react.
    ASSERT_TRUE(watched.isNull());

    UserProvider& users = app.context.users();
    // The registration belongs to the provider and completes without the screen. Waiting for the
    // current user proves that the answer was processed, so the silence checked below is not just
    // a reply still on its way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return users.currentUser().has_value() && !users.isLoading(); }, 10000));
    // Waits past the moment when the screen would have left for the login route, with 300 ms to
    // spare, so a late navigation would show up in the stack.
    QTest::qWait(RemoteRegisterScreen::kLeaveDelayMs + 300);
    EXPECT_TRUE(toasts.shown().isEmpty());
    EXPECT_EQ(navigator->stackNames(), QStringList{QStringLiteral("/forgot-password")});
}

TEST_F(RemoteRegisterScreenTest, LoginOpensOnTopAndGoingBackFindsTheFormAsItWas)
{
    RemoteRegisterScreen* screen = openForm();
    Form form = completeForm();
    // A mismatch on purpose: half-finished input has to survive too, and following the login link
    // must not run the checks.
    form.confirmation = QStringLiteral("half-typed");
    fill(screen, form);
    click(screen->loginLink());
    EXPECT_EQ(navigator->stackNames(), (QStringList{registerRoute, loginRoute}));
    EXPECT_NE(current<LoginScreen>(), nullptr);

    ASSERT_TRUE(navigator->pop());
    settle();
    // Compares pointers: the screen kept under the login screen is the same object, not a new one
    // filled in again.
    ASSERT_EQ(navigator->currentScreen(), screen);
    EXPECT_EQ(screen->nameField()->text(), form.name);
    EXPECT_EQ(screen->usernameField()->text(), form.username);
    EXPECT_EQ(screen->emailField()->text(), form.email);
    EXPECT_EQ(screen->passwordField()->text(), form.password);
    EXPECT_EQ(screen->confirmationField()->text(), form.confirmation);
    EXPECT_TRUE(screen->termsBox()->isChecked());
    EXPECT_TRUE(toasts.shown().isEmpty());
}

TEST_F(RemoteRegisterScreenTest, TheLegalLinksOpenTheVendorsPagesInTheBrowser)
{
    RemoteRegisterScreen* screen = openForm();
    QList<QUrl> opened;
    // Takes the place of the real browser call and reports success. The lambda refers to a local
    // list, so no link may be clicked once the test body has ended.
    screen->setUrlOpener([&opened](const QUrl& address) {
        opened << address;
        return true;
    });
    const QString host = fake.service().endpoint();
    click(screen->termsLink());
    click(screen->privacyLink());
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(host + "/terms.html"), QUrl(host + "/privacy.html")}));
    EXPECT_FALSE(screen->messageBar()->isVisible());
    EXPECT_FALSE(screen->termsBox()->isChecked()) << "the links do not tick the box";
    EXPECT_TRUE(toasts.shown().isEmpty());
}

TEST_F(RemoteRegisterScreenTest, APageThatCannotOpenIsReportedInTheMessageBar)
{
    RemoteRegisterScreen* screen = openForm();
    // Returning false tells the screen that the page did not open, which is what brings up the
    // message bar.
    screen->setUrlOpener([](const QUrl&) { return false; });
    click(screen->privacyLink());
    QLabel* bar = screen->messageBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->text(), QStringLiteral("Could not open: ") + fake.service().endpoint() + "/privacy.html");
    // QRect::bottom() is top + height - 1, so a bar flush with the lower edge of a screen 600 high
    // ends at 599.
    EXPECT_EQ(bar->geometry().bottom(), screen->height() - 1);
    EXPECT_TRUE(toasts.shown().isEmpty()) << "a message bar, not a toast";
    // The bar hides by itself; the extra 2000 ms allow for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([bar] { return !bar->isVisible(); }, RemoteRegisterScreen::kMessageBarMs + 2000));
}

TEST(RemoteRegisterScreenLegalPages, LieOnTheWebHostOfTheServiceEndpoint)
{
    struct Case
    {
        QString endpoint;
        QString terms;
    };
    const Case cases[] = {
        {"https://api.varnek.example", "https://api.varnek.example/terms.html"},
        {"https://api.varnek.example/", "https://api.varnek.example/terms.html"},
        {"https://api.varnek.example/vendor/v2", "https://api.varnek.example/terms.html"},
        {"https://api.varnek.example:8443", "https://api.varnek.example/terms.html"},
        {"http://127.0.0.1:5021", "http://127.0.0.1:5021/terms.html"},
        {"http://localhost:5021/x", "http://localhost:5021/terms.html"},
    };
    // The client is shared by the whole process, so its endpoint is restored at the end. The loop
    // uses EXPECT and not ASSERT, because an early return would skip that.
    const QString previous = RestClient::instance().endpoint();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.endpoint.toStdString());
        RestClient::instance().setEndpoint(item.endpoint);
        EXPECT_EQ(RemoteRegisterScreen::termsUrl(), QUrl(item.terms));
        EXPECT_EQ(RemoteRegisterScreen::privacyUrl().path(), QStringLiteral("/privacy.html"));
        EXPECT_EQ(RemoteRegisterScreen::privacyUrl().host(), RemoteRegisterScreen::termsUrl().host());
    }
    RestClient::instance().setEndpoint(previous);
}

} // namespace
