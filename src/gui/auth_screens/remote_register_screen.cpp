/*
 * Registers an owner account through UserProvider and then hands over to the login page. The
 * constructor builds the form and the terms row, follows UserProvider::changed for the busy state,
 * and creates a message bar that floats over the page. registerAccount() checks the input, awaits
 * the registration, pauses and replaces this page. The legal links take their host from the REST
 * endpoint and open through m_urlOpener; when that fails, the message bar shows the address until
 * its timer hides it.
 */
#include "gui/auth_screens/remote_register_screen.h"

#include "core/app_notifier.h"
#include "gui/auth_screens/auth_check_box.h"
#include "gui/auth_screens/auth_frame.h"
#include "core/providers/user_provider.h"
#include "core/services/server_side_services/rest_client.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/auth_illustration.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace {

constexpr double textSize = 14;
constexpr double gapAboveTerms = 20;
constexpr double messageBarTextSize = 14;

bool isLoopbackHost(const QString& host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

QPushButton* legalLink(const QString& text, const QString& name)
{
    auto* link = new QPushButton(text);
    link->setObjectName(name);
    link->setProperty("variant", QStringLiteral("link"));
    // Keeps Enter from pressing the link should the page sit inside a dialog.
    link->setAutoDefault(false);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

} // namespace

// Builds a page address on the host of the REST endpoint, leaving out the endpoint's own path. A
// loopback endpoint keeps its scheme and port: http on port 8080 with path "/terms" gives "/terms"
// on port 8080 over http. Any other host gets https on the default port, even if the endpoint
// names another one. `path` must start with a slash, as QUrl treats a relative path after a host
// as invalid.
QUrl RemoteRegisterScreen::legalPageUrl(const QString& path)
{
    const QUrl endpoint(RestClient::instance().endpoint());
    QUrl page;
    if (isLoopbackHost(endpoint.host())) {
        page.setScheme(endpoint.scheme());
        // port() is -1 when the endpoint names none, and setPort(-1) leaves the port unset, so
        // that case needs no branch.
        page.setPort(endpoint.port());
    } else {
        page.setScheme(QStringLiteral("https"));
    }
    page.setHost(endpoint.host());
    page.setPath(path);
    return page;
}

RemoteRegisterScreen::RemoteRegisterScreen(UserProvider& users, QWidget* parent)
    : QWidget(parent), m_users(&users),
      m_urlOpener([](const QUrl& address) { return QDesktopServices::openUrl(address); })
{
    setObjectName(QStringLiteral("remoteRegisterScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* illustration = new AuthIllustration(
        QStringLiteral("Welcome to VARNEK POS 🚀"),
        QStringLiteral("Create your account and start selling in minutes — products, sales, customers and reports, "
                       "all in one place."));
    m_frame = new AuthFrame(illustration, this);
    layout->addWidget(m_frame);

    m_frame->addLogo();
    m_frame->addTitle(QStringLiteral("Setup Your Account"));
    m_frame->addExplanation(QStringLiteral("Create your admin account to get started"));

    m_name = m_frame->addField(QStringLiteral("Name"), QStringLiteral("Enter your name"), QStringLiteral("person"));
    m_name->setObjectName(QStringLiteral("nameField"));
    m_username = m_frame->addField(QStringLiteral("Username"), QStringLiteral("Enter your username"),
                                   QStringLiteral("alternate_email"));
    m_username->setObjectName(QStringLiteral("usernameField"));
    m_email =
        m_frame->addField(QStringLiteral("Email Address"), QStringLiteral("Enter your email"), QStringLiteral("email"));
    m_email->setObjectName(QStringLiteral("emailField"));
    m_password =
        m_frame->addPasswordField(QStringLiteral("Password"), QStringLiteral("Enter password"), AuthFrame::Eye::Toggle);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_confirmation = m_frame->addPasswordField(QStringLiteral("Confirm Password"), QStringLiteral("Confirm password"),
                                               AuthFrame::Eye::Toggle);
    m_confirmation->setObjectName(QStringLiteral("confirmPasswordField"));

    addTermsRow();

    m_createAccount = m_frame->addMainButton(QStringLiteral("Create Account"));
    m_createAccount->setObjectName(QStringLiteral("createAccountButton"));
    connect(m_createAccount, &QPushButton::clicked, this, [this] { registerAccount(); });

    m_frame->addDivider(QStringLiteral("FIRST TIME SETUP"));

    m_login = m_frame->addLinkLine(QStringLiteral("Already have an account? "), QStringLiteral("Login"));
    m_login->setObjectName(QStringLiteral("loginLink"));
    connect(m_login, &QPushButton::clicked, this, &RemoteRegisterScreen::openLogin);

    // A child of the screen that is in no layout, so it lies over the frame without moving the
    // form; placeMessageBar() has to set its geometry by hand.
    m_messageBar = new QLabel(this);
    m_messageBar->setObjectName(QStringLiteral("messageBar"));
    // Plain text keeps characters of an address from being read as markup.
    m_messageBar->setTextFormat(Qt::PlainText);
    m_messageBar->setWordWrap(true);
    m_messageBar->hide();
    m_messageTimer.setSingleShot(true);
    m_messageTimer.setInterval(kMessageBarMs);
    connect(&m_messageTimer, &QTimer::timeout, m_messageBar, &QWidget::hide);
    // The label must exist by now, because onRescale runs the lambda at once. Font and padding
    // change the bar's height, so it is placed again after they are set.
    m_frame->onRescale([this] {
        m_messageBar->setFont(Scaler::font(messageBarTextSize));
        // The two-string arg() fills %1 and %2 in one go; the next two calls then fill %3, the
        // vertical padding, and %4, the horizontal one.
        m_messageBar->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; padding: %3px %4px; }")
                                        .arg(palette::css(palette::white), palette::css(palette::darkTeal))
                                        .arg(Scaler::h(14))
                                        .arg(Scaler::w(24)));
        placeMessageBar();
    });

    // Has to follow the creation of m_createAccount, which showLoading() passes to setBusy.
    connect(&users, &UserProvider::changed, this, &RemoteRegisterScreen::showLoading);
    showLoading();
}

