#pragma once

#include "core/providers/dashboard_provider.h"

#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

class LocalProductService;
class OrderService;

// The figures of the sales dashboard: the number of stored orders, today's takings, the number of
// products and the five newest orders. It is also the one place that fills an empty orders table
// from the server, once there is a token. Notifies its listeners through `changed()` when a load
// starts and when it ends; between loads it keeps what the last load reached.
//
// The figures are aggregates over the orders' time index read in one job on the database worker,
// so a load costs the same whatever the shop's history; takings are summed in whole cents.
class SalesDashboardProvider : public QObject
{
    Q_OBJECT

public:
    // One of the newest orders; the receipt of a row reads the stored order by its id.
    using RecentOrder = DashboardProvider::RecentOrder;

    explicit SalesDashboardProvider(QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    qint64 orderCount() const { return m_orderCount; }
    qint64 productCount() const { return m_productCount; }
    // The sum of the orders of every status created on the clock's local day.
    double todayTotal() const { return m_todayTotal; }
    const QList<RecentOrder>& recentOrders() const { return m_recentOrders; }

    // Makes the order store ready, then the product store.
    QCoro::Task<void> init();
    // Recomputes every figure; never fails. With no stored order and a stored token it first asks
    // the server for its orders and stores them as synchronised (a refused session signs the user
    // out on the way). A failure is logged as "❌ DASHBOARD ERROR: …" and leaves the figures of the
    // last load. When a second load starts before the first ends, only the newer one writes.
    QCoro::Task<void> loadDashboardData();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> load(quint64 serial);
    QCoro::Task<void> fillFromServer();

    OrderService& m_orderService;
    LocalProductService& m_productService;

    bool m_isLoading = false;
    qint64 m_orderCount = 0;
    qint64 m_productCount = 0;
    double m_todayTotal = 0;
    QList<RecentOrder> m_recentOrders;

    // Numbers the loads; only the newest one writes.
    quint64 m_loadSerial = 0;
};
