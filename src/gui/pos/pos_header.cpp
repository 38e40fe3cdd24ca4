/*
 * Builds the bar at the top of the sales screen and keeps its texts and badges in step with the
 * settings, shift and network providers. The constructor creates the widgets, connects each
 * provider's changed signal to its own refresh method, registers the shortcut hooks, fills the bar
 * once and then starts loadUserInfo(), which initialises providers one after another. The openers
 * for the shift, calculator and cash dialogs are coroutines that share m_dialogOpen, so only one
 * of the three is up at a time. Coroutines that touch members after a wait hold a QPointer, since
 * the header may be destroyed meanwhile.
 */
#include "gui/pos/pos_header.h"

#include "core/app_notifier.h"
#include "core/logging.h"
#include "core/pos_error.h"
#include "core/providers/app_context.h"
#include "core/providers/cash_transaction_provider.h"
#include "core/providers/network_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/shift_provider.h"
#include "core/providers/user_provider.h"
#include "core/services/logo_validator.h"
#include "core/shortcuts/pos_targets.h"
#include "gui/pos/cash_register_dialog.h"
#include "gui/pos/cash_transaction_dialog.h"
#include "gui/pos/desk_calculator_dialog.h"
#include "gui/pos/style_state.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"
#include "gui/shell/shortcut_guide_dialog.h"
#include "gui/shell/sign_out.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/labels.h"

#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The button takes no focus, so a click leaves the keyboard where it was, for example in a text
// field being typed in.
QPushButton* barButton(QWidget* parent, const QString& text, const QString& icon, const QString& name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(Icons::icon(icon, QColor(palette::accentDark)));
    return button;
}

// Once per badge: its good and bad looks, chosen by its "good" property.
void setBadgeStyle(QLabel* badge)
{
    const auto look = [](QRgb colour) {
        return QStringLiteral("background: %1; color: %2; border: 1px solid %2;")
            .arg(palette::css(colour, 0.10), palette::css(colour));
    };
    badge->setStyleSheet(QStringLiteral("QLabel { border-radius: 8px; padding: 3px 8px; font-weight: 600; }"
                                        " QLabel[good=\"true\"] { %1 } QLabel[good=\"false\"] { %2 }")
                             .arg(look(palette::success), look(palette::danger)));
}

// Text and property change together. The property picks one of the two looks that setBadgeStyle()
// put into the sheet, so that function must have run on the badge first.
void styleBadge(QLabel* badge, bool good, const QString& goodText, const QString& badText)
{
    badge->setText(good ? goodText : badText);
    styleState::set(badge, "good", good);
}

} // namespace