void RemoteRegisterScreen::addTermsRow()
{
    // The links are buttons of their own beside the box, so opening a legal page does not tick or
    // untick the agreement.
    m_terms = new QCheckBox(QStringLiteral("I agree to the "));
    m_terms->setObjectName(QStringLiteral("termsBox"));
    m_terms->setCursor(Qt::PointingHandCursor);
    m_termsLink = legalLink(QStringLiteral("Terms"), QStringLiteral("termsLink"));
    auto* joiner = new QLabel(QStringLiteral(" & "));
    joiner->setObjectName(QStringLiteral("termsJoiner"));
    joiner->setTextFormat(Qt::PlainText);
    joiner->setStyleSheet(QStringLiteral("color: %1;").arg(palette::css(palette::blueGrey)));
    m_privacyLink = legalLink(QStringLiteral("Privacy"), QStringLiteral("privacyLink"));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_terms);
    row->addWidget(m_termsLink);
    row->addWidget(joiner);
    row->addWidget(m_privacyLink);
    row->addStretch(1);
    m_frame->addRow(row, gapAboveTerms);
    m_frame->onRescale([this, joiner] {
        const QFont text = Scaler::font(textSize);
        m_terms->setFont(text);
        m_terms->setStyleSheet(authCheckBox::styleSheet());
        joiner->setFont(text);
        m_termsLink->setFont(Scaler::font(textSize, QFont::DemiBold));
        m_privacyLink->setFont(Scaler::font(textSize, QFont::DemiBold));
    });

    // The address is asked for at each click instead of being fixed when the row is built.
    connect(m_termsLink, &QPushButton::clicked, this, [this] { openLegalUrl(termsUrl()); });
    connect(m_privacyLink, &QPushButton::clicked, this, [this] { openLegalUrl(privacyUrl()); });
}

