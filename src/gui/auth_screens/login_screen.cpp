/*
 * Signs a user in through UserProvider and then leaves for the home route of that user's role. The
 * constructor builds the form, ties the main button's busy state to UserProvider::changed and
 * fills in a remembered identifier. login() is a coroutine: it awaits the sign-in, starts a sync
 * pass without waiting for it, pauses for kLeaveDelayMs and then replaces this page. After each of
 * its waits it checks its QPointers, because the widgets and services may have been destroyed
 * meanwhile.
 */
#include "gui/auth_screens/login_screen.h"

#include "core/app_notifier.h"
#include "gui/auth_screens/auth_check_box.h"
#include "gui/auth_screens/auth_frame.h"
#include "gui/auth_screens/sign_in_routes.h"
#include "core/logging.h"
#include "core/platform/preference_keys.h"
#include "core/platform/preferences.h"
#include "core/pos_error.h"
#include "core/providers/user_provider.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"
#include "core/sync/sync_manager.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/auth_illustration.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace {

constexpr double checkBoxTextSize = 14;
constexpr double gapAboveCheckBox = 18;

} // namespace

LoginScreen::LoginScreen(UserProvider& users, SyncManager& syncManager, QWidget* parent)
    : QWidget(parent), m_users(&users), m_syncManager(&syncManager)
{
    setObjectName(QStringLiteral("loginScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* illustration = new AuthIllustration(
        QStringLiteral("Welcome back 👋"),
        QStringLiteral("Sign in to manage sales, inventory, shifts and reports — all in one place."));
    m_frame = new AuthFrame(illustration, this);
    layout->addWidget(m_frame);

    m_frame->addLogo();
    m_frame->addTitle(QStringLiteral("Sign In"));
    m_frame->addExplanation(QStringLiteral("Access the VARNEK POS panel using your email and passcode."));
    m_identifier = m_frame->addField(QStringLiteral("Email or Username"),
                                     QStringLiteral("Enter your email or username"), QStringLiteral("person"));
    m_identifier->setObjectName(QStringLiteral("identifierField"));
    m_password = m_frame->addPasswordField(QStringLiteral("Password"), QStringLiteral("Enter your password"),
                                           AuthFrame::Eye::Toggle);
    m_password->setObjectName(QStringLiteral("passwordField"));

    m_rememberMe = new QCheckBox(QStringLiteral("Remember Me"));
    m_rememberMe->setObjectName(QStringLiteral("rememberMeBox"));
    m_rememberMe->setCursor(Qt::PointingHandCursor);
    m_frame->addWidget(m_rememberMe, gapAboveCheckBox, Qt::AlignLeft);
    // onRescale also runs the lambda at once, which gives the box its first font and style; later
    // runs rebuild both for the new scale.
    m_frame->onRescale([box = m_rememberMe] {
        box->setFont(Scaler::font(checkBoxTextSize));
        box->setStyleSheet(authCheckBox::styleSheet());
    });

    m_signIn = m_frame->addMainButton(QStringLiteral("Sign In"));
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    connect(m_signIn, &QPushButton::clicked, this, [this] { login(); });

    m_register = m_frame->addLinkLine(QStringLiteral("Don't have an account? "), QStringLiteral("Register"));
    m_register->setObjectName(QStringLiteral("registerLink"));
    connect(m_register, &QPushButton::clicked, this, &LoginScreen::openRegistration);

    // Must come after m_signIn is created, since showLoading() hands that button to setBusy. The
    // direct call picks up a load that was already running before the signal was connected.
    connect(&users, &UserProvider::changed, this, &LoginScreen::showLoading);
    showLoading();
    loadSavedCredentials();
}

void LoginScreen::loadSavedCredentials()
{
    const QString savedIdentifier = Preferences::text(sessionKeys::savedEmail);
    // Both conditions count: an identifier stored while the remember flag is off is not shown. The
    // password field stays empty either way.
    if (!savedIdentifier.isEmpty() && Preferences::flag(sessionKeys::rememberMe)) {
        m_identifier->setText(savedIdentifier);
        m_rememberMe->setChecked(true);
    }
}

void LoginScreen::showLoading()
{
    // A busy button is disabled, so a click cannot start a second sign-in while the provider is
    // loading.
    if (m_users)
        AuthFrame::setBusy(m_signIn, m_users->isLoading());
}

QCoro::Task<void> LoginScreen::login()
{
    const QString identifier = m_identifier->text();
    const QString password = m_password->text();
    if (identifier.isEmpty() || password.isEmpty()) {
        AppNotifier::warning(QStringLiteral("Please fill all fields"));
        co_return;
    }

    // These guards live in the coroutine's own frame, so they can still be read after the screen
    // is deleted, when touching a member through `this` would be invalid.
    const QPointer<LoginScreen> self(this);
    const QPointer<UserProvider> users = m_users;
    const QPointer<SyncManager> syncManager = m_syncManager;
    if (!users)
        co_return;
    // Surrounding spaces are cut from the identifier, while the password is passed exactly as
    // typed.
    auto signingIn = users->loginUser(identifier.trimmed(), password, m_rememberMe->isChecked());
    const bool signedIn = co_await std::move(signingIn);
    if (!self || !users)
        co_return;
    // Success needs both a true result and a current user, whose role is read below. Without an
    // error text from the provider, "Login failed" is shown.
    if (!signedIn || !users->currentUser()) {
        AppNotifier::error(users->error().value_or(QStringLiteral("Login failed")));
        co_return;
    }

    // The returned task is dropped on purpose: a QCoro task starts running when called and goes on
    // without its handle, so the toast and the navigation are not held up by the sync.
    if (syncManager)
        flushInBackground(syncManager);
    AppNotifier::success(QStringLiteral("Login successful!"));

    auto pausing = QCoro::sleepFor(std::chrono::milliseconds(kLeaveDelayMs));
    co_await std::move(pausing);
    if (!self || !users)
        co_return;
    // Read again after the pause, as the user may have changed during that second. With no user,
    // or a role that has no home route, the screen stays where it is.
    const std::optional<User> user = users->currentUser();
    const std::optional<QString> home = user ? signInRoutes::homeForRole(user->role) : std::nullopt;
    if (!home)
        co_return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(*home);
}

QCoro::Task<void> LoginScreen::flushInBackground(SyncManager* manager)
{
    // Nobody awaits this task, so an exception leaving it would go unnoticed; it is logged here
    // and the sign-in stands.
    try {
        auto passing = manager->flush();
        co_await std::move(passing);
    } catch (const std::exception& error) {
        qCWarning(lcSync).noquote() << QStringLiteral("⚠️ Sync after sign-in failed: ") + errorMessage(error);
    }
}

void LoginScreen::openRegistration()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(routeNames::remoteRegister);
}
