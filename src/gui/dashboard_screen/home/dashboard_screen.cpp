/*
 * Builds the home page from the dashboard provider's current values and replaces it as a whole
 * when that provider signals a change, so no label is updated in place. Loading begins after the
 * first frame, and from then on the end of a synchronisation pass triggers another load. The setup
 * state is handled apart from the figures: it decides between the side menu and the setup alert,
 * without touching the page. Sizes are taken from the Scaler while widgets are built, so a change
 * of scale rebuilds the alert and the page.
 */
#include "gui/dashboard_screen/home/dashboard_screen.h"

#include "core/logging.h"
#include "core/models/number_text.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/providers/app_context.h"
#include "core/providers/low_stock_provider.h"
#include "core/providers/dashboard_provider.h"
#include "core/providers/settings_provider.h"
#include "gui/dashboard_screen/dashboard_parts.h"
#include "gui/shell/header.h"
#include "gui/shell/module_access.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"
#include "gui/shell/side_menu.h"
#include "core/sync/sync_manager.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/cell_delegate.h"
#include "gui/widgets/elided_label.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/row_table_view.h"
#include "gui/widgets/spinner.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using RecentOrder = DashboardScreen::RecentOrder;

// "15 Mar 2026": the month's English abbreviation whatever the system's language.
QString shortDate(const QDate& date)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The date must be valid: month() runs from 1 to 12, so March (3) reads entry 2, while an
    // invalid date would give month 0 and the index -1.
    return QStringLiteral("%1 %2 %3").arg(date.day()).arg(QLatin1String(months[date.month() - 1])).arg(date.year());
}

// The letter of a customer's avatar: the first character of the name, or of what follows the
// separating space when the first name is empty; "?" for a name without any letter.
QString avatarLetter(const QString& name)
{
    // "?" appears only when nothing is left after trimming. Otherwise the first character is taken
    // as it is, with its case unchanged: " Khan" gives "K" and "42" gives "4".
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1);
}

} // namespace

