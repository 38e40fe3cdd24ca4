/*
 * Builds the navigation column: a logo that stays in place above a scrolling list of section
 * headers and clickable rows. The constructor adds the rows in display order and lights those that
 * match the selected label; rescale() then gives them their sizes, fonts and icons, and runs again
 * whenever the Scaler changes. Every row is recorded in m_rows, which the lookups, the repainting
 * and the rescaling all walk. A click on a screen's row goes through open(), which checks the view
 * right before asking the navigator to switch, while "Logout" runs a coroutine. On first show the
 * list scrolls to the highlighted row.
 */
#include "gui/shell/side_menu.h"

#include "gui/shell/module_access.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_catalogue.h"
#include "gui/shell/route_names.h"
#include "gui/shell/sign_out.h"
#include "gui/theme/app_images.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/svg_picture.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Design units of the 1440 x 1024 frame.
constexpr double menuWidth = 250;
constexpr double logoWidth = 140;
constexpr double logoBoxHeight = 80;
constexpr double listPaddingY = 20;
constexpr double rowInsetX = 8;
constexpr double rowPaddingX = 16;
constexpr double rowHeight = 44;
constexpr double subRowHeight = 38;
// Added to the row padding: sub-entry text starts at 16 + 48 = 64 units, a little to the right of
// a main entry's text at 16 + 22 + 16 = 54.
constexpr double subEntryIndent = 48;
constexpr double iconGap = 16;
constexpr double sectionPaddingTop = 14;
constexpr double sectionPaddingBottom = 6;

// Text and icon sizes.
constexpr double sectionTextSize = 12;
constexpr double entryTextSize = 14;
constexpr double subEntryTextSize = 13;
constexpr double entryIconSize = 22;
constexpr double arrowIconSize = 20;

constexpr int scrollDurationMs = 250;

// Doubles as the group's row label and as the selected label of the product list, so it is
// compared with m_selectedItem as well as shown.
const QString productsGroup = QStringLiteral("Products");

// The labels of the report screens, each of which highlights "Reports".
const QStringList reportLabels = {
    QStringLiteral("Reports"),         QStringLiteral("Sales Report"),     QStringLiteral("Inventory Report"),
    QStringLiteral("Purchase Report"), QStringLiteral("Invoice Report"),   QStringLiteral("Supplier Report"),
    QStringLiteral("Profit & Loss"),   QStringLiteral("Customers Report"), QStringLiteral("Daily Sales Summary"),
};

// The scroll curve of the standard ease-out.
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // One segment from the implicit start (0, 0): two control points, then the end point (1, 1).
    // The movement starts fast and slows to a stop.
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QString rowStyle()
{
    // No padding here, because each button carries its own layout, whose margins rescale() sets.
    return QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 8px; padding: 0px; }"
                          "QPushButton:hover { background: %1; }"
                          "QPushButton:pressed { background: %2; }")
        .arg(palette::css(palette::lightCyan), palette::css(palette::paleTeal, 0.6));
}

// A style-sheet colour: a palette set on a label inside a styled button would be overridden.
void setTextColour(QLabel* label, QRgb colour)
{
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(palette::css(colour)));
}

// The catalogue entry of a route the menu opens; every such route has one.
const RouteCatalogue::Screen& screenOf(const char* route)
{
    const RouteCatalogue::Screen* screen = RouteCatalogue::find(QString::fromUtf8(route));
    Q_ASSERT(screen);
    return *screen;
}

} // namespace