PosHeader::PosHeader(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("posHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Scaler::w(16), Scaler::h(8), Scaler::w(16), Scaler::h(8));
    row->setSpacing(qMax(4, Scaler::w(10)));

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("posLogo"));
    // Never under 32 pixels, however small the scale. loadLogo() takes this fixed size as the box
    // the picture has to fit.
    const int logoSize = qMax(32, Scaler::w(50));
    m_logo->setFixedSize(logoSize, logoSize);
    m_logo->setAlignment(Qt::AlignCenter);
    row->addWidget(m_logo);
    auto* identity = new QVBoxLayout;
    identity->setSpacing(0);
    m_name = textLabel(QString(), 16, QFont::Bold, palette::darkTeal);
    m_name->setObjectName(QStringLiteral("businessName"));
    m_name->setTextFormat(Qt::PlainText);
    identity->addWidget(m_name);
    identity->addWidget(textLabel(QStringLiteral("Point of Sale"), 12, QFont::Normal, palette::blueGrey));
    row->addLayout(identity);
    m_date = textLabel(QString(), 13, QFont::Medium, palette::blueGrey);
    m_date->setObjectName(QStringLiteral("todayDate"));
    row->addWidget(m_date);
    m_shift = new QLabel(this);
    m_shift->setObjectName(QStringLiteral("shiftBadge"));
    setBadgeStyle(m_shift);
    row->addWidget(m_shift);
    m_network = new QLabel(this);
    m_network->setObjectName(QStringLiteral("networkBadge"));
    setBadgeStyle(m_network);
    row->addWidget(m_network);
    // A small window keeps the keys in the tooltips, so the bar fits its width.
    const bool compact = Scaler::w(Scaler::designWidth) < 1200;
    const auto hinted = [compact](const QString& label, const QString& keys) {
        return compact ? label : label + QStringLiteral("  ") + keys;
    };
    m_cash = barButton(this, hinted(QStringLiteral("Cash In / Out"), QStringLiteral("Ctrl+3 / Ctrl+4")),
                       QStringLiteral("swap_horiz"), QStringLiteral("cashInOutButton"));
    m_cash->setToolTip(QStringLiteral("Ctrl+3 / Ctrl+4"));
    row->addWidget(m_cash);
    m_startShift = barButton(this, hinted(QStringLiteral("Start Shift"), QStringLiteral("Ctrl+S")),
                             QStringLiteral("schedule"), QStringLiteral("startShiftButton"));
    m_startShift->setToolTip(QStringLiteral("Ctrl+S"));
    row->addWidget(m_startShift);
    row->addStretch();
    m_dashboard = barButton(this, compact ? QString() : QStringLiteral("Dashboard"), QStringLiteral("dashboard"),
                            QStringLiteral("dashboardButton"));
    m_dashboard->setToolTip(QStringLiteral("Dashboard"));
    row->addWidget(m_dashboard);
    m_calculator = new QToolButton(this);
    m_calculator->setObjectName(QStringLiteral("calculatorButton"));
    m_calculator->setIcon(Icons::icon(QStringLiteral("calculate"), QColor(palette::accentDark)));
    m_calculator->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_calculator);
    m_profile = new QToolButton(this);
    m_profile->setObjectName(QStringLiteral("profileButton"));
    m_profile->setIcon(Icons::icon(QStringLiteral("person"), QColor(palette::white)));
    m_profile->setToolTip(QStringLiteral("Profile"));
    m_profile->setFocusPolicy(Qt::NoFocus);
    m_profile->setPopupMode(QToolButton::InstantPopup);
    m_profile->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 16px; padding: 6px; }"
                                            " QToolButton::menu-indicator { image: none; }")
                                 .arg(palette::css(palette::accent)));
    row->addWidget(m_profile);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("posProfileMenu"));
    m_profile->setMenu(m_menu);
    // The menu is rebuilt at each opening, so its user name and shift line are current then. The
    // direct call below gives it entries before the first opening too.
    connect(m_menu, &QMenu::aboutToShow, this, &PosHeader::buildProfileMenu);
    buildProfileMenu();

    connect(m_cash, &QPushButton::clicked, this, [this] { openCashTransactions(); });
    connect(m_startShift, &QPushButton::clicked, this, [this] { openShiftDialogShortcut(); });
    connect(m_calculator, &QToolButton::clicked, this, [this] { openCalculatorShortcut(); });
    connect(m_dashboard, &QPushButton::clicked, this, &PosHeader::openDashboard);
    connect(&m_context.settings(), &SettingsProvider::changed, this, &PosHeader::refreshIdentity);
    connect(&m_context.shifts(), &ShiftProvider::changed, this, &PosHeader::refreshShift);
    connect(&m_context.network(), &NetworkProvider::changed, this, &PosHeader::refreshNetwork);

    // The keys act only while this header is on screen (a screen pushed over it hides it).
    PosTargets::HeaderHooks hooks;
    hooks.openCalculatorShortcut = [this] {
        if (isVisible())
            openCalculatorShortcut();
    };
    hooks.openShiftDialogShortcut = [this] {
        if (isVisible())
            openShiftDialogShortcut();
    };
    PosTargets::registerHeader(this, std::move(hooks));

    refreshIdentity();
    refreshShift();
    refreshNetwork();
    // Started last and not awaited: the constructor returns while it is still waiting, and until
    // it ends the bar shows what the refresh calls above found.
    loadUserInfo();
}

PosHeader::~PosHeader()
{
    // The registered hooks capture this header, so they have to be withdrawn before it goes; a key
    // pressed later would otherwise reach a destroyed object.
    PosTargets::unregister(this);
}

// Only a missing name falls through to the next source. A company name saved as an empty string is
// returned as it is and doesn't reach the fallback.
QString PosHeader::businessName(AppContext& context)
{
    SettingsProvider& settings = context.settings();
    const std::optional<Settings> saved = settings.savedSettings();
    if (saved && saved->companyName)
        return *saved->companyName;
    if (settings.settings().companyName)
        return *settings.settings().companyName;
    return QStringLiteral("VARNEKPOS");
}

