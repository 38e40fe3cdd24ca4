/*
 * Shows the sales figures as a page that is rebuilt from the providers rather than updated in
 * place. A change of the sales figures brings up either a progress page or a freshly built content
 * page, while a change of the cash movements replaces just the card in the cash slot. The table
 * model of the recent orders belongs to the screen and outlives those pages. Loading and reading
 * an order run as coroutines that hold guarded pointers and test them after a wait, since the
 * screen or a provider may be gone by then.
 */
#include "gui/dashboard_screen/sales/sales_dashboard_screen.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/providers/app_context.h"
#include "core/providers/cash_transaction_provider.h"
#include "core/providers/order_history_model.h"
#include "gui/dashboard_screen/dashboard_parts.h"
#include "gui/dashboard_screen/sales/cash_overview_card.h"
#include "gui/shell/header.h"
#include "gui/shell/navigator.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/row_table_view.h"
#include "gui/widgets/spinner.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using RecentOrder = SalesDashboardScreen::RecentOrder;

// The id of the one row action. The delegate's action and the list returned for each row must use
// the same id.
const QString kPrint = QStringLiteral("print");

// The drawer's movements; a failure stays in the holder's error and the overview shows what it holds.
QCoro::Task<void> loadCash(QPointer<CashTransactionProvider> cash)
{
    // Covers both steps, so a failed init skips the load and is logged here instead of reaching
    // the coroutine that awaits this one.
    try {
        auto init = cash->init();
        co_await std::move(init);
        if (!cash)
            co_return;
        auto loading = cash->load();
        co_await std::move(loading);
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << QStringLiteral("❌ DASHBOARD ERROR: ") + PosError::textOf(error);
    }
}

} // namespace

