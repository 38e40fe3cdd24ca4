#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

class LocalCustomerService;
class LocalProductService;
class OrderService;

// The figures and short lists of the home dashboard, worked out from the local orders, products and
// customers on each load; nothing is fetched from the server and nothing is written. Notifies its
// listeners through `changed()` when a load starts and when it ends.
//
// Sales are summed in whole cents, so the cards show exactly the sum of the amounts the receipts
// showed. Between loads the holder keeps what the last load reached.
class DashboardProvider : public QObject
{
    Q_OBJECT

public:
    explicit DashboardProvider(QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    double monthlySales() const { return m_monthlySales; }
    double todaySales() const { return m_todaySales; }
    double lastHourSales() const { return m_lastHourSales; }
    qint64 totalOrders() const { return m_totalOrders; }
    qint64 todayOrders() const { return m_todayOrders; }
    qint64 totalCustomers() const { return m_totalCustomers; }
    qint64 totalProducts() const { return m_totalProducts; }
    qint64 lowStockCount() const { return m_lowStockCount; }
    // Up to three best sellers: "name", "price" (of the newest sale), "quantity" (sold in all).
    const QList<QVariantMap>& topProducts() const { return m_topProducts; }
    // Up to three products at or under their alert level with stock left: "name", "quantity", "category".
    const QList<QVariantMap>& lowStockItems() const { return m_lowStockItems; }
    // Up to three newest customers: "name" (first name, a space, last name), "email".
    const QList<QVariantMap>& recentCustomers() const { return m_recentCustomers; }
    // Up to five newest orders: "id", "customerName", "orderNumber", "paymentMethod", "status",
    // "amount", "isSynced".
    const QList<QVariantMap>& recentOrders() const { return m_recentOrders; }

    // Makes the order, product and customer stores ready, in that order.
    QCoro::Task<void> init();
    // Recomputes every figure and list; never fails. A failed read is logged as "Dashboard Error: …"
    // and ends the load with the figures reached so far. When a second load starts before the first
    // ends, only the newer one writes its results, so older figures never replace newer ones.
    QCoro::Task<void> loadDashboardData();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> load(quint64 serial);
    // Ends the load `serial` when it is still the newest one.
    void finish(quint64 serial);

    OrderService& m_orderService;
    LocalProductService& m_productService;
    LocalCustomerService& m_customerService;

    bool m_isLoading = false;
    double m_monthlySales = 0;
    double m_todaySales = 0;
    double m_lastHourSales = 0;
    qint64 m_totalOrders = 0;
    qint64 m_todayOrders = 0;
    qint64 m_totalCustomers = 0;
    qint64 m_totalProducts = 0;
    qint64 m_lowStockCount = 0;
    QList<QVariantMap> m_topProducts;
    QList<QVariantMap> m_lowStockItems;
    QList<QVariantMap> m_recentCustomers;
    QList<QVariantMap> m_recentOrders;

    // Numbers the loads; only the newest one writes.
    quint64 m_loadSerial = 0;
};