DashboardScreen::DashboardScreen(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("dashboardScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Made once and parented to the screen, so it outlives the pages; each rebuilt transactions
    // card is given this same model. It must exist before rebuildContent() runs below.
    m_recentOrders =
        new TypedTableModel<RecentOrder>(dashboardParts::recentOrderColumns(QStringLiteral("Walk in Customer")), this);
    m_frame = new ManagementFrame(this);
    m_frame->scrollArea()->setObjectName(QStringLiteral("dashboardScroll"));
    m_frame->setHeader(new Header(m_context));
    // Loading waits for the first frame, so the window is drawn before the providers start their
    // work.
    m_frame->onFirstFrame([this] { setUp(); });
    layout->addWidget(m_frame);

    AppContext& app = m_context;
    connect(&app.settings(), &SettingsProvider::changed, this, &DashboardScreen::updateSetupState);
    connect(&app.dashboard(), &DashboardProvider::changed, this, &DashboardScreen::rebuildContent);
    connect(&Scaler::instance(), &Scaler::changed, this, &DashboardScreen::rescale);

    // The signals report later changes only, so the present state is drawn once by hand. Both
    // calls need m_frame, which is why they come last.
    updateSetupState();
    rebuildContent();
}

// Null when no side menu is set, or when the widget there is of another type; updateSetupState()
// uses this as its test of whether the menu is shown.
SideMenu* DashboardScreen::sideMenu() const
{
    return qobject_cast<SideMenu*>(m_frame->sideMenu());
}

// Returns whatever stands in the top band. This screen puts only the setup alert there, so null
// means that no alert is shown.
QWidget* DashboardScreen::setupAlert() const
{
    return m_frame->topBand();
}

// Null while the progress page is up, so a caller never mistakes that page for the figures.
QWidget* DashboardScreen::contentPage() const
{
    return isShowingProgress() ? nullptr : m_frame->page();
}

bool DashboardScreen::isShowingProgress() const
{
    // The first test keeps a frame without a page from counting as progress, since a null page
    // would equal a null m_progressPage.
    return m_frame->page() && m_frame->page() == m_progressPage;
}

// After the first frame: load the figures and follow the synchronisation passes from now on.
void DashboardScreen::setUp()
{
    AppContext& app = m_context;
    // The task is dropped when this method returns, but the coroutine has already started and goes
    // on by itself. It gets the provider as a QPointer, so it can tell after a wait whether the
    // provider still exists.
    auto loading = initAndLoad(QPointer<DashboardProvider>(&app.dashboard()));
    Q_UNUSED(loading);
    // The low-stock holder is made ready and loaded at every visit, without waiting for it: its
    // lists are fresh when the low-stock screen opens. The figures here come from elsewhere.
    auto warming = prepareLowStock(QPointer<LowStockProvider>(&app.lowStock()));
    Q_UNUSED(warming);

    m_syncManager = &app.syncManager();
    // Taken before connecting, so a pass already running when the screen opens is known: its end
    // is then seen as a change from true to false and reloads the figures.
    m_wasSyncing = m_syncManager->isSyncing();
    connect(m_syncManager, &SyncManager::changed, this, &DashboardScreen::onSyncChanged);
}

// Works only with its parameter and no member of the screen, so it can finish after the screen has
// gone. Loading depends on init(): if that throws, the error is logged and no load is tried.
QCoro::Task<void> DashboardScreen::initAndLoad(QPointer<DashboardProvider> dashboard)
{
    try {
        auto init = dashboard->init();
        co_await std::move(init);
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << QStringLiteral("Dashboard Error: ") + PosError::textOf(error);
        co_return;
    }
    // The provider may have been destroyed while init() was waiting.
    if (!dashboard)
        co_return;
    auto loading = dashboard->loadDashboardData();
    co_await std::move(loading);
}

// Unlike initAndLoad(), it keeps both steps inside the try block, so a failure of either one ends
// in the log entry below and leaves the dashboard as it was.
QCoro::Task<void> DashboardScreen::prepareLowStock(QPointer<LowStockProvider> lowStock)
{
    try {
        auto init = lowStock->init();
        co_await std::move(init);
        if (!lowStock)
            co_return;
        auto loading = lowStock->loadProducts();
        co_await std::move(loading);
    } catch (const std::exception& error) {
        // Nothing on this screen reads those lists.
        qCInfo(lcUi).noquote() << "⚠️ Low-stock load failed:" << PosError::textOf(error);
    }
}

// Reloads once at the end of every pass this screen saw running; a notification that only
// recounts the pending changes reloads nothing.
void DashboardScreen::onSyncChanged()
{
    // A missing manager counts as not syncing. For the states true, true, false, false, starting
    // from false, only the third notification reloads: there m_wasSyncing is still true while the
    // pass has ended.
    const bool syncing = m_syncManager && m_syncManager->isSyncing();
    if (m_wasSyncing && !syncing) {
        auto loading = m_context.dashboard().loadDashboardData();
        Q_UNUSED(loading);
    }
    // Must stay after the comparison; set earlier, the old and the new state would always be equal
    // and no reload would follow.
    m_wasSyncing = syncing;
}

// Shows the side menu when the setup is complete and the alert when it is not. Each part is
// replaced only if what is shown disagrees with the state, so a settings change that leaves the
// setup state alone rebuilds neither.
void DashboardScreen::updateSetupState()
{
    const bool complete = m_context.settings().isSetupComplete();
    // With the setup complete and no menu shown, true != false installs one; at the next call true
    // != true leaves it in place. The alert's test below is reversed, because a complete setup
    // calls for no alert.
    if (complete != (sideMenu() != nullptr))
        m_frame->setSideMenu(complete ? new SideMenu(QStringLiteral("Dashboard"), m_context.users()) : nullptr);
    if (complete != (setupAlert() == nullptr))
        m_frame->setTopBand(complete ? nullptr : buildSetupAlert());
}

void DashboardScreen::rescale()
{
    // Taking the alert away first makes updateSetupState() see it as missing, so an incomplete
    // setup gets a new one built at the new scale. Without this the old alert would count as
    // present and keep its old sizes.
    m_frame->setTopBand(nullptr);
    updateSetupState();
    rebuildContent();
}

// During a load the page gives way to the progress page, and further signals leave that page alone
// instead of building it anew each time. Once loading is over, every signal builds a fresh content
// page.
void DashboardScreen::rebuildContent()
{
    const DashboardProvider& figures = m_context.dashboard();
    if (figures.isLoading()) {
        if (!isShowingProgress())
            m_frame->setPage(buildProgressPage());
        return;
    }
    m_frame->setPage(buildContent(figures));
}

QWidget* DashboardScreen::buildProgressPage()
{
    // Remembered so that isShowingProgress() can recognise this page by its pointer.
    m_progressPage = dashboardParts::progressPage(QStringLiteral("dashboardProgress"));
    return m_progressPage;
}

// Does nothing when no navigator is found for this widget.
void DashboardScreen::openSettings()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(routeNames::settings);
}

