#include "dashboard_screen/home/dashboard_screen.h"

#include "logging.h"
#include "models/number_text.h"
#include "platform/clock.h"
#include "pos_error.h"
#include "dashboard_screen/settings/settings_screen.h"
#include "providers/app_context.h"
#include "providers/dashboard_provider.h"
#include "providers/settings_provider.h"
#include "shell/header.h"
#include "shell/module_access.h"
#include "shell/navigator.h"
#include "shell/side_menu.h"
#include "sync/sync_manager.h"
#include "theme/icons.h"
#include "theme/palette.h"
#include "theme/scaler.h"
#include "widgets/elided_label.h"
#include "widgets/spinner.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString salesHistoryRoute = QStringLiteral("/orderHistoryScreen");

// "Rs " and the amount with exactly two decimals, without grouping: 1250.5 → "Rs 1250.50".
QString money(double amount)
{
    return QStringLiteral("Rs ") + QString::number(amount, 'f', 2);
}

// "15 Mar 2026": the month's English abbreviation whatever the system's language.
QString shortDate(const QDate& date)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QStringLiteral("%1 %2 %3").arg(date.day()).arg(QLatin1String(months[date.month() - 1])).arg(date.year());
}

QString colourRule(QRgb rgb, double opacity = 1.0)
{
    return QStringLiteral("color: %1; background: transparent;").arg(palette::css(rgb, opacity));
}

QLabel* textLabel(const QString& text, double size, QFont::Weight weight, QRgb colour, double opacity = 1.0)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Scaler::font(size, weight));
    label->setStyleSheet(colourRule(colour, opacity));
    return label;
}

ElidedLabel* elidedLabel(const QString& text, double size, QFont::Weight weight, QRgb colour)
{
    auto* label = new ElidedLabel(text);
    label->setFont(Scaler::font(size, weight));
    label->setStyleSheet(colourRule(colour));
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

// An icon of `iconSize` design units centred in a square (or circle) of `side` units on `ground`.
QLabel* iconTile(const QString& icon, double iconSize, QRgb colour, double side, const QColor& ground,
                 bool round = false)
{
    const int pixels = Scaler::w(side);
    auto* tile = new QLabel;
    tile->setFixedSize(pixels, pixels);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(Icons::pixmap(icon, Scaler::sp(iconSize), QColor(colour)));
    tile->setProperty("iconName", icon);
    tile->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, %4); border-radius: %5px;")
                            .arg(ground.red())
                            .arg(ground.green())
                            .arg(ground.blue())
                            .arg(ground.alpha())
                            .arg(round ? pixels / 2 : Scaler::w(10)));
    return tile;
}

QLabel* iconLabel(const QString& icon, double size, QRgb colour)
{
    auto* label = new QLabel;
    label->setPixmap(Icons::pixmap(icon, Scaler::sp(size), QColor(colour)));
    label->setProperty("iconName", icon);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

// A small rounded label with a tinted ground.
QLabel* chip(const QString& text, double size, QRgb colour, const QString& ground)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Scaler::font(size, QFont::Bold));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px; padding: %4px %5px;")
                             .arg(palette::css(colour), ground)
                             .arg(Scaler::w(8))
                             .arg(Scaler::h(4))
                             .arg(Scaler::w(10)));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

// A white rounded card with a soft shadow, named after its title so a reader can find it.
QFrame* whiteCard(const QString& title)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("dashboardCard"));
    card->setProperty("cardTitle", title);
    card->setStyleSheet(QStringLiteral("QFrame#dashboardCard { background: %1; border-radius: %2px; }")
                            .arg(palette::css(palette::white))
                            .arg(Scaler::w(12)));
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(Scaler::w(18));
    shadow->setOffset(0, Scaler::h(3));
    shadow->setColor(QColor(0, 96, 100, 28));
    card->setGraphicsEffect(shadow);
    return card;
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(palette::css(palette::paleTeal)));
    return line;
}

QLabel* emptyText(const QString& text, double size)
{
    QLabel* label = textLabel(text, size, QFont::Normal, palette::blueGrey);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, Scaler::h(16), 0, Scaler::h(16));
    return label;
}

