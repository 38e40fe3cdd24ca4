#pragma once

#include "providers/dashboard_provider.h"
#include "shell/side_menu.h"

#include <QList>
#include <QPointer>
#include <QRgb>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SyncManager;

// The home screen of owners and admins: the header, the side menu once the business setup is
// complete (a prompt to finish it until then), and the dashboard's figures: four sales cards, three
// summary cards, three short lists and the newest orders. The figures load after the first frame
// and again whenever a synchronisation pass ends.
class DashboardScreen : public QWidget
{
    Q_OBJECT

public:
    static QString routeName() { return QStringLiteral("/dashboard-screen"); }

    explicit DashboardScreen(QWidget* parent = nullptr);

    // The side menu, or nullptr while the setup is incomplete.
    SideMenu* sideMenu() const { return m_sideMenu; }
    // The setup prompt, or nullptr once the setup is complete.
    QWidget* setupAlert() const { return m_setupAlert; }
    // The page of figures currently shown (rebuilt on every notification of the figures).
    QWidget* contentPage() const;
    bool isShowingProgress() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<void> initAndLoad(QPointer<DashboardProvider> dashboard);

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
    QWidget* buildRecentTransactionsCard(const QList<DashboardProvider::RecentOrder>& recentOrders);
    void buildTransactionRow(QWidget* table, int index, const DashboardProvider::RecentOrder& order);
    QWidget* buildSetupAlert();

    QHBoxLayout* m_row = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<SideMenu> m_sideMenu;
    QPointer<QWidget> m_setupAlert;
    QStackedWidget* m_content = nullptr;
    QWidget* m_progressPage = nullptr;
    QScrollArea* m_scroll = nullptr;

    QPointer<SyncManager> m_syncManager;
    bool m_wasSyncing = false;
    bool m_shown = false;
};