// The whole sales history, under the same view right as the side menu's "Sales History".
void DashboardScreen::openSalesHistory()
{
    // A refusal ends here, before any navigation. With the right, the history replaces the current
    // route, whereas openSettings() pushes the settings on top.
    if (!ModuleAccess::allowOrWarn(m_context.users(), QStringLiteral("sales")))
        return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(routeNames::orderHistory);
}

// Reads the provider once, at the time of the call, and returns a page without a parent for the
// frame to take. The figures on it stay as they are until rebuildContent() builds the next page.
QWidget* DashboardScreen::buildContent(const DashboardProvider& figures)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("dashboardContent"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(Scaler::w(24), Scaler::h(24), Scaler::w(24), Scaler::h(24));
    // No automatic spacing, so the vertical gaps are exactly the ones added by hand between the
    // sections.
    layout->setSpacing(0);

    layout->addWidget(buildWelcomeSection(figures.todayOrders()));
    layout->addSpacing(Scaler::h(24));
    // The banner takes the place of one gap: with a low-stock count of 3 the order is 24, banner,
    // 10; with 0 it is 24 + 24 + 10 = 58 units before scaling.
    if (figures.lowStockCount() >= 1)
        layout->addWidget(buildAlertBanner(figures.lowStockCount()));
    else
        layout->addSpacing(Scaler::h(24));
    layout->addSpacing(Scaler::h(10));

    // Every card in the row has stretch 1, so the four share the width equally whatever the length
    // of their values.
    auto* colouredRow = new QHBoxLayout;
    colouredRow->setSpacing(Scaler::w(16));
    colouredRow->addWidget(buildColoredCard(QStringLiteral("Monthly Sales"),
                                            dashboardParts::money(figures.monthlySales()), palette::accent,
                                            QStringLiteral("calendar_month")),
                           1);
    colouredRow->addWidget(buildColoredCard(QStringLiteral("Today Sales"), dashboardParts::money(figures.todaySales()),
                                            palette::blue, QStringLiteral("today")),
                           1);
    colouredRow->addWidget(buildColoredCard(QStringLiteral("Last Hour"), dashboardParts::money(figures.lastHourSales()),
                                            palette::purple, QStringLiteral("access_time")),
                           1);
    // A plain count, so it does not go through money() as the three sales figures do. The same
    // number appears in the welcome line.
    colouredRow->addWidget(buildColoredCard(QStringLiteral("Today Orders"), QString::number(figures.todayOrders()),
                                            palette::teal, QStringLiteral("receipt_long")),
                           1);
    layout->addLayout(colouredRow);
    layout->addSpacing(Scaler::h(24));

    auto* summaryRow = new QHBoxLayout;
    summaryRow->setSpacing(Scaler::w(16));
    summaryRow->addWidget(buildSummaryCard(QStringLiteral("Total Products"), QString::number(figures.totalProducts()),
                                           QStringLiteral("+3%"), QStringLiteral("shopping_bag"), false),
                          1);
    summaryRow->addWidget(buildSummaryCard(QStringLiteral("Total Customers"), QString::number(figures.totalCustomers()),
                                           QStringLiteral("+12%"), QStringLiteral("people"), false),
                          1);
    // A count above zero turns on the warning look, in which "Alert" stands in place of the "+0"
    // trend text.
    summaryRow->addWidget(buildSummaryCard(QStringLiteral("Low Stock Items"), QString::number(figures.lowStockCount()),
                                           QStringLiteral("+0"), QStringLiteral("warning_amber"),
                                           figures.lowStockCount() > 0),
                          1);
    layout->addLayout(summaryRow);
    layout->addSpacing(Scaler::h(24));

    // Aligned to the top so that each card keeps its own height; otherwise a short list would be
    // stretched to match the longest one beside it.
    auto* listsRow = new QHBoxLayout;
    listsRow->setSpacing(Scaler::w(16));
    listsRow->addWidget(
        buildListCard(QStringLiteral("Top Selling Products"), buildProductListItems(figures.topProducts())), 1,
        Qt::AlignTop);
    listsRow->addWidget(
        buildListCard(QStringLiteral("Low Stock Products"), buildLowStockItems(figures.lowStockItems())), 1,
        Qt::AlignTop);
    listsRow->addWidget(
        buildListCard(QStringLiteral("Recent Customers"), buildRecentCustomersItems(figures.recentCustomers())), 1,
        Qt::AlignTop);
    layout->addLayout(listsRow);
    layout->addSpacing(Scaler::h(24));

    layout->addWidget(buildRecentTransactionsCard(figures.recentOrders()));
    layout->addSpacing(Scaler::h(50));
    // Takes up any spare height, so the sections stay at the top of a tall window instead of
    // spreading apart.
    layout->addStretch(1);
    return page;
}