// One row of a list card: a leading tile, a title over a subtitle, and an optional trailing badge.
QWidget* listRow(QWidget* leading, const QString& title, const QString& subtitle, QWidget* trailing)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("listRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Scaler::w(12));
    layout->addWidget(leading);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(Scaler::h(2));
    ElidedLabel* name = elidedLabel(title, 14, QFont::Medium, palette::darkTeal);
    name->setObjectName(QStringLiteral("rowTitle"));
    texts->addWidget(name);
    ElidedLabel* detail = elidedLabel(subtitle, 12, QFont::Normal, palette::blueGrey);
    detail->setObjectName(QStringLiteral("rowSubtitle"));
    texts->addWidget(detail);
    layout->addLayout(texts, 1);

    if (trailing) {
        trailing->setObjectName(QStringLiteral("rowBadge"));
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return row;
}

// The letter of a customer's avatar: the first character of the name, or of what follows the
// separating space when the first name is empty; "?" for a name without any letter.
QString avatarLetter(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1);
}

QString failureText(const std::exception& error)
{
    if (const auto* posError = dynamic_cast<const PosError*>(&error))
        return posError->text();
    return errorMessage(error);
}

} // namespace

DashboardScreen::DashboardScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardScreen"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(palette::lightCyan));
    setPalette(colours);

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_row->addLayout(m_column, 1);

    m_column->addWidget(new Header(this));

    m_content = new QStackedWidget(this);
    m_progressPage = new QWidget(m_content);
    m_progressPage->setObjectName(QStringLiteral("dashboardProgress"));
    auto* progressLayout = new QVBoxLayout(m_progressPage);
    auto* spinner = new Spinner(m_progressPage);
    spinner->setColor(QColor(palette::accent));
    spinner->setDiameter(Scaler::w(40));
    progressLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_content->addWidget(m_progressPage);

    m_scroll = new QScrollArea(m_content);
    m_scroll->setObjectName(QStringLiteral("dashboardScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->addWidget(m_scroll);
    m_column->addWidget(m_content, 1);

    AppContext& app = AppContext::current();
    connect(&app.settings(), &SettingsProvider::changed, this, &DashboardScreen::updateSetupState);
    connect(&app.dashboard(), &DashboardProvider::changed, this, &DashboardScreen::rebuildContent);
    connect(&Scaler::instance(), &Scaler::changed, this, &DashboardScreen::rescale);

    updateSetupState();
    rebuildContent();
}

QWidget* DashboardScreen::contentPage() const
{
    return m_scroll->widget();
}

bool DashboardScreen::isShowingProgress() const
{
    return m_content->currentWidget() == m_progressPage;
}

void DashboardScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    QTimer::singleShot(0, this, &DashboardScreen::setUp);
}

// After the first frame: load the figures and follow the synchronisation passes from now on.
void DashboardScreen::setUp()
{
    AppContext& app = AppContext::current();
    auto loading = initAndLoad(QPointer<DashboardProvider>(&app.dashboard()));
    Q_UNUSED(loading);

    m_syncManager = &app.syncManager();
    m_wasSyncing = m_syncManager->isSyncing();
    connect(m_syncManager, &SyncManager::changed, this, &DashboardScreen::onSyncChanged);
}

QCoro::Task<void> DashboardScreen::initAndLoad(QPointer<DashboardProvider> dashboard)
{
    try {
        auto init = dashboard->init();
        co_await std::move(init);
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << QStringLiteral("Dashboard Error: ") + failureText(error);
        co_return;
    }
    if (!dashboard)
        co_return;
    auto loading = dashboard->loadDashboardData();
    co_await std::move(loading);
}

// Reloads once at the end of every pass this screen saw running; a notification that only
// recounts the pending changes reloads nothing.
void DashboardScreen::onSyncChanged()
{
    const bool syncing = m_syncManager && m_syncManager->isSyncing();
    if (m_wasSyncing && !syncing) {
        auto loading = AppContext::current().dashboard().loadDashboardData();
        Q_UNUSED(loading);
    }
    m_wasSyncing = syncing;
}

void DashboardScreen::updateSetupState()
{
    const bool complete = AppContext::current().settings().isSetupComplete();
    if (complete && !m_sideMenu) {
        m_sideMenu = new SideMenu(QStringLiteral("Dashboard"), this);
        m_row->insertWidget(0, m_sideMenu);
    } else if (!complete && m_sideMenu) {
        m_sideMenu->hide();
        m_sideMenu->deleteLater();
        m_sideMenu = nullptr;
    }
    if (!complete && !m_setupAlert) {
        m_setupAlert = buildSetupAlert();
        m_column->insertWidget(1, m_setupAlert);
    } else if (complete && m_setupAlert) {
        m_setupAlert->hide();
        m_setupAlert->deleteLater();
        m_setupAlert = nullptr;
    }
}

