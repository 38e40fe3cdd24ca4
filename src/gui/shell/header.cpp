/*
 * Builds the header bar with its menu of shortcuts, point-of-sale button, sync button, online
 * badge and profile menu. The constructor creates the widgets and collects closures in m_rescalers
 * that size them; rescale() runs these once at the end of construction and again when the Scaler
 * changes, then refreshes the badge and the profile. Signals of the network and user providers
 * lead to the same two refresh methods. Navigation goes through safeNavigate(), which waits for
 * the event loop before it replaces the screen.
 */
#include "gui/shell/header.h"

#include "core/models/user_roles.h"
#include "core/providers/app_context.h"
#include "core/providers/network_provider.h"
#include "core/providers/user_provider.h"
#include "gui/shell/module_access.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_catalogue.h"
#include "gui/shell/route_names.h"
#include "gui/shell/sign_out.h"
#include "gui/shell/sync_status_button.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/elided_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {

// Design units of the 1440 x 1024 frame.
constexpr double barHeight = 72;
constexpr double barPaddingX = 24;
constexpr double itemGap = 12;
constexpr double buttonHeight = 36;
constexpr double pillPaddingX = 14;
constexpr double badgePaddingX = 8;
constexpr double badgeHeight = 24;
constexpr double avatarRadius = 18;
constexpr double cardAvatarRadius = 24;
// Measured from the top of the button, not from its bottom: under a button 36 units high the menu
// opens with a gap of 14 units.
constexpr double addNewOffset = 50;
constexpr double profileOffset = 52;
// Four tiles and three gaps take 4 * 75 + 3 * 12 = 336 units, so four fit on a line. A tile size
// of 77 would already bring it down to three.
constexpr double gridWidth = 340;
constexpr double tileSize = 75;
constexpr double tileGap = 12;
constexpr double profileCardWidth = 270;

// Text and icon sizes.
constexpr double buttonTextSize = 13;
constexpr double addNewIconSize = 18;
constexpr double posIconSize = 16;
constexpr double badgeIconSize = 13;
constexpr double badgeTextSize = 11;
constexpr double tileIconSize = 22;
constexpr double tileTextSize = 11;
constexpr double nameSize = 14;
constexpr double emailSize = 11;
constexpr double roleSize = 10;
constexpr double logoutSize = 13;
constexpr double logoutIconSize = 18;

// Keeps a popup this many pixels inside the window's edges.
constexpr int windowMargin = 8;

// A style-sheet colour: a palette set on a label inside a styled widget would be overridden.
void setTextColour(QLabel* label, QRgb colour)
{
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(palette::css(colour)));
}

// Makes an empty label that lets mouse events through to the widget beneath it; the refresh
// methods fill it later.
QLabel* decoration(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// What the profile menu shows of the signed-in user (or of nobody).
struct Profile
{
    QString name;
    QString email;
    QString role;
    QString initial;
};

// The starting values stand while nobody is signed in and give the initial "U" from "User". A
// signed-in user replaces name, email and role together. A name made only of spaces is trimmed to
// nothing, so the name stays blank while the initial still falls back to "U".
Profile currentProfile(const UserProvider& users)
{
    Profile profile{QStringLiteral("User"), QString(), QString(userRoles::admin), QString()};
    if (const std::optional<User> user = users.currentUser()) {
        profile.name = user->name.trimmed();
        profile.email = user->email;
        profile.role = user->role;
    }
    profile.initial = profile.name.isEmpty() ? QStringLiteral("U") : profile.name.left(1).toUpper();
    return profile;
}

// A round letter: the avatar of the profile button and of its card.
QString avatarStyle(const QString& selector, int radius)
{
    // A square widget looks round only when the radius is half its side, so callers pass half the
    // diameter they have just set.
    return QStringLiteral("%1 { background: %2; color: %3; border: none; border-radius: %4px; padding: 0px; }")
        .arg(selector, palette::css(palette::accent, 0.15), palette::css(palette::accent))
        .arg(radius);
}

} // namespace