QWidget* DashboardScreen::buildWelcomeSection(qint64 ordersToday)
{
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("welcomeSection"));
    auto* layout = new QHBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* greeting = new QVBoxLayout;
    greeting->setSpacing(Scaler::h(4));
    QLabel* title = textLabel(QStringLiteral("Welcome, Admin"), 24, QFont::Bold, palette::darkTeal);
    title->setObjectName(QStringLiteral("welcomeTitle"));
    greeting->addWidget(title);
    QLabel* orders =
        textLabel(QStringLiteral("You have %1+ orders today").arg(ordersToday), 13, QFont::Normal, palette::blueGrey);
    orders->setObjectName(QStringLiteral("ordersTodayLine"));
    greeting->addWidget(orders);
    layout->addLayout(greeting, 1);

    auto* dateChip = new QFrame;
    dateChip->setObjectName(QStringLiteral("dateChip"));
    // The two-argument arg() fills %1 and %2 in one step, and the next arg() fills the lowest
    // marker left, %3. The other style sheets built here depend on the same order.
    dateChip->setStyleSheet(
        QStringLiteral("QFrame#dateChip { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(palette::css(palette::white), palette::css(palette::paleTeal))
            .arg(Scaler::w(10)));
    auto* chipLayout = new QHBoxLayout(dateChip);
    chipLayout->setContentsMargins(Scaler::w(16), Scaler::h(10), Scaler::w(16), Scaler::h(10));
    chipLayout->setSpacing(Scaler::w(8));
    chipLayout->addWidget(iconLabel(QStringLiteral("calendar_today"), 18, palette::accent));
    // The day comes from the application's Clock, not straight from the system, and is read when
    // the page is built.
    QLabel* date = textLabel(shortDate(Clock::current().now().date()), 14, QFont::Medium, palette::darkTeal);
    date->setObjectName(QStringLiteral("todayDate"));
    chipLayout->addWidget(date);
    layout->addWidget(dateChip, 0, Qt::AlignVCenter);
    return section;
}

// Called only for a count of at least 1; the text has no wording for zero.
QWidget* DashboardScreen::buildAlertBanner(qint64 lowStockCount)
{
    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("lowStockBanner"));
    banner->setStyleSheet(QStringLiteral("QFrame#lowStockBanner { background: %1; border: 1px solid %2; "
                                         "border-radius: %3px; }")
                              .arg(palette::css(palette::danger, 0.10), palette::css(palette::danger, 0.30))
                              .arg(Scaler::w(10)));
    auto* layout = new QHBoxLayout(banner);
    layout->setContentsMargins(Scaler::w(16), Scaler::h(12), Scaler::w(16), Scaler::h(12));
    layout->setSpacing(Scaler::w(10));
    layout->addWidget(iconLabel(QStringLiteral("info_outline"), 20, palette::danger));
    QLabel* text = textLabel(QStringLiteral("You have %1 products running low on stock!").arg(lowStockCount), 13,
                             QFont::Medium, palette::danger);
    text->setObjectName(QStringLiteral("lowStockText"));
    // Wrapping lets a narrow window break the message over several lines instead of forcing the
    // page wider.
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    return banner;
}

QWidget* DashboardScreen::buildColoredCard(const QString& title, const QString& value, QRgb colour, const QString& icon)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("coloredCard"));
    // All coloured cards share one object name, so this property is what tells them apart.
    card->setProperty("cardTitle", title);
    card->setStyleSheet(QStringLiteral("QFrame#coloredCard { background: %1; border-radius: %2px; }")
                            .arg(palette::css(colour))
                            .arg(Scaler::w(14)));
    card->setMinimumHeight(Scaler::h(96));
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(Scaler::w(20), Scaler::h(18), Scaler::w(20), Scaler::h(18));
    layout->setSpacing(Scaler::w(14));
    layout->addWidget(iconTile(icon, 26, palette::white, 48, palette::tint(palette::white, 0.20)), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(Scaler::h(4));
    // This stretch and the one after the title centre the two texts vertically when the card is
    // taller than they are.
    texts->addStretch(1);
    ElidedLabel* valueLabel = elidedLabel(value, 20, QFont::Bold, palette::white);
    valueLabel->setObjectName(QStringLiteral("cardValue"));
    texts->addWidget(valueLabel);
    QLabel* titleLabel = textLabel(title, 13, QFont::Normal, palette::white, 0.80);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    texts->addWidget(titleLabel);
    texts->addStretch(1);
    layout->addLayout(texts, 1);
    return card;
}