SideMenu::SideMenu(const QString& selectedItem, UserProvider& users, QWidget* parent)
    : QWidget(parent), m_selectedItem(selectedItem), m_users(users)
{
    setObjectName(QStringLiteral("sideMenu"));
    // Without this attribute a QWidget subclass does not paint the background given in its style
    // sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#sideMenu { background: %1; }").arg(palette::css(palette::white)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The logo stays put above the list.
    m_logoBox = new QWidget(this);
    auto* logoRow = new QHBoxLayout(m_logoBox);
    logoRow->setContentsMargins(0, 0, 0, 0);
    m_logo = new SvgPicture(appImages::logo(), SvgPicture::Fit::Contain, m_logoBox);
    m_logo->setObjectName(QStringLiteral("sideMenuLogo"));
    logoRow->addWidget(m_logo, 0, Qt::AlignCenter);
    column->addWidget(m_logoBox);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("sideMenuList"));
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // Rows follow the viewport's width because the list is resizable, so there is nothing to
    // scroll sideways.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("sideMenuEntries"));
    m_list->setAttribute(Qt::WA_StyledBackground);
    m_list->setStyleSheet(QStringLiteral("#sideMenuEntries { background: %1; }").arg(palette::css(palette::white)));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setSpacing(0);
    // The list was created without a parent; the scroll area takes ownership here. Its layout is
    // already in place, as QScrollArea requires, and the rows added below make it grow.
    m_scrollArea->setWidget(m_list);
    column->addWidget(m_scrollArea, 1);

    // An entry shows the label its screen highlights and the icon the catalogue gives it.
    const auto menuItem = [this](const char* route) {
        const RouteCatalogue::Screen& screen = screenOf(route);
        // The route name is copied into the click handler, so the handler does not depend on the
        // catalogue reference.
        buildMenuItem(screen.menuIcon, m_selectedItem == screen.menuLabel, screen.menuLabel,
                      [this, name = screen.route] { open(name); });
    };
    namespace r = routeNames;

    buildSectionHeader(QStringLiteral("Main"));
    menuItem(r::dashboard);

    buildSectionHeader(QStringLiteral("Inventory"));
    // The group lights up for either of its two screens, and the same flag decides whether it
    // starts open.
    buildExpandableMenuItem(m_selectedItem == productsGroup || m_selectedItem == screenOf(r::createProduct).menuLabel);
    menuItem(r::purchaseList);
    menuItem(r::lowStocks);
    menuItem(r::category);
    menuItem(r::printBarcode);
    menuItem(r::mobileLoad);

    buildSectionHeader(QStringLiteral("Sales"));
    menuItem(r::salesDashboard);

    buildSectionHeader(QStringLiteral("People"));
    menuItem(r::customers);
    menuItem(r::suppliers);

    buildSectionHeader(QStringLiteral("Reports"));
    menuItem(r::cashRegister);
    menuItem(r::orderHistory);
    // Built by hand rather than through menuItem, because one row stands for nine labels: with
    // "Supplier Report" selected, the reports row is the one lit.
    const RouteCatalogue::Screen& reportsHub = screenOf(r::reportsHub);
    buildMenuItem(reportsHub.menuIcon, reportLabels.contains(m_selectedItem), reportsHub.menuLabel,
                  [this, name = reportsHub.route] { open(name); });

    buildSectionHeader(QStringLiteral("Management"));
    menuItem(r::users);
    menuItem(r::settings);
    // Not a route, so it has no catalogue entry and is never highlighted. The handler drops the
    // returned task; the coroutine still runs to its end.
    buildMenuItem(QStringLiteral("logout"), false, QStringLiteral("Logout"), [this] { logout(); });

    // Takes up the spare height, so that on a tall window the rows stay together at the top.
    m_listLayout->addStretch(1);

    // The builders above set no fonts, heights or pixmaps, so this first call is what makes the
    // rows presentable. It must come after the last row is added.
    rescale();
    connect(&Scaler::instance(), &Scaler::changed, this, &SideMenu::rescale);
}

// In display order, with the two product sub-entries right after "Products" even while the group
// is closed.
QStringList SideMenu::entryLabels() const
{
    QStringList labels;
    for (const Row& row : m_rows)
        labels << row.label;
    return labels;
}

// The titles come back as displayed, in capitals: "Main" is returned as "MAIN".
QStringList SideMenu::sectionTitles() const
{
    QStringList titles;
    for (const QLabel* header : m_sectionHeaders)
        titles << header->text();
    return titles;
}

// Matches the whole label and gives null when no row has it. The button of a sub-entry is returned
// even while its group is closed and it is hidden.
QPushButton* SideMenu::entry(const QString& label) const
{
    for (const Row& row : m_rows) {
        if (row.label == label)
            return row.button;
    }
    return nullptr;
}