// The order of the steps matters. Both menus must exist before rescale() runs, because
// refreshProfile() searches m_profileMenu for its labels, and the closures must be collected by
// then, because nothing else gives the widgets their sizes.
Header::Header(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("header"));
    // A subclass of QWidget paints the background and border of its style sheet only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#header { background: %1; border: none; border-bottom: 1px solid %2; }")
                      .arg(palette::css(palette::white), palette::css(palette::paleTeal)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* bar = new QHBoxLayout(this);
    bar->setSpacing(0);
    // Takes up the spare width, so that everything added after it stands at the right end.
    bar->addStretch(1);

    m_addNewButton = new QPushButton(QStringLiteral("Add New"), this);
    m_addNewButton->setObjectName(QStringLiteral("addNewButton"));
    m_addNewButton->setToolTip(QStringLiteral("Add New"));
    m_addNewButton->setCursor(Qt::PointingHandCursor);
    m_addNewButton->setIcon(Icons::icon(QStringLiteral("add_circle"), QColor(palette::white)));
    connect(m_addNewButton, &QPushButton::clicked, this, &Header::openAddNewMenu);
    bar->addWidget(m_addNewButton);

    // The gaps are widgets of a fixed size, since the bar's own spacing is 0 and not every pair of
    // neighbours is kept apart. Their width is set in the closure below.
    auto* firstGap = new QWidget(this);
    bar->addWidget(firstGap);

    m_posButton = new QPushButton(QStringLiteral("POS"), this);
    m_posButton->setObjectName(QStringLiteral("posButton"));
    m_posButton->setProperty("variant", QStringLiteral("dark"));
    m_posButton->setCursor(Qt::PointingHandCursor);
    m_posButton->setIcon(Icons::icon(QStringLiteral("point_of_sale"), QColor(palette::white)));
    // The point-of-sale screen checks its own rights; the button is open to every signed-in user.
    connect(m_posButton, &QPushButton::clicked, this, [this] { safeNavigate(QString::fromUtf8(routeNames::pos)); });
    bar->addWidget(m_posButton);

    auto* secondGap = new QWidget(this);
    bar->addWidget(secondGap);

    // The closure below leaves this button alone, so a change of the button sizes there does not
    // reach it.
    m_syncButton = new SyncStatusButton(m_context.syncManager(), this);
    bar->addWidget(m_syncButton);

    auto* thirdGap = new QWidget(this);
    bar->addWidget(thirdGap);

    m_networkBadge = new QFrame(this);
    m_networkBadge->setObjectName(QStringLiteral("networkBadge"));
    auto* badgeLine = new QHBoxLayout(m_networkBadge);
    m_networkIcon = decoration(m_networkBadge, QStringLiteral("networkIcon"));
    m_networkLabel = decoration(m_networkBadge, QStringLiteral("networkLabel"));
    badgeLine->addWidget(m_networkIcon);
    badgeLine->addWidget(m_networkLabel);
    bar->addWidget(m_networkBadge, 0, Qt::AlignVCenter);

    // The profile menu follows the badge directly.
    m_profileButton = new QPushButton(this);
    m_profileButton->setObjectName(QStringLiteral("profileButton"));
    m_profileButton->setToolTip(QStringLiteral("Account"));
    m_profileButton->setCursor(Qt::PointingHandCursor);
    connect(m_profileButton, &QPushButton::clicked, this, &Header::openProfileMenu);
    bar->addWidget(m_profileButton);

    buildAddNewMenu();
    buildProfileMenu();

    // Holds what depends on the scale. It sets absolute values and never builds on earlier ones,
    // so it can run any number of times. The captured layout and gap widgets belong to this header
    // and live as long as it does.
    m_rescalers << [this, bar, firstGap, secondGap, thirdGap] {
        setFixedHeight(Scaler::h(barHeight));
        bar->setContentsMargins(Scaler::w(barPaddingX), 0, Scaler::w(barPaddingX), 0);
        for (QWidget* gap : {firstGap, secondGap, thirdGap})
            gap->setFixedSize(Scaler::w(itemGap), 1);

        // Half of this height becomes the corner radius, which gives the button fully rounded
        // ends: a height of 36 gets a radius of 18.
        const int height = Scaler::h(buttonHeight);
        m_addNewButton->setFont(Scaler::font(buttonTextSize, QFont::Bold));
        m_addNewButton->setIconSize(QSize(Scaler::sp(addNewIconSize), Scaler::sp(addNewIconSize)));
        m_addNewButton->setFixedHeight(height);
        // Each further arg() fills the lowest placeholder still left, so the calls have to follow
        // the numbering: the two colours first, then the radius, the padding and the hover colour.
        m_addNewButton->setStyleSheet(
            QStringLiteral("#addNewButton { background: %1; color: %2; border: none; border-radius: %3px;"
                           " padding: 0px %4px; }"
                           "#addNewButton:hover { background: %5; }")
                .arg(palette::css(palette::accent), palette::css(palette::white))
                .arg(height / 2)
                .arg(Scaler::w(pillPaddingX))
                .arg(palette::css(palette::accentDark)));

        m_posButton->setFont(Scaler::font(buttonTextSize, QFont::Bold));
        m_posButton->setIconSize(QSize(Scaler::sp(posIconSize), Scaler::sp(posIconSize)));
        m_posButton->setFixedHeight(height);
        m_posButton->setStyleSheet(QStringLiteral("#posButton { padding: 0px %1px; }").arg(Scaler::w(pillPaddingX)));

        m_networkBadge->setFixedHeight(Scaler::h(badgeHeight));
        m_networkBadge->layout()->setContentsMargins(Scaler::w(badgePaddingX), 0, Scaler::w(badgePaddingX), 0);
        m_networkBadge->layout()->setSpacing(Scaler::w(4));
        m_networkLabel->setFont(Scaler::font(badgeTextSize, QFont::Bold));
        m_networkIcon->setFixedSize(Scaler::sp(badgeIconSize), Scaler::sp(badgeIconSize));

        // Both sides come from the width scale. Taking the height from the other scale would turn
        // the circle into an oval whenever the two differ.
        const int diameter = 2 * Scaler::w(avatarRadius);
        m_profileButton->setFixedSize(diameter, diameter);
        m_profileButton->setFont(Scaler::font(nameSize, QFont::Bold));
        m_profileButton->setStyleSheet(avatarStyle(QStringLiteral("#profileButton"), diameter / 2));
    };

    // With the header as receiver Qt ends these connections when it is destroyed, so a provider
    // that lives longer does not call into a deleted object.
    connect(&m_context.network(), &NetworkProvider::changed, this, &Header::refreshNetworkStatus);
    connect(&m_context.users(), &UserProvider::changed, this, &Header::refreshProfile);
    connect(&Scaler::instance(), &Scaler::changed, this, &Header::rescale);
    // Gives the widgets their first sizes and, through the two refreshes at its end, the badge and
    // the profile their first content.
    rescale();
}