// `trend` is used only without a warning; a warning card shows "Alert" instead and leaves out the
// note about last month.
QWidget* DashboardScreen::buildSummaryCard(const QString& title, const QString& value, const QString& trend,
                                           const QString& icon, bool isWarning)
{
    QFrame* card = whiteCard(title);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(Scaler::w(20), Scaler::h(18), Scaler::w(20), Scaler::h(18));
    layout->setSpacing(Scaler::h(6));

    const QRgb valueColour = isWarning ? palette::danger : palette::darkTeal;
    auto* top = new QHBoxLayout;
    QLabel* valueLabel = textLabel(value, 18, QFont::Bold, valueColour);
    valueLabel->setObjectName(QStringLiteral("cardValue"));
    top->addWidget(valueLabel, 1);
    // Both branches must yield a QColor. Building one from a plain QRgb ignores its alpha, so the
    // normal ground is opaque while the warning ground is a 10% tint.
    const QColor iconGround = isWarning ? palette::tint(palette::danger, 0.10) : QColor(palette::lightCyan);
    top->addWidget(iconTile(icon, 20, isWarning ? palette::danger : palette::blueGrey, 40, iconGround, true));
    layout->addLayout(top);

    QLabel* titleLabel = textLabel(title, 13, QFont::Normal, palette::blueGrey);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    layout->addWidget(titleLabel);

    auto* trendLine = new QHBoxLayout;
    trendLine->setSpacing(Scaler::w(6));
    if (isWarning) {
        QLabel* alert = textLabel(QStringLiteral("Alert"), 12, QFont::Bold, palette::danger);
        alert->setObjectName(QStringLiteral("cardTrend"));
        trendLine->addWidget(alert);
    } else {
        // Only the first character decides the colour: "+12%" and "+0" are shown as success, while
        // "-3%", or a text without a sign, is shown as danger.
        const QRgb trendColour = trend.startsWith(QLatin1Char('+')) ? palette::success : palette::danger;
        QLabel* trendLabel = textLabel(trend, 12, QFont::Bold, trendColour);
        trendLabel->setObjectName(QStringLiteral("cardTrend"));
        trendLine->addWidget(trendLabel);
        QLabel* note = textLabel(QStringLiteral("vs Last Month"), 11, QFont::Normal, palette::blueGrey);
        note->setObjectName(QStringLiteral("cardTrendNote"));
        trendLine->addWidget(note);
    }
    trendLine->addStretch(1);
    layout->addLayout(trendLine);
    return card;
}

// Takes over the rows: the card's layout is already installed, so adding a row makes the card its
// parent. Each widget may therefore be passed to one card only.
QWidget* DashboardScreen::buildListCard(const QString& title, const QList<QWidget*>& rows)
{
    QFrame* card = whiteCard(title);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(Scaler::w(20), Scaler::h(18), Scaler::w(20), Scaler::h(18));
    layout->setSpacing(0);

    auto* heading = new QHBoxLayout;
    ElidedLabel* titleLabel = elidedLabel(title, 16, QFont::Bold, palette::darkTeal);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    heading->addWidget(titleLabel, 1);
    heading->addWidget(iconLabel(QStringLiteral("more_horiz"), 20, palette::blueGrey));
    layout->addLayout(heading);
    layout->addSpacing(Scaler::h(16));

    // An empty list keeps its heading and shows a notice below it, so the card does not vanish
    // from the row of three.
    if (rows.isEmpty()) {
        layout->addWidget(emptyText(QStringLiteral("No data available"), 13));
        return card;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The gap goes before every row but the first, so three rows get two gaps of 12 and the
        // last row has none beneath it.
        if (i > 0)
            layout->addSpacing(Scaler::h(12));
        layout->addWidget(rows.at(i));
    }
    return card;
}