// Looks in the same order as businessName(), but ends in an empty string, which loadLogo() takes
// as having no logo.
QString PosHeader::logoPathOf(AppContext& context)
{
    SettingsProvider& settings = context.settings();
    const std::optional<Settings> saved = settings.savedSettings();
    if (saved && saved->logoPath)
        return *saved->logoPath;
    return settings.settings().logoPath.value_or(QString());
}

// No timer drives the date: it is renewed only when this runs, which is at construction, on a
// settings change, when the calculator is opened and at the end of loadUserInfo().
void PosHeader::refreshIdentity()
{
    m_name->setText(businessName(m_context));
    m_date->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // m_logoPath starts without a value, and that differs from any path, even an empty one, so the
    // first call gets through to loadLogo() and its placeholder.
    const QString path = logoPathOf(m_context);
    // The logo is read again only when its path changes, not at each notification.
    if (m_logoPath == path)
        return;
    // Stored before the load starts, so a notification that arrives while the image is being read
    // doesn't fetch it again.
    m_logoPath = path;
    loadLogo(path);
}

// The path is taken by value because the coroutine outlives the call; a reference to the caller's
// local would dangle after the first wait.
QCoro::Task<void> PosHeader::loadLogo(QString path)
{
    // Each load gets the next number. If one path is load 1 and another becomes load 2 while the
    // first is still being read, the first returns with serial 1 against an m_logoSerial of 2 and
    // is dropped, so a slow old logo can't replace a newer one.
    const quint64 serial = ++m_logoSerial;
    const int size = m_logo->width();
    // The placeholder goes up first and stays if the path is empty, no bytes come back or they
    // don't decode as a picture.
    m_logo->setPixmap(Icons::pixmap(QStringLiteral("image"), size / 2, QColor(palette::grey)));
    if (path.isEmpty())
        co_return;
    ++m_logoFetches;
    // A missing file is only logged; the read below is attempted all the same.
    if (!LogoValidator::isNetworkAddress(path) && !QFile::exists(path))
        qCWarning(lcUi).noquote() << "⚠️ PosHeader: logo file not found at" << path;
    QPointer<PosHeader> self(this);
    auto reading = LogoValidator::getValidImage(path);
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    // The order of the tests matters: m_logoSerial is a member, so self has to be checked before
    // it is read.
    if (!self || serial != m_logoSerial || !bytes)
        co_return;
    QPixmap picture;
    if (picture.loadFromData(*bytes))
        m_logo->setPixmap(picture.scaled(m_logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PosHeader::refreshShift()
{
    styleBadge(m_shift, m_context.shifts().currentShift().has_value(), QStringLiteral("Shift Active"),
               QStringLiteral("No Active Shift"));
}

void PosHeader::refreshNetwork()
{
    styleBadge(m_network, m_context.network().isOnline(), QStringLiteral("Online"), QStringLiteral("Offline"));
}

void PosHeader::buildProfileMenu()
{
    // clear() also deletes the actions the menu owns, so a pointer to an entry must not be kept
    // from one opening to the next.
    m_menu->clear();
    // Any role other than "owner" reads Staff here, including the "guest" that loadUserInfo() sets
    // when nobody is signed in.
    auto* heading =
        m_menu->addAction(Icons::icon(QStringLiteral("person"), QColor(palette::accent)),
                          m_userName + QStringLiteral(" · ") +
                              (m_role == QStringLiteral("owner") ? QStringLiteral("Owner") : QStringLiteral("Staff")));
    heading->setEnabled(false);
    heading->setObjectName(QStringLiteral("profileHeading"));
    m_menu->addSeparator();
    auto* shortcuts = m_menu->addAction(Icons::icon(QStringLiteral("keyboard"), QColor(palette::blueGrey)),
                                        QStringLiteral("Shortcut Guide"));
    shortcuts->setData(QStringLiteral("shortcuts"));
    connect(shortcuts, &QAction::triggered, this, [this] {
        auto* guide = new ShortcutGuideDialog(this);
        guide->setAttribute(Qt::WA_DeleteOnClose);
        AwaitedDialog::open(guide);
    });
    m_menu->addSeparator();
    auto* shift = m_menu->addAction(m_context.shifts().currentShift() ? QStringLiteral("Shift Active")
                                                                      : QStringLiteral("No Active Shift"));
    shift->setEnabled(false);
    m_menu->addSeparator();
    auto* logoutAction =
        m_menu->addAction(Icons::icon(QStringLiteral("logout"), QColor(palette::danger)), QStringLiteral("Logout"));
    logoutAction->setData(QStringLiteral("logout"));
    logoutAction->setObjectName(QStringLiteral("logoutAction"));
    connect(logoutAction, &QAction::triggered, this, &PosHeader::logout);
}

// The steps run strictly in turn, and the shift provider is initialised before it is asked for the
// user's active shift. If one step throws, those after it are skipped, and m_role and m_userName
// keep their initial "staff" and "User".
QCoro::Task<void> PosHeader::loadUserInfo()
{
    QPointer<PosHeader> self(this);
    AppContext& context = m_context;
    // Read once before the waits, so the name and role shown later belong to whoever was signed in
    // when the header was built.
    const std::optional<User> user = context.users().currentUser();
    try {
        auto preparing = context.shifts().init();
        co_await std::move(preparing);
        if (user && user->id) {
            auto checking = context.shifts().checkActiveShift(*user->id);
            co_await std::move(checking);
        }
        auto settingUp = context.settings().init();
        co_await std::move(settingUp);
        auto loading = context.settings().loadSettings();
        co_await std::move(loading);
        auto movements = context.cashTransactions().init();
        co_await std::move(movements);
    } catch (...) {
        qCWarning(lcUi).noquote() << "PosHeader: loading failed:" << errorMessage(std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    // The menu needs no refresh for these two, as it reads them when it next opens.
    m_role = user ? user->role : QStringLiteral("guest");
    m_userName = user ? user->name : QStringLiteral("User");
    refreshIdentity();
}

// m_dialogOpen is shared with the calculator and cash dialogs: while one is up, a click or key for
// any of the three returns at once. It is set before the wait and cleared after it, but only if
// the header still exists.
QCoro::Task<void> PosHeader::openShiftDialogShortcut()
{
    if (m_dialogOpen)
        co_return;
    QPointer<PosHeader> self(this);
    m_dialogOpen = true;
    auto showing = CashRegisterDialog::show(this, m_context.shifts(), m_context.users());
    co_await std::move(showing);
    if (self)
        m_dialogOpen = false;
}

QCoro::Task<void> PosHeader::openCalculatorShortcut()
{
    if (m_dialogOpen)
        co_return;
    QPointer<PosHeader> self(this);
    m_dialogOpen = true;
    refreshIdentity();
    auto showing = DeskCalculatorDialog::show(this);
    co_await std::move(showing);
    if (self)
        m_dialogOpen = false;
}

QCoro::Task<void> PosHeader::openCashTransactions()
{
    if (m_dialogOpen)
        co_return;
    QPointer<PosHeader> self(this);
    m_dialogOpen = true;
    auto showing = CashTransactionDialog::show(this, m_context.cashTransactions());
    co_await std::move(showing);
    if (self)
        m_dialogOpen = false;
}

// An owner gets in directly. Any other user needs a permission record for the dashboard with
// canView set, so a missing record counts as a refusal. With nobody signed in, allowed stays false
// and the warning shows.
void PosHeader::openDashboard()
{
    const std::optional<User> user = m_context.users().currentUser();
    bool allowed = user && user->isOwner();
    if (user && !allowed) {
        const auto right = m_context.users().getPermissionForModule(QStringLiteral("dashboard"));
        allowed = right && right->canView;
    }
    if (!allowed) {
        AppNotifier::warning(QStringLiteral("You don't have permission to access Dashboard."));
        return;
    }
    // When no navigator is found for this widget, the click has no effect.
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(QString::fromUtf8(routeNames::dashboard));
}

void PosHeader::logout()
{
    // Run by the navigator's lifetime, not this header's: the screen may go while the shift closes.
    SignOut::closeShiftAndSignOut(m_context.shifts(), m_context.users(), Navigator::of(this));
}