QString Header::roleLabel(const QString& role)
{
    // "owner", "admin" and "staff" read as their upper-case names, and so does any other role.
    return role.toUpper();
}

// Reads the label itself, so the answer is what the last refreshNetworkStatus() wrote and not a
// new look at the network.
QString Header::networkText() const
{
    return m_networkLabel->text();
}

QString Header::initial() const
{
    return m_profileButton->text();
}

// The order here is the order on screen, line by line: with four tiles to a line the seven stand
// as four and three. A route has to be known to RouteCatalogue, otherwise a click on its tile does
// nothing.
QList<Header::Tile> Header::tiles()
{
    namespace r = routeNames;
    return {
        {QStringLiteral("Category"), QStringLiteral("category_outlined"), r::category},
        {QStringLiteral("Product"), QStringLiteral("add_box_outlined"), r::createProduct},
        {QStringLiteral("Sales"), QStringLiteral("point_of_sale"), r::salesDashboard},
        {QStringLiteral("Customer"), QStringLiteral("people_outline"), r::customers},
        {QStringLiteral("Supplier"), QStringLiteral("person_outline"), r::suppliers},
        {QStringLiteral("Employee"), QStringLiteral("badge_outlined"), r::employees},
        {QStringLiteral("Barcode"), QStringLiteral("qr_code_scanner"), r::printBarcode},
    };
}