// Makes one row per product in the order given, with no limit of its own, so the provider decides
// how many appear. The rows have no parent until buildListCard() adds them.
QList<QWidget*> DashboardScreen::buildProductListItems(const QList<DashboardProvider::TopProduct>& topProducts)
{
    QList<QWidget*> rows;
    for (const DashboardProvider::TopProduct& product : topProducts) {
        const QString sold = QStringLiteral("%1 Sold").arg(product.quantity);
        rows << listRow(iconTile(QStringLiteral("shopping_bag"), 20, palette::accent, 40, QColor(palette::lightCyan)),
                        product.name, QStringLiteral("Rs ") + numbers::toText(product.price),
                        chip(sold, 13, palette::accent, palette::tint(palette::accent, 0.10)));
    }
    return rows;
}

// The category stands where the product rows show the price, and the chip gives the remaining
// quantity: 4 left reads "4 pcs".
QList<QWidget*> DashboardScreen::buildLowStockItems(const QList<DashboardProvider::LowStockItem>& lowStockItems)
{
    QList<QWidget*> rows;
    for (const DashboardProvider::LowStockItem& item : lowStockItems) {
        const QString pieces = QStringLiteral("%1 pcs").arg(item.quantity);
        rows << listRow(
            iconTile(QStringLiteral("warning_amber"), 20, palette::danger, 40, palette::tint(palette::danger, 0.10)),
            item.name, item.category, chip(pieces, 12, palette::danger, palette::tint(palette::danger, 0.10)));
    }
    return rows;
}

QList<QWidget*>
DashboardScreen::buildRecentCustomersItems(const QList<DashboardProvider::RecentCustomer>& recentCustomers)
{
    QList<QWidget*> rows;
    for (const DashboardProvider::RecentCustomer& customer : recentCustomers) {
        const QString& name = customer.name;
        // Both sides come from the width scale, so the avatar stays square even when the height
        // scale differs. Half of it as the corner radius makes a circle: a side of 36 gives 18.
        const int side = Scaler::w(36);
        auto* avatar = new QLabel(avatarLetter(name));
        avatar->setObjectName(QStringLiteral("avatar"));
        avatar->setFixedSize(side, side);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setFont(Scaler::font(12, QFont::Bold));
        avatar->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px;")
                                  .arg(palette::css(palette::cyan), palette::css(palette::cyan, 0.10))
                                  .arg(side / 2));
        // Null because a customer has no chip at the end of the row, unlike the products.
        rows << listRow(avatar, name, customer.email, nullptr);
    }
    return rows;
}

// Passes the screen's lasting model along with the new orders, so a rebuilt page needs no second
// model. The callback goes through openSalesHistory(), which applies the permission check.
QWidget* DashboardScreen::buildRecentTransactionsCard(const QList<RecentOrder>& recentOrders)
{
    return dashboardParts::recentTransactionsCard(m_recentOrders, recentOrders, [this] { openSalesHistory(); });
}

QWidget* DashboardScreen::buildSetupAlert()
{
    // Only a holder for the outer margins: the frame's top band gets this widget, and the coloured
    // band inside stays clear of the edges by 16 units before scaling.
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("setupAlert"));
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(Scaler::w(16), Scaler::h(16), Scaler::w(16), Scaler::h(16));

    auto* band = new QFrame;
    band->setObjectName(QStringLiteral("setupAlertBand"));
    band->setStyleSheet(QStringLiteral("QFrame#setupAlertBand { background: %1; border: 1px solid %2; "
                                       "border-radius: %3px; }")
                            .arg(palette::css(palette::warning, 0.10), palette::css(palette::warning))
                            .arg(Scaler::w(10)));
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(Scaler::w(16), Scaler::h(12), Scaler::w(16), Scaler::h(12));
    layout->setSpacing(Scaler::w(12));
    layout->addWidget(iconLabel(QStringLiteral("warning"), 22, palette::warning));
    QLabel* text = textLabel(QStringLiteral("Please complete your business setup before using the system."), 14,
                             QFont::Medium, palette::warning);
    text->setObjectName(QStringLiteral("setupAlertText"));
    text->setWordWrap(true);
    // The text takes all the spare width, which keeps the button at the right end at its own size.
    layout->addWidget(text, 1);

    auto* button = new QPushButton(QStringLiteral("Go to Settings"));
    button->setObjectName(QStringLiteral("goToSettingsButton"));
    button->setFont(Scaler::font(13, QFont::DemiBold));
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("variant", QStringLiteral("warning"));
    connect(button, &QPushButton::clicked, this, &DashboardScreen::openSettings);
    layout->addWidget(button);

    outer->addWidget(band);
    return holder;
}