SalesDashboardScreen::SalesDashboardScreen(AppContext& context, ReceiptOpener openReceipt, QWidget* parent)
    : QWidget(parent), m_context(context), m_openReceipt(std::move(openReceipt))
{
    setObjectName(QStringLiteral("salesDashboardScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    QList<TableColumn<RecentOrder>> columns = dashboardParts::recentOrderColumns(QString());
    // Without an opener the table gets no action column at all, so no button can lead to an empty
    // function.
    if (m_openReceipt) {
        const auto receiptCell = [this](QObject* parent) -> QAbstractItemDelegate* {
            auto* delegate = new RowActionDelegate(
                {{kPrint, QStringLiteral("print"), QStringLiteral("Print receipt"), palette::accent}},
                [](int) { return QStringList{kPrint}; }, parent);
            connect(delegate, &RowActionDelegate::triggered, this, [this](const QString&, int row) {
                // The row comes from the view, while the model's rows can change with each load,
                // so it is checked before it is used as an index.
                if (row < 0 || row >= m_recentOrders->rows().size())
                    return;
                // Only the id is handed on, by value, so the read does not depend on the row
                // staying in the model. A QCoro task runs on after its handle is dropped, so
                // nothing waits for it here.
                auto opening = openReceiptOf(m_recentOrders->rows().at(row).id);
                Q_UNUSED(opening);
            });
            return delegate;
        };
        columns.append({QStringLiteral("Action"), [](const RecentOrder&, int) { return QVariant(); },
                        Qt::AlignRight | Qt::AlignVCenter, 8, receiptCell});
    }
    m_recentOrders = new TypedTableModel<RecentOrder>(std::move(columns), this);

    m_frame = new ManagementFrame(this);
    m_frame->scrollArea()->setObjectName(QStringLiteral("salesDashboardScroll"));
    m_frame->setSideMenu(new SideMenu(QStringLiteral("Sales"), m_context.users()));
    m_frame->setHeader(new Header(m_context));
    // Loading waits for the first frame, so the screen can appear before the work starts. The
    // providers go in as guarded pointers because the coroutine is static and does not touch the
    // screen.
    m_frame->onFirstFrame([this] {
        auto loading = initAndLoad(QPointer<SalesDashboardProvider>(&m_context.salesDashboard()),
                                   QPointer<CashTransactionProvider>(&m_context.cashTransactions()));
        Q_UNUSED(loading);
    });
    layout->addWidget(m_frame);

    connect(&m_context.salesDashboard(), &SalesDashboardProvider::changed, this, &SalesDashboardScreen::rebuildContent);
    connect(&m_context.cashTransactions(), &CashTransactionProvider::changed, this,
            &SalesDashboardScreen::refreshCashOverview);
    // Sizes are scaled while the widgets are built, so a new scale calls for a new page.
    connect(&Scaler::instance(), &Scaler::changed, this, &SalesDashboardScreen::rebuildContent);
    // Gives the frame a page from the providers' present state, as no notification has arrived
    // yet.
    rebuildContent();
}

SideMenu* SalesDashboardScreen::sideMenu() const
{
    return qobject_cast<SideMenu*>(m_frame->sideMenu());
}

bool SalesDashboardScreen::isShowingProgress() const
{
    // The first test matters when the frame has no page: the guarded pointer is then null as well,
    // and two nulls would compare equal and count as progress.
    return m_frame->page() && m_frame->page() == m_progressPage;
}

QWidget* SalesDashboardScreen::contentPage() const
{
    return isShowingProgress() ? nullptr : m_frame->page();
}

// Swaps the cash card alone, so a cash movement does not rebuild the rest of the page. Once the
// page holding the slot is destroyed the guarded pointer is null and the call does nothing; the
// next content page fills its own slot.
void SalesDashboardScreen::refreshCashOverview()
{
    if (!m_cashSlot)
        return;
    QLayout* slot = m_cashSlot->layout();
    // takeAt hands over the layout item but does not delete its widget, so both are deleted, the
    // widget first because it is reached through the item.
    while (QLayoutItem* item = slot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    slot->addWidget(buildCashCard(m_context.cashTransactions().transactions()));
}

// The two loads run side by side once the order store is ready.
QCoro::Task<void> SalesDashboardScreen::initAndLoad(QPointer<SalesDashboardProvider> dashboard,
                                                    QPointer<CashTransactionProvider> cash)
{
    try {
        auto init = dashboard->init();
        co_await std::move(init);
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << QStringLiteral("❌ DASHBOARD ERROR: ") + PosError::textOf(error);
        // Without a ready order store neither load is started, so the cash movements are skipped
        // too.
        co_return;
    }
    if (!dashboard || !cash)
        co_return;
    // A QCoro task starts when it is called, so both loads are under way before the first await.
    // Awaiting this one first would otherwise hold back the cash load.
    auto loading = dashboard->loadDashboardData();
    auto cashLoading = loadCash(cash);
    co_await std::move(loading);
    co_await std::move(cashLoading);
}

// The receipt carries the stored order as it was sold: it is read whole when asked for.
QCoro::Task<void> SalesDashboardScreen::openReceiptOf(qint64 orderId)
{
    // The screen may be closed while the order is read. The guard is tested before any member is
    // used, which is why it stands first in the condition below; a failed read leaves the order
    // empty and opens nothing.
    QPointer<SalesDashboardScreen> self(this);
    std::optional<Order> order;
    try {
        auto reading = OrderHistoryModel::readOrder(orderId);
        order = co_await std::move(reading);
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << QStringLiteral("❌ DASHBOARD ERROR: ") + PosError::textOf(error);
    }
    if (self && order && m_openReceipt)
        m_openReceipt(*order, this);
}

// Called on each change of the figures and of the scale. During loading a progress page already
// shown is kept, so repeated notifications do not replace it; otherwise the whole content page is
// built anew.
void SalesDashboardScreen::rebuildContent()
{
    const SalesDashboardProvider& figures = m_context.salesDashboard();
    if (figures.isLoading()) {
        if (!isShowingProgress())
            m_frame->setPage(buildProgressPage());
        return;
    }
    m_frame->setPage(buildContent(figures));
}

QWidget* SalesDashboardScreen::buildProgressPage()
{
    // Remembered so that isShowingProgress can recognise the page; the guarded pointer clears
    // itself when the page is destroyed.
    m_progressPage = dashboardParts::progressPage(QStringLiteral("salesDashboardProgress"));
    return m_progressPage;
}

void SalesDashboardScreen::openSalesHistory()
{
    // The route asks the "sales" view right itself and warns when it is missing.
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(routeNames::orderHistory);
}

QWidget* SalesDashboardScreen::buildContent(const SalesDashboardProvider& figures)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("salesDashboardContent"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(Scaler::w(24), Scaler::h(24), Scaler::w(24), Scaler::h(24));
    layout->setSpacing(Scaler::h(24));

    auto* cards = new QHBoxLayout;
    cards->setSpacing(Scaler::w(16));
    // The stretch factors 2, 1 and 1 share the row: 800 free pixels give about 400, 200 and 200.
    cards->addWidget(buildEarningCard(figures.todayTotal()), 2);
    cards->addWidget(
        buildCountCard(QStringLiteral("No of Total Sales"), figures.orderCount(), QStringLiteral("point_of_sale")), 1);
    cards->addWidget(
        buildCountCard(QStringLiteral("No of Purchased Goods"), figures.productCount(), QStringLiteral("shopping_bag")),
        1);
    layout->addLayout(cards);
    layout->addWidget(buildRecentTransactionsCard(figures.recentOrders()));
    // From here on cash changes go to the new page's slot, even before the frame shows that page.
    m_cashSlot = new QWidget;
    m_cashSlot->setObjectName(QStringLiteral("cashOverviewSlot"));
    auto* cashLayout = new QVBoxLayout(m_cashSlot);
    cashLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_cashSlot);
    // Must follow the creation of the slot's layout, which refreshCashOverview uses without a
    // check.
    refreshCashOverview();
    layout->addStretch(1);
    return page;
}

QWidget* SalesDashboardScreen::buildEarningCard(double todayTotal)
{
    const QString title = QStringLiteral("Today's Earning");
    QFrame* card = whiteCard(title);
    card->setMinimumHeight(Scaler::h(120));
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(Scaler::w(20), Scaler::h(18), Scaler::w(20), Scaler::h(18));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Scaler::h(8));
    texts->addStretch(1);
    QLabel* titleLabel = textLabel(title, 14, QFont::Medium, palette::blueGrey);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    texts->addWidget(titleLabel);
    QLabel* amount = textLabel(dashboardParts::money(todayTotal), 26, QFont::Bold, palette::darkTeal);
    amount->setObjectName(QStringLiteral("cardValue"));
    texts->addWidget(amount);
    texts->addStretch(1);
    layout->addLayout(texts, 1);
    layout->addWidget(
        iconTile(QStringLiteral("attach_money"), 26, palette::accent, 56, palette::tint(palette::accent, 0.12), true),
        0, Qt::AlignVCenter);
    return card;
}

QWidget* SalesDashboardScreen::buildCountCard(const QString& label, qint64 count, const QString& icon)
{
    QFrame* card = whiteCard(label);
    card->setMinimumHeight(Scaler::h(120));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(Scaler::w(20), Scaler::h(18), Scaler::w(20), Scaler::h(18));
    layout->setSpacing(Scaler::h(6));
    layout->addWidget(iconTile(icon, 20, palette::accent, 40, QColor(palette::lightCyan), true));
    layout->addStretch(1);
    // The plus sign is appended to the exact count, so 12 reads "12+" and 0 reads "0+".
    QLabel* value = textLabel(QStringLiteral("%1+").arg(count), 24, QFont::Bold, palette::darkTeal);
    value->setObjectName(QStringLiteral("cardValue"));
    layout->addWidget(value);
    QLabel* caption = textLabel(label, 13, QFont::Normal, palette::blueGrey);
    caption->setObjectName(QStringLiteral("cardTitle"));
    layout->addWidget(caption);
    return card;
}

// Passes the screen's lasting model along with the new rows; the print action looks up its order
// in that same model.
QWidget* SalesDashboardScreen::buildRecentTransactionsCard(const QList<RecentOrder>& recentOrders)
{
    return dashboardParts::recentTransactionsCard(m_recentOrders, recentOrders, [this] { openSalesHistory(); });
}