void Header::buildAddNewMenu()
{
    m_addNewMenu = new QMenu(this);
    m_addNewMenu->setObjectName(QStringLiteral("addNewMenu"));
    // Has no parent yet: setDefaultWidget() below hands it to the widget action, which belongs to
    // the menu.
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("addNewGrid"));
    auto* lines = new QVBoxLayout(grid);
    lines->setContentsMargins(0, 0, 0, 0);
    // As many tiles to a line as the grid's width holds; every line stands in the middle.
    const int perLine = std::max(1, int((gridWidth + tileGap) / (tileSize + tileGap)));
    QList<QToolButton*> buttons;
    QList<QHBoxLayout*> rows;
    for (const Tile& tile : tiles()) {
        // True for the first tile as well, so rows.last() always has a line to return. With four
        // to a line, new lines start at tiles 0 and 4.
        if (buttons.size() % perLine == 0) {
            rows << new QHBoxLayout;
            rows.last()->addStretch(1);
            lines->addLayout(rows.last());
        }
        buttons << buildGridItem(tile);
        rows.last()->addWidget(buttons.last());
    }
    // The closing stretch balances the one at the start and centres the line. It can be added only
    // when the line has all its tiles, and it shows most on the last line, which has three.
    for (QHBoxLayout* row : rows)
        row->addStretch(1);
    auto* action = new QWidgetAction(m_addNewMenu);
    action->setDefaultWidget(grid);
    m_addNewMenu->addAction(action);

    // The captured widgets belong to m_addNewMenu. If the menu were ever deleted or rebuilt during
    // the header's life, this closure would have to go too, or rescale() would use dangling
    // pointers.
    m_rescalers << [grid, lines, rows, buttons] {
        grid->setFixedWidth(Scaler::w(gridWidth));
        lines->setSpacing(Scaler::h(tileGap));
        for (QHBoxLayout* row : rows)
            row->setSpacing(Scaler::w(tileGap));
        for (QToolButton* button : buttons) {
            button->setFixedSize(Scaler::w(tileSize), Scaler::h(tileSize));
            button->setIconSize(QSize(Scaler::sp(tileIconSize), Scaler::sp(tileIconSize)));
            button->setFont(Scaler::font(tileTextSize));
        }
    };
}

// The button is made without a parent and gets one when the caller adds it to a line of the grid.
QToolButton* Header::buildGridItem(const Tile& tile)
{
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("addNewTile"));
    button->setText(tile.label);
    button->setAccessibleName(tile.label);
    button->setIcon(Icons::icon(tile.icon, QColor(palette::darkTeal)));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid %3;"
                                         " border-radius: 8px; }"
                                         "QToolButton:hover { background: %4; }")
                              .arg(palette::css(palette::white), palette::css(palette::blueGrey),
                                   palette::css(palette::paleTeal), palette::css(palette::lightCyan)));
    // Captures the tile by value, because the list it comes from is a temporary that is gone once
    // the menu is built.
    connect(button, &QToolButton::clicked, this, [this, tile] {
        // A click on a widget inside a menu does not close the menu as a click on an ordinary
        // entry does.
        m_addNewMenu->close();
        openTile(tile);
    });
    return button;
}