void DashboardScreen::rescale()
{
    if (m_setupAlert) {
        m_setupAlert->hide();
        m_setupAlert->deleteLater();
        m_setupAlert = nullptr;
    }
    updateSetupState();
    rebuildContent();
}

void DashboardScreen::rebuildContent()
{
    const DashboardProvider& figures = AppContext::current().dashboard();
    if (figures.isLoading()) {
        m_content->setCurrentWidget(m_progressPage);
        return;
    }
    QWidget* page = buildContent(figures);
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(page);
    // The scroll area paints its widget's ground; the screen's own colour is meant to show through.
    page->setAutoFillBackground(false);
    m_content->setCurrentWidget(m_scroll);
}

void DashboardScreen::openSettings()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(SettingsScreen::routeName());
}

// The whole sales history, under the same view right as the side menu's "Sales History".
void DashboardScreen::openSalesHistory()
{
    if (!ModuleAccess::allowOrWarn(QStringLiteral("sales")))
        return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(salesHistoryRoute);
}

QWidget* DashboardScreen::buildContent(const DashboardProvider& figures)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("dashboardContent"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(Scaler::w(24), Scaler::h(24), Scaler::w(24), Scaler::h(24));
    layout->setSpacing(0);

    layout->addWidget(buildWelcomeSection(figures.todayOrders()));
    layout->addSpacing(Scaler::h(24));
    if (figures.lowStockCount() >= 1)
        layout->addWidget(buildAlertBanner(figures.lowStockCount()));
    else
        layout->addSpacing(Scaler::h(24));
    layout->addSpacing(Scaler::h(10));

    auto* colouredRow = new QHBoxLayout;
    colouredRow->setSpacing(Scaler::w(16));
    colouredRow->addWidget(buildColoredCard(QStringLiteral("Monthly Sales"), money(figures.monthlySales()),
                                            palette::accent, QStringLiteral("calendar_month")),
                           1);
    colouredRow->addWidget(buildColoredCard(QStringLiteral("Today Sales"), money(figures.todaySales()), palette::blue,
                                            QStringLiteral("today")),
                           1);
    colouredRow->addWidget(buildColoredCard(QStringLiteral("Last Hour"), money(figures.lastHourSales()),
                                            palette::purple, QStringLiteral("access_time")),
                           1);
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
    summaryRow->addWidget(buildSummaryCard(QStringLiteral("Low Stock Items"), QString::number(figures.lowStockCount()),
                                           QStringLiteral("+0"), QStringLiteral("warning_amber"),
                                           figures.lowStockCount() > 0),
                          1);
    layout->addLayout(summaryRow);
    layout->addSpacing(Scaler::h(24));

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
    dateChip->setStyleSheet(
        QStringLiteral("QFrame#dateChip { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(palette::css(palette::white), palette::css(palette::paleTeal))
            .arg(Scaler::w(10)));
    auto* chipLayout = new QHBoxLayout(dateChip);
    chipLayout->setContentsMargins(Scaler::w(16), Scaler::h(10), Scaler::w(16), Scaler::h(10));
    chipLayout->setSpacing(Scaler::w(8));
    chipLayout->addWidget(iconLabel(QStringLiteral("calendar_today"), 18, palette::accent));
    QLabel* date = textLabel(shortDate(Clock::current().now().date()), 14, QFont::Medium, palette::darkTeal);
    date->setObjectName(QStringLiteral("todayDate"));
    chipLayout->addWidget(date);
    layout->addWidget(dateChip, 0, Qt::AlignVCenter);
    return section;
}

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
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    return banner;
}

QWidget* DashboardScreen::buildColoredCard(const QString& title, const QString& value, QRgb colour, const QString& icon)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("coloredCard"));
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

    if (rows.isEmpty()) {
        layout->addWidget(emptyText(QStringLiteral("No data available"), 13));
        return card;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            layout->addSpacing(Scaler::h(12));
        layout->addWidget(rows.at(i));
    }
    return card;
}

QList<QWidget*> DashboardScreen::buildProductListItems(const QList<DashboardProvider::TopProduct>& topProducts)
{
    QList<QWidget*> rows;
    for (const DashboardProvider::TopProduct& product : topProducts) {
        const QString sold = QStringLiteral("%1 Sold").arg(product.quantity);
        rows << listRow(iconTile(QStringLiteral("shopping_bag"), 20, palette::accent, 40, QColor(palette::lightCyan)),
                        product.name, QStringLiteral("Rs ") + numbers::toText(product.price),
                        chip(sold, 13, palette::accent, palette::css(palette::accent, 0.10)));
    }
    return rows;
}