// More than one row can be lit: with "Products" selected, both the group title and "View Products"
// are.
bool SideMenu::isHighlighted(const QString& label) const
{
    return std::any_of(m_rows.cbegin(), m_rows.cend(),
                       [&](const Row& row) { return row.label == label && row.highlighted; });
}

bool SideMenu::isProductsExpanded() const
{
    return m_productsExpanded;
}

void SideMenu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows leave the list where the user scrolled it.
    if (m_shown)
        return;
    m_shown = true;
    // Deferred to the event loop so that the layouts can settle first. With the menu as context
    // object, the call is dropped if the menu is destroyed before then.
    QTimer::singleShot(0, this, &SideMenu::bringHighlightIntoView);
}

void SideMenu::buildSectionHeader(const QString& title)
{
    auto* header = new QLabel(title.toUpper(), m_list);
    header->setObjectName(QStringLiteral("sideMenuSection"));
    setTextColour(header, palette::blueGrey);
    m_sectionHeaders << header;
    m_listLayout->addWidget(header);
}

// Creates the part common to all rows and records it. The text label is not yet in the row's
// layout, since each builder decides what stands before and after it. The returned reference
// points into m_rows and may dangle once another row is appended, so callers finish with it before
// adding the next.
SideMenu::Row& SideMenu::addRow(const QString& label, bool highlighted, bool subEntry)
{
    Row row;
    row.label = label;
    row.highlighted = highlighted;
    row.subEntry = subEntry;
    // No parent yet: the button gets one when its builder or caller adds it to a layout.
    row.button = new QPushButton;
    row.button->setObjectName(subEntry ? QStringLiteral("sideMenuSubEntry") : QStringLiteral("sideMenuEntry"));
    // The visible text belongs to a child label, so without this the button would have no name for
    // assistive technology.
    row.button->setAccessibleName(label);
    row.button->setStyleSheet(rowStyle());
    row.button->setCursor(Qt::PointingHandCursor);
    // Reachable with the Tab key, while a mouse click leaves the focus where it was.
    row.button->setFocusPolicy(Qt::TabFocus);
    row.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* line = new QHBoxLayout(row.button);
    line->setSpacing(0);
    row.text = new QLabel(label, row.button);
    row.text->setObjectName(QStringLiteral("sideMenuLabel"));
    // Lets clicks and hovering over the text act on the button underneath.
    row.text->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_rows.append(row);
    return m_rows.last();
}

// Completes a top-level row with an icon before its text and appends it to the list. A highlighted
// row is also remembered as the target for bringHighlightIntoView().
QPushButton* SideMenu::buildMenuItem(const QString& iconName, bool highlighted, const QString& label,
                                     std::function<void()> onTap)
{
    Row& row = addRow(label, highlighted, false);
    row.iconName = iconName;
    row.icon = new QLabel(row.button);
    row.icon->setObjectName(QStringLiteral("sideMenuIcon"));
    row.icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* line = static_cast<QHBoxLayout*>(row.button->layout());
    line->addWidget(row.icon);
    line->addWidget(row.text, 1);
    QPushButton* button = row.button;
    connect(button, &QPushButton::clicked, this, std::move(onTap));
    if (highlighted)
        m_highlightedRow = button;
    m_listLayout->addWidget(button);
    return button;
}

