#pragma once

#include "core/providers/dashboard_provider.h"
#include "gui/shell/route_names.h"
#include "gui/shell/side_menu.h"
#include "gui/widgets/row_table_model.h"

#include <QList>
#include <QPointer>
#include <QRgb>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class AppContext;
class LowStockProvider;
class ManagementFrame;
class SyncManager;

// The home screen of owners and admins: the header, the side menu once the business setup is
// complete (a prompt to finish it until then), and the dashboard's figures: four sales cards, three
// summary cards, three short lists and the newest orders. The figures load after the first frame
// and again whenever a synchronisation pass ends.
class DashboardScreen : public QWidget
{
    Q_OBJECT

public:
    // One of the newest orders, as the transactions table shows it.
    using RecentOrder = DashboardProvider::RecentOrder;

    static QString routeName() { return QString::fromUtf8(routeNames::dashboard); }

    // Shows the figures and follows the passes of `context`, which outlives the screen.
    explicit DashboardScreen(AppContext& context, QWidget* parent = nullptr);

    // The side menu, or nullptr while the setup is incomplete.
    SideMenu* sideMenu() const;
    // The setup prompt, or nullptr once the setup is complete.
    QWidget* setupAlert() const;
    // The page of figures currently shown (rebuilt on every notification of the figures).
    QWidget* contentPage() const;
    // The newest orders the transactions table shows.
    const RowTableModel* recentOrdersModel() const { return m_recentOrders; }
    bool isShowingProgress() const;

private:
    static QCoro::Task<void> initAndLoad(QPointer<DashboardProvider> dashboard);
    static QCoro::Task<void> prepareLowStock(QPointer<LowStockProvider> lowStock);

    void setUp();
    void onSyncChanged();
    void updateSetupState();
    void rebuildContent();
    void rescale();
    void openSettings();
    void openSalesHistory();

    QWidget* buildContent(const DashboardProvider& figures);
    QWidget* buildWelcomeSection(qint64 ordersToday);
    QWidget* buildAlertBanner(qint64 lowStockCount);
    QWidget* buildColoredCard(const QString& title, const QString& value, QRgb colour, const QString& icon);
    QWidget* buildSummaryCard(const QString& title, const QString& value, const QString& trend, const QString& icon,
                              bool isWarning);
    QWidget* buildListCard(const QString& title, const QList<QWidget*>& rows);
    QList<QWidget*> buildProductListItems(const QList<DashboardProvider::TopProduct>& topProducts);
    QList<QWidget*> buildLowStockItems(const QList<DashboardProvider::LowStockItem>& lowStockItems);
    QList<QWidget*> buildRecentCustomersItems(const QList<DashboardProvider::RecentCustomer>& recentCustomers);
    QWidget* buildRecentTransactionsCard(const QList<RecentOrder>& recentOrders);
    QWidget* buildSetupAlert();
    QWidget* buildProgressPage();

    ManagementFrame* m_frame = nullptr;
    TypedTableModel<RecentOrder>* m_recentOrders = nullptr;
    // The progress page while it shows (the frame deletes a page it replaces).
    QPointer<QWidget> m_progressPage;

    AppContext& m_context;
    QPointer<SyncManager> m_syncManager;
    bool m_wasSyncing = false;
};