QList<QWidget*> DashboardScreen::buildLowStockItems(const QList<DashboardProvider::LowStockItem>& lowStockItems)
{
    QList<QWidget*> rows;
    for (const DashboardProvider::LowStockItem& item : lowStockItems) {
        const QString pieces = QStringLiteral("%1 pcs").arg(item.quantity);
        rows << listRow(
            iconTile(QStringLiteral("warning_amber"), 20, palette::danger, 40, palette::tint(palette::danger, 0.10)),
            item.name, item.category, chip(pieces, 12, palette::danger, palette::css(palette::danger, 0.10)));
    }
    return rows;
}

QList<QWidget*>
DashboardScreen::buildRecentCustomersItems(const QList<DashboardProvider::RecentCustomer>& recentCustomers)
{
    QList<QWidget*> rows;
    for (const DashboardProvider::RecentCustomer& customer : recentCustomers) {
        const QString& name = customer.name;
        const int side = Scaler::w(36);
        auto* avatar = new QLabel(avatarLetter(name));
        avatar->setObjectName(QStringLiteral("avatar"));
        avatar->setFixedSize(side, side);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setFont(Scaler::font(12, QFont::Bold));
        avatar->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px;")
                                  .arg(palette::css(palette::cyan), palette::css(palette::cyan, 0.10))
                                  .arg(side / 2));
        rows << listRow(avatar, name, customer.email, nullptr);
    }
    return rows;
}