// Adds the "Products" title row, followed by a container with its two sub-entries, which is shown
// or hidden as a whole.
void SideMenu::buildExpandableMenuItem(bool highlighted)
{
    Row& group = addRow(productsGroup, highlighted, false);
    group.iconName = QStringLiteral("inventory_2_outlined");
    group.icon = new QLabel(group.button);
    group.icon->setObjectName(QStringLiteral("sideMenuIcon"));
    group.icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    group.arrow = new QLabel(group.button);
    group.arrow->setObjectName(QStringLiteral("sideMenuArrow"));
    group.arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* line = static_cast<QHBoxLayout*>(group.button->layout());
    line->addWidget(group.icon);
    line->addWidget(group.text, 1);
    line->addWidget(group.arrow);
    // Copied out because the sub-entries below append to m_rows, after which `group` may no longer
    // be valid.
    QPushButton* title = group.button;
    // The title row only opens and closes the group.
    connect(title, &QPushButton::clicked, this, [this] { setProductsExpanded(!m_productsExpanded); });
    // The title serves as the scroll target for both product screens, since buildSubMenuItem()
    // does not record its own row.
    if (highlighted)
        m_highlightedRow = title;
    m_listLayout->addWidget(title);

    m_productsChildren = new QWidget(m_list);
    m_productsChildren->setObjectName(QStringLiteral("sideMenuProducts"));
    auto* children = new QVBoxLayout(m_productsChildren);
    children->setContentsMargins(0, 0, 0, 0);
    children->setSpacing(0);
    // The label shown differs from the label that selects it: this row is "View Products", but it
    // lights up when the selected item is "Products".
    children->addWidget(buildSubMenuItem(m_selectedItem == productsGroup, QStringLiteral("View Products"),
                                         [this] { open(QString::fromUtf8(routeNames::products)); }));
    const RouteCatalogue::Screen& addProduct = screenOf(routeNames::createProduct);
    children->addWidget(buildSubMenuItem(m_selectedItem == addProduct.menuLabel, addProduct.menuLabel,
                                         [this, name = addProduct.route] { open(name); }));
    m_listLayout->addWidget(m_productsChildren);
    // Set directly instead of through setProductsExpanded(), as the arrow is first painted by the
    // rescale() that ends the constructor.
    m_productsExpanded = highlighted;
    m_productsChildren->setVisible(highlighted);
}

// Creates a row of text without an icon. The caller places the button, because it belongs in the
// group's container and not in the main list.
QPushButton* SideMenu::buildSubMenuItem(bool highlighted, const QString& label, std::function<void()> onTap)
{
    Row& row = addRow(label, highlighted, true);
    static_cast<QHBoxLayout*>(row.button->layout())->addWidget(row.text, 1);
    QPushButton* button = row.button;
    connect(button, &QPushButton::clicked, this, std::move(onTap));
    return button;
}

// A name that is not in the catalogue is ignored silently. The view right is checked first, so a
// user without it gets the warning even when the click would otherwise do nothing.
void SideMenu::open(const QString& route)
{
    const RouteCatalogue::Screen* screen = RouteCatalogue::find(route);
    if (!screen)
        return;
    // An empty module skips the check altogether; otherwise ModuleAccess both decides and shows
    // the warning.
    if (!screen->module.isEmpty() && !ModuleAccess::allowOrWarn(m_users, screen->module))
        return;
    // On its own screen the "Mobile Load" entry does nothing; the others open a fresh copy.
    if (screen->route == QLatin1String(routeNames::mobileLoad) && m_selectedItem == screen->menuLabel)
        return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(route);
}

QCoro::Task<void> SideMenu::logout()
{
    // A second click while a sign-out is still running ends here, so two never overlap.
    if (m_signingOut)
        co_return;
    m_signingOut = true;
    // The menu can be destroyed while the coroutine is suspended. This pointer then turns null,
    // and it has to be tested before any member is touched again.
    const QPointer<SideMenu> self(this);
    // On failure the user stays where they are; nothing is navigated.
    auto signingOut = SignOut::run(m_users, this);
    const bool signedOut = co_await std::move(signingOut);
    if (!self)
        co_return;
    // Cleared on failure as well, so the user can try again.
    m_signingOut = false;
    if (!signedOut)
        co_return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(routeNames::login);
}

void SideMenu::setProductsExpanded(bool expanded)
{
    // Must be set before the repaint, because paintRow() picks the arrow from it. Just the group's
    // title row has an arrow.
    m_productsExpanded = expanded;
    m_productsChildren->setVisible(expanded);
    for (const Row& row : m_rows) {
        if (row.arrow)
            paintRow(row);
    }
}