// Builds the card with empty texts and leaves the content to refreshProfile(). That method finds
// the avatar, name, email and role by the object names given here, so a label renamed in only one
// of the two places would silently stay empty.
void Header::buildProfileMenu()
{
    m_profileMenu = new QMenu(this);
    m_profileMenu->setObjectName(QStringLiteral("profileMenu"));
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("profileCard"));
    auto* column = new QVBoxLayout(card);

    auto* identity = new QHBoxLayout;
    auto* avatar = new QLabel(card);
    avatar->setObjectName(QStringLiteral("profileAvatar"));
    avatar->setAlignment(Qt::AlignCenter);
    identity->addWidget(avatar, 0, Qt::AlignTop);
    auto* details = new QVBoxLayout;
    details->setSpacing(0);
    auto* name = new ElidedLabel(QString(), card);
    name->setObjectName(QStringLiteral("profileName"));
    setTextColour(name, palette::darkTeal);
    auto* email = new ElidedLabel(QString(), card);
    email->setObjectName(QStringLiteral("profileEmail"));
    setTextColour(email, palette::blueGrey);
    auto* role = new QLabel(card);
    role->setObjectName(QStringLiteral("profileRole"));
    details->addWidget(name);
    details->addWidget(email);
    details->addWidget(role, 0, Qt::AlignLeft);
    identity->addLayout(details, 1);
    column->addLayout(identity);

    auto* divider = new QFrame(card);
    divider->setObjectName(QStringLiteral("profileDivider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(
        QStringLiteral("#profileDivider { background: %1; border: none; }").arg(palette::css(palette::paleTeal)));
    column->addWidget(divider);

    auto* logout = new QPushButton(QStringLiteral("Logout"), card);
    logout->setObjectName(QStringLiteral("profileLogout"));
    logout->setCursor(Qt::PointingHandCursor);
    logout->setIcon(Icons::icon(QStringLiteral("logout"), QColor(palette::danger)));
    logout->setStyleSheet(QStringLiteral("#profileLogout { background: transparent; color: %1; border: none;"
                                         " border-radius: 6px; padding: 6px 4px; text-align: left; }"
                                         "#profileLogout:hover { background: %2; }")
                              .arg(palette::css(palette::danger), palette::css(palette::danger, 0.08)));
    // The local button hides the method of the same name, hence the call through this. The
    // returned task is not kept; the coroutine carries on without it.
    connect(logout, &QPushButton::clicked, this, [this] {
        m_profileMenu->close();
        this->logout();
    });
    column->addWidget(logout);

    auto* action = new QWidgetAction(m_profileMenu);
    action->setDefaultWidget(card);
    m_profileMenu->addAction(action);

    // As with the tiles, the captured widgets belong to their menu, so m_profileMenu has to live
    // as long as this closure can run.
    m_rescalers << [card, column, identity, details, avatar, name, email, role, logout] {
        card->setFixedWidth(Scaler::w(profileCardWidth));
        column->setContentsMargins(Scaler::w(8), Scaler::h(8), Scaler::w(8), Scaler::h(4));
        column->setSpacing(Scaler::h(10));
        identity->setSpacing(Scaler::w(12));
        details->setSpacing(Scaler::h(2));
        const int diameter = 2 * Scaler::w(cardAvatarRadius);
        avatar->setFixedSize(diameter, diameter);
        avatar->setFont(Scaler::font(18, QFont::Bold));
        avatar->setStyleSheet(avatarStyle(QStringLiteral("#profileAvatar"), diameter / 2));
        name->setFont(Scaler::font(nameSize, QFont::Bold));
        email->setFont(Scaler::font(emailSize));
        QFont chip = Scaler::font(roleSize, QFont::Bold);
        // Half a pixel between letters at a width factor of 1, a whole one at a factor of 2.
        chip.setLetterSpacing(QFont::AbsoluteSpacing, 0.5 * Scaler::instance().widthFactor());
        role->setFont(chip);
        role->setStyleSheet(QStringLiteral("#profileRole { background: %1; color: %2; border-radius: %3px;"
                                           " padding: %4px %5px; }")
                                .arg(palette::css(palette::accent, 0.12), palette::css(palette::accent))
                                .arg(Scaler::w(6))
                                .arg(Scaler::h(2))
                                .arg(Scaler::w(8)));
        logout->setFont(Scaler::font(logoutSize, QFont::DemiBold));
        logout->setIconSize(QSize(Scaler::sp(logoutIconSize), Scaler::sp(logoutIconSize)));
    };
}

void Header::openAddNewMenu()
{
    popUp(m_addNewMenu, m_addNewButton, addNewOffset);
}

void Header::openProfileMenu()
{
    // Brings the card up to date before popUp() measures it, so that the size fits the texts and
    // the email line is counted only when it shows.
    refreshProfile();
    popUp(m_profileMenu, m_profileButton, profileOffset);
}

