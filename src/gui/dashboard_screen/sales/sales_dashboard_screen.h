#pragma once

#include "core/models/order.h"
#include "core/providers/sales_dashboard_provider.h"
#include "gui/shell/route_names.h"
#include "gui/widgets/row_table_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class AppContext;
class CashTransactionProvider;
class ManagementFrame;
class SideMenu;

// The sales at a glance: today's takings, the number of stored orders and of products, the five
// newest orders and the cash overview of the drawer's movements. The figures and the movements
// load side by side after the first frame, each time the screen opens; the cash overview follows
// every change of the movements. "View All" opens the sales history.
class SalesDashboardScreen : public QWidget
{
    Q_OBJECT

public:
    using RecentOrder = SalesDashboardProvider::RecentOrder;
    // Shows the receipt of a stored order (the dialog that prints or saves it).
    using ReceiptOpener = std::function<void(const Order& order, QWidget* parent)>;

    static QString routeName() { return QString::fromUtf8(routeNames::salesDashboard); }

    // `openReceipt` (none: the table has no receipt column) is called with the stored order of a
    // row whose print button is pressed.
    explicit SalesDashboardScreen(AppContext& context, ReceiptOpener openReceipt = {}, QWidget* parent = nullptr);

    SideMenu* sideMenu() const;
    bool isShowingProgress() const;
    // The page of figures shown (rebuilt on every notification), or nullptr while loading.
    QWidget* contentPage() const;
    const RowTableModel* recentOrdersModel() const { return m_recentOrders; }

private:
    static QCoro::Task<void> initAndLoad(QPointer<SalesDashboardProvider> dashboard,
                                         QPointer<CashTransactionProvider> cash);
    QCoro::Task<void> openReceiptOf(qint64 orderId);

    void rebuildContent();
    void refreshCashOverview();
    void openSalesHistory();
    QWidget* buildContent(const SalesDashboardProvider& figures);
    QWidget* buildEarningCard(double todayTotal);
    QWidget* buildCountCard(const QString& label, qint64 count, const QString& icon);
    QWidget* buildRecentTransactionsCard(const QList<RecentOrder>& recentOrders);
    QWidget* buildProgressPage();

    AppContext& m_context;
    ReceiptOpener m_openReceipt;
    ManagementFrame* m_frame = nullptr;
    TypedTableModel<RecentOrder>* m_recentOrders = nullptr;
    QPointer<QWidget> m_progressPage;
    // Holds the cash overview inside the page shown.
    QPointer<QWidget> m_cashSlot;
};
