#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class LocalCustomerService;
class LocalProductService;
class OrderService;

// The figures and short lists of the home dashboard, worked out from the local orders, products and
// customers on each load; nothing is fetched from the server and nothing is written. Notifies its
// listeners through `changed()` when a load starts and when it ends.
//
// Every figure is an aggregate statement over the indexes and the derived sales tables, read in one
// job on the database worker, so a load costs the same whatever the shop's history. Sales are
// summed in whole cents, so the cards show exactly the sum of the amounts the receipts showed.
// Between loads the holder keeps what the last load reached.
class DashboardProvider : public QObject
{
    Q_OBJECT

public:
    struct TopProduct
    {
        QString name;
        double price = 0;    // of the newest sale
        qint64 quantity = 0; // sold in all
        bool operator==(const TopProduct&) const = default;
    };
    struct LowStockItem
    {
        QString name;
        qint64 quantity = 0;
        QString category;
        bool operator==(const LowStockItem&) const = default;
    };
    struct RecentCustomer
    {
        QString name;  // first name, a space, last name
        QString email; // empty when none
        bool operator==(const RecentCustomer&) const = default;
    };
    struct RecentOrder
    {
        qint64 id = 0;
        std::optional<QString> customerName;
        QString orderNumber;
        QString paymentMethod;
        QString status;
        double amount = 0;
        int isSynced = 0;
        bool operator==(const RecentOrder&) const = default;
    };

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
    // Up to three best sellers by quantity, grouped by product name; among equal quantities the one
    // sold most recently comes first.
    const QList<TopProduct>& topProducts() const { return m_topProducts; }
    // Up to three products at or under their alert level with stock left, in table order.
    const QList<LowStockItem>& lowStockItems() const { return m_lowStockItems; }
    // Up to three newest customers.
    const QList<RecentCustomer>& recentCustomers() const { return m_recentCustomers; }
    // Up to five newest orders.
    const QList<RecentOrder>& recentOrders() const { return m_recentOrders; }

    // Makes the order, product and customer stores ready, in that order.
    QCoro::Task<void> init();
    // Recomputes every figure and list; never fails. A failed read is logged as "Dashboard Error: …"
    // and ends the load with the figures of the reads before it. When a second load starts before
    // the first ends, only the newer one writes its results, so older figures never replace newer
    // ones.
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
    QList<TopProduct> m_topProducts;
    QList<LowStockItem> m_lowStockItems;
    QList<RecentCustomer> m_recentCustomers;
    QList<RecentOrder> m_recentOrders;

    // Numbers the loads; only the newest one writes.
    quint64 m_loadSerial = 0;
};