// Opens the menu below the anchor with the left edges in line, then shifts it sideways to stay
// inside the window. For a window 1440 wide at x = 0, area.right() is 1439, so a menu 270 wide may
// start at 1439 - 8 - 270 = 1161 at most; an anchor at 1380 therefore gets its menu at 1161. The
// left limit is applied last and wins when the menu is wider than the window. The height is not
// limited here.
void Header::popUp(QMenu* menu, QWidget* anchor, double offset)
{
    menu->adjustSize();
    const QSize size = menu->sizeHint();
    const QPoint below = anchor->mapToGlobal(QPoint(0, Scaler::h(offset)));
    const QWidget* frame = window();
    const QRect area(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    int x = std::min(below.x(), area.right() - windowMargin - size.width());
    x = std::max(x, area.left() + windowMargin);
    menu->popup(QPoint(x, below.y()));
}

// A route missing from the catalogue ends here without a message. A screen that names a module
// opens only if ModuleAccess agrees for the current user; one with an empty module name skips that
// check.
void Header::openTile(const Tile& tile)
{
    const RouteCatalogue::Screen* screen = RouteCatalogue::find(tile.route);
    if (!screen)
        return;
    if (!screen->module.isEmpty() && !ModuleAccess::allowOrWarn(m_context.users(), screen->module))
        return;
    safeNavigate(tile.route);
}

// Runs on a change of the network and also from rescale(), because the icon's pixmap and the
// badge's corner radius depend on the scale too. One colour serves the text, the icon and the
// border, and at 10 per cent opacity the fill.
void Header::refreshNetworkStatus()
{
    const bool online = m_context.network().isOnline();
    const QRgb colour = online ? palette::success : palette::danger;
    m_networkLabel->setText(online ? QStringLiteral("Online") : QStringLiteral("Offline"));
    setTextColour(m_networkLabel, colour);
    m_networkIcon->setPixmap(Icons::pixmap(online ? QStringLiteral("wifi") : QStringLiteral("wifi_off"),
                                           Scaler::sp(badgeIconSize), QColor(colour)));
    m_networkBadge->setStyleSheet(QStringLiteral("#networkBadge { background: %1; border: 1px solid %2;"
                                                 " border-radius: %3px; }")
                                      .arg(palette::css(colour, 0.10), palette::css(colour))
                                      .arg(Scaler::w(8)));
}

void Header::refreshProfile()
{
    const Profile profile = currentProfile(m_context.users());
    m_profileButton->setText(profile.initial);
    // The lookups go by type as well as by name, so a label that changes its class in
    // buildProfileMenu() needs the same change here. A label that is not found is skipped.
    if (auto* avatar = m_profileMenu->findChild<QLabel*>(QStringLiteral("profileAvatar")))
        avatar->setText(profile.initial);
    if (auto* name = m_profileMenu->findChild<ElidedLabel*>(QStringLiteral("profileName")))
        name->setFullText(profile.name);
    if (auto* email = m_profileMenu->findChild<ElidedLabel*>(QStringLiteral("profileEmail"))) {
        email->setFullText(profile.email);
        // A hidden label takes no room in the layout, so without an email the role moves up under
        // the name.
        email->setVisible(!profile.email.isEmpty());
    }
    if (auto* role = m_profileMenu->findChild<QLabel*>(QStringLiteral("profileRole")))
        role->setText(roleLabel(profile.role));
}

void Header::rescale()
{
    // Runs in the order of collection: the tile menu, the profile menu, then the bar.
    for (const auto& apply : m_rescalers)
        apply();
    // The closures set neither the badge's pixmap nor its corner radius, so without this call both
    // would keep the size of the old scale.
    refreshNetworkStatus();
    refreshProfile();
}

// Signs out and, on success, moves to the login page. The flag makes a second click return at once
// while the first attempt is still waiting. It is cleared on success and on refusal alike, so the
// user can try again after a failure.
QCoro::Task<void> Header::logout()
{
    if (m_signingOut)
        co_return;
    m_signingOut = true;
    // The header may be destroyed while the coroutine is suspended. After the wait its members may
    // be touched only if this pointer is still set.
    const QPointer<Header> self(this);
    // On failure the user stays on this screen; nothing is navigated.
    auto signingOut = SignOut::run(m_context.users(), this);
    const bool signedOut = co_await std::move(signingOut);
    if (!self)
        co_return;
    m_signingOut = false;
    if (signedOut)
        safeNavigate(QString::fromUtf8(routeNames::login));
}

// Only queues the move, so the caller finishes first with this header still in place. The route is
// copied into the lambda because the caller's string may be gone by then, and with the header as
// context the call is dropped if the header is destroyed before it runs.
void Header::safeNavigate(const QString& route)
{
    // Once the frame being drawn has ended (and any popup just closed has gone), so the screen
    // replaced is the one showing this header.
    QTimer::singleShot(0, this, [this, route] {
        // The navigator is looked up when the timer fires, and without one the request is dropped.
        // The screen is replaced and not pushed, so the back navigation does not return to the one
        // left here.
        if (Navigator* navigator = Navigator::of(this))
            navigator->replaceNamed(route);
    });
}