QWidget* DashboardScreen::buildRecentTransactionsCard(const QList<DashboardProvider::RecentOrder>& recentOrders)
{
    const QString title = QStringLiteral("Recent Transactions");
    QFrame* card = whiteCard(title);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(Scaler::w(20), Scaler::h(18), Scaler::w(20), Scaler::h(18));
    layout->setSpacing(0);

    auto* heading = new QHBoxLayout;
    QLabel* titleLabel = textLabel(title, 16, QFont::Bold, palette::darkTeal);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    heading->addWidget(titleLabel, 1);
    auto* viewAll = new QPushButton(QStringLiteral("View All"));
    viewAll->setObjectName(QStringLiteral("viewAllButton"));
    viewAll->setProperty("variant", QStringLiteral("outlined"));
    viewAll->setFont(Scaler::font(13, QFont::DemiBold));
    viewAll->setCursor(Qt::PointingHandCursor);
    connect(viewAll, &QPushButton::clicked, this, &DashboardScreen::openSalesHistory);
    heading->addWidget(viewAll);
    layout->addLayout(heading);
    layout->addSpacing(Scaler::h(16));

    if (recentOrders.isEmpty()) {
        layout->addWidget(emptyText(QStringLiteral("No transactions available"), 14));
        return card;
    }

    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("transactionTable"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(Scaler::w(12));
    grid->setVerticalSpacing(Scaler::h(12));
    // Relative widths 0.5 : 2 : 1.5 : 1.2 : 1.2 : 1.2.
    const int stretches[] = {5, 20, 15, 12, 12, 12};
    const QString headers[] = {QStringLiteral("#"),      QStringLiteral("Customer"), QStringLiteral("Payment"),
                               QStringLiteral("Status"), QStringLiteral("Sync"),     QStringLiteral("Amount")};
    for (int column = 0; column < 6; ++column) {
        grid->setColumnStretch(column, stretches[column]);
        QLabel* header = textLabel(headers[column], 12, QFont::Bold, palette::blueGrey);
        header->setObjectName(QStringLiteral("columnHeader"));
        header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        grid->addWidget(header, 0, column, column == 5 ? Qt::AlignRight : Qt::AlignLeft);
    }
    grid->addWidget(divider(), 1, 0, 1, 6);
    for (qsizetype i = 0; i < recentOrders.size(); ++i)
        buildTransactionRow(table, int(i), recentOrders.at(i));
    layout->addWidget(table);
    return card;
}

// Row `index` (from 0) of the table, followed by its line.
void DashboardScreen::buildTransactionRow(QWidget* table, int index, const DashboardProvider::RecentOrder& order)
{
    auto* grid = qobject_cast<QGridLayout*>(table->layout());
    const int row = 2 + 2 * index;

    QLabel* position = textLabel(QString::number(index + 1), 13, QFont::Normal, palette::blueGrey);
    position->setObjectName(QStringLiteral("cellIndex"));
    position->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(position, row, 0);

    auto* customer = new QWidget;
    auto* customerLayout = new QHBoxLayout(customer);
    customerLayout->setContentsMargins(0, 0, 0, 0);
    customerLayout->setSpacing(Scaler::w(10));
    customerLayout->addWidget(iconTile(QStringLiteral("person"), 18, palette::accent, 32, QColor(palette::lightCyan)));
    auto* customerTexts = new QVBoxLayout;
    customerTexts->setSpacing(Scaler::h(2));
    QString name = order.customerName.value_or(QString()).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Walk in Customer");
    ElidedLabel* nameLabel = elidedLabel(name, 13, QFont::Medium, palette::darkTeal);
    nameLabel->setObjectName(QStringLiteral("cellCustomer"));
    customerTexts->addWidget(nameLabel);
    ElidedLabel* number =
        elidedLabel(QStringLiteral("Order: ") + order.orderNumber, 11, QFont::Normal, palette::blueGrey);
    number->setObjectName(QStringLiteral("cellOrderNumber"));
    customerTexts->addWidget(number);
    customerLayout->addLayout(customerTexts, 1);
    customer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(customer, row, 1);

    auto* payment = new QWidget;
    auto* paymentLayout = new QVBoxLayout(payment);
    paymentLayout->setContentsMargins(0, 0, 0, 0);
    paymentLayout->setSpacing(Scaler::h(2));
    ElidedLabel* method = elidedLabel(order.paymentMethod, 13, QFont::Normal, palette::darkTeal);
    method->setObjectName(QStringLiteral("cellPayment"));
    paymentLayout->addWidget(method);
    ElidedLabel* localId =
        elidedLabel(QStringLiteral("#") + QString::number(order.id), 11, QFont::Normal, palette::accent);
    localId->setObjectName(QStringLiteral("cellLocalId"));
    paymentLayout->addWidget(localId);
    payment->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(payment, row, 2);

    const bool completed = order.status == QStringLiteral("completed");
    const QRgb statusColour = completed ? palette::success : palette::pending;
    QLabel* status = chip(completed ? QStringLiteral("Success") : QStringLiteral("Pending"), 12, statusColour,
                          palette::css(statusColour, 0.15));
    status->setObjectName(QStringLiteral("cellStatus"));
    status->setMinimumWidth(Scaler::w(80));
    grid->addWidget(status, row, 3, Qt::AlignLeft | Qt::AlignVCenter);

    const bool synced = order.isSynced == 1;
    auto* sync = new QFrame;
    sync->setObjectName(QStringLiteral("syncChip"));
    sync->setStyleSheet(QStringLiteral("QFrame#syncChip { background: %1; border-radius: %2px; }")
                            .arg(palette::css(synced ? palette::success : palette::pending))
                            .arg(Scaler::w(8)));
    auto* syncLayout = new QHBoxLayout(sync);
    syncLayout->setContentsMargins(Scaler::w(8), Scaler::h(4), Scaler::w(10), Scaler::h(4));
    syncLayout->setSpacing(Scaler::w(4));
    syncLayout->addWidget(
        iconLabel(synced ? QStringLiteral("check_circle") : QStringLiteral("sync_problem"), 13, palette::white));
    QLabel* syncText =
        textLabel(synced ? QStringLiteral("Synced") : QStringLiteral("Pending"), 11, QFont::Medium, palette::white);
    syncText->setObjectName(QStringLiteral("cellSync"));
    syncLayout->addWidget(syncText);
    sync->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(sync, row, 4, Qt::AlignLeft | Qt::AlignVCenter);

    QLabel* amount = textLabel(money(order.amount), 13, QFont::Bold, palette::darkTeal);
    amount->setObjectName(QStringLiteral("cellAmount"));
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(amount, row, 5);

    grid->addWidget(divider(), row + 1, 0, 1, 6);
}

QWidget* DashboardScreen::buildSetupAlert()
{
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
    layout->addWidget(text, 1);

    auto* button = new QPushButton(QStringLiteral("Go to Settings"));
    button->setObjectName(QStringLiteral("goToSettingsButton"));
    button->setFont(Scaler::font(13, QFont::DemiBold));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; }"
                                         "QPushButton:hover { background-color: %2; }")
                              .arg(palette::css(palette::warning), QColor(palette::warning).darker(115).name()));
    connect(button, &QPushButton::clicked, this, &DashboardScreen::openSettings);
    layout->addWidget(button);

    outer->addWidget(band);
    return holder;
}