void RemoteRegisterScreen::showLoading()
{
    // While the provider loads, the button is disabled, so the form cannot be sent twice by
    // clicking again.
    if (m_users)
        AuthFrame::setBusy(m_createAccount, m_users->isLoading());
}

QCoro::Task<void> RemoteRegisterScreen::registerAccount()
{
    const QString name = m_name->text();
    const QString username = m_username->text();
    const QString email = m_email->text();
    const QString password = m_password->text();
    // The checks run in order and stop at the first failure, so one warning shows at a time. The
    // confirmation is not part of this one: if it alone is empty, the comparison below reports a
    // mismatch.
    if (name.isEmpty() || username.isEmpty() || email.isEmpty() || password.isEmpty()) {
        AppNotifier::warning(QStringLiteral("Please fill all fields"));
        co_return;
    }
    if (password != m_confirmation->text()) {
        AppNotifier::warning(QStringLiteral("Passwords do not match"));
        co_return;
    }
    if (!m_terms->isChecked()) {
        AppNotifier::warning(QStringLiteral("Please accept terms and privacy"));
        co_return;
    }

    // Held in the coroutine's frame so that they can be tested after a wait, when `this` may
    // already be deleted.
    const QPointer<RemoteRegisterScreen> self(this);
    const QPointer<UserProvider> users = m_users;
    if (!users)
        co_return;
    // The order is e-mail, name, password, username, unlike the form's; all four are strings, so a
    // swap would still compile. The password is the one value passed untrimmed.
    auto registering = users->ownerRegister(email.trimmed(), name.trimmed(), password, username.trimmed());
    const bool registered = co_await std::move(registering);
    if (!self || !users)
        co_return;
    if (!registered) {
        AppNotifier::error(users->error().value_or(QStringLiteral("Registration failed")));
        co_return;
    }

    AppNotifier::success(QStringLiteral("Registered successfully!"));
    auto pausing = QCoro::sleepFor(std::chrono::milliseconds(kLeaveDelayMs));
    co_await std::move(pausing);
    // The provider is not used past this point, so only the screen itself is checked.
    if (!self)
        co_return;
    // Replaces the finished form, so going back from the login page does not return to it, unlike
    // the push in openLogin().
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(routeNames::login);
}

void RemoteRegisterScreen::openLogin()
{
    // On top: going back from the login screen returns to this form as it was.
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(routeNames::login);
}

void RemoteRegisterScreen::openLegalUrl(const QUrl& address)
{
    // An empty opener is tested first, since calling an empty std::function throws; it ends in the
    // message just like a failed opening.
    if (m_urlOpener && m_urlOpener(address))
        return;
    showMessage(QStringLiteral("Could not open: ") + address.toString());
}

void RemoteRegisterScreen::showMessage(const QString& text)
{
    m_messageBar->setText(text);
    // Placed after the text is set, because the wrapped text decides the bar's height.
    placeMessageBar();
    m_messageBar->show();
    m_messageBar->raise();
    // Starting a running timer restarts it, so a second message gets the full kMessageBarMs
    // instead of what was left of the first.
    m_messageTimer.start();
}

void RemoteRegisterScreen::resizeEvent(QResizeEvent* event)
{
    // The bar is in no layout, so each resize has to stretch it to the new width and move it back
    // to the bottom edge.
    QWidget::resizeEvent(event);
    placeMessageBar();
}

void RemoteRegisterScreen::placeMessageBar()
{
    if (!m_messageBar)
        return;
    // A wrapped label's height depends on the width it gets, so it is asked for the full screen
    // width. heightForWidth() can return -1, in which case the size hint is used.
    const int barHeight = m_messageBar->heightForWidth(width());
    const int shown = barHeight > 0 ? barHeight : m_messageBar->sizeHint().height();
    // The bottom edges meet: on a screen 800 high a bar of 48 starts at y = 752.
    m_messageBar->setGeometry(0, height() - shown, width(), shown);
}