void SideMenu::bringHighlightIntoView()
{
    // Nothing to do when the selected label matches no row that can be a target, or when the row
    // is not on screen.
    if (!m_highlightedRow || !m_highlightedRow->isVisible())
        return;
    // Forces pending layout work, outer first and then the list, so the positions and the scroll
    // range read below are current.
    layout()->activate();
    m_list->layout()->activate();
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    const QWidget* row = m_highlightedRow;
    const int rowMiddle = row->mapTo(m_list, QPoint(0, row->height() / 2)).y();
    // Aims to centre the row, within the bar's range. With a viewport 600 px high and a range of 0
    // to 300, a row middle at 500 scrolls to 200, one at 700 is held at 300 and one at 100 stays
    // at 0.
    const int target = std::clamp(rowMiddle - m_scrollArea->viewport()->height() / 2, bar->minimum(), bar->maximum());
    if (target == bar->value())
        return;
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(scrollDurationMs);
    animation->setEasingCurve(easeOut());
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    // The animation deletes itself when it finishes; being a child of the menu, it also goes if
    // the menu is destroyed midway.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Applies everything that depends on scale, highlight or the group's state, so it can be called
// again at any time. Sub-entries have neither icon nor arrow and return early.
void SideMenu::paintRow(const Row& row)
{
    const QRgb accent = palette::accent;
    if (row.subEntry) {
        row.text->setFont(Scaler::font(subEntryTextSize, row.highlighted ? QFont::DemiBold : QFont::Normal));
        setTextColour(row.text, row.highlighted ? accent : palette::blueGrey);
        return;
    }
    row.text->setFont(Scaler::font(entryTextSize, row.highlighted ? QFont::DemiBold : QFont::Normal));
    setTextColour(row.text, row.highlighted ? accent : palette::darkTeal);
    const int iconSize = Scaler::sp(entryIconSize);
    if (row.icon) {
        row.icon->setPixmap(
            Icons::pixmap(row.iconName, iconSize, QColor(row.highlighted ? accent : palette::blueGrey)));
        row.icon->setFixedSize(iconSize, iconSize);
    }
    if (row.arrow) {
        const int arrowSize = Scaler::sp(arrowIconSize);
        // The arrow shows what a click will do: "expand_less" while the group is open,
        // "expand_more" while it is closed.
        const QString arrow = m_productsExpanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more");
        row.arrow->setPixmap(Icons::pixmap(arrow, arrowSize, QColor(row.highlighted ? accent : palette::blueGrey)));
        row.arrow->setFixedSize(arrowSize, arrowSize);
    }
}

void SideMenu::rescale()
{
    setFixedWidth(Scaler::w(menuWidth));
    m_logoBox->setFixedHeight(Scaler::h(logoBoxHeight));
    // The cast holds because the constructor stores an SvgPicture in m_logo.
    auto* logo = static_cast<SvgPicture*>(m_logo);
    const int width = Scaler::w(logoWidth);
    // The height follows from the width but is capped at the box: if the width asks for 100 px and
    // the box has 80, the logo gets 80 and the Contain fit keeps its proportions.
    logo->setFixedSize(width, std::min(logo->heightForWidth(width), Scaler::h(logoBoxHeight)));
    m_listLayout->setContentsMargins(Scaler::w(rowInsetX), Scaler::h(listPaddingY), Scaler::w(rowInsetX),
                                     Scaler::h(listPaddingY));

    for (QLabel* header : m_sectionHeaders) {
        QFont font = Scaler::font(sectionTextSize, QFont::Bold);
        // Spacing is absolute, so it has to be scaled by hand: at a width factor of 1.5 it becomes
        // 1.8 px.
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2 * Scaler::instance().widthFactor());
        header->setFont(font);
        header->setContentsMargins(Scaler::w(rowPaddingX), Scaler::h(sectionPaddingTop), Scaler::w(rowPaddingX),
                                   Scaler::h(sectionPaddingBottom));
    }
    for (const Row& row : m_rows) {
        // addRow() gives every row a QHBoxLayout, which is what this cast relies on.
        auto* line = static_cast<QHBoxLayout*>(row.button->layout());
        if (row.subEntry) {
            row.button->setFixedHeight(Scaler::h(subRowHeight));
            line->setContentsMargins(Scaler::w(rowPaddingX + subEntryIndent), 0, Scaler::w(rowPaddingX), 0);
        } else {
            row.button->setFixedHeight(Scaler::h(rowHeight));
            line->setContentsMargins(Scaler::w(rowPaddingX), 0, Scaler::w(rowPaddingX), 0);
            line->setSpacing(Scaler::w(iconGap));
        }
        // Fonts and pixmaps are made for one particular scale, so each row is repainted after its
        // box has changed.
        paintRow(row);
    }
}
