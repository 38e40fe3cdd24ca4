#include "core/providers/dashboard_provider.h"

#include "core/logging.h"
#include "core/models/date_text.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/providers/order_figures.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_customer_service.h"
#include "core/services/local_product_service.h"
#include "core/services/order_service.h"

#include <QDateTime>
#include <QPointer>
#include <QSqlQuery>

#include <optional>
#include <tuple>
#include <utility>

namespace {

using TopProduct = DashboardProvider::TopProduct;
using LowStockItem = DashboardProvider::LowStockItem;
using RecentCustomer = DashboardProvider::RecentCustomer;
using RecentOrder = DashboardProvider::RecentOrder;

constexpr int topProductCount = 3;
constexpr int lowStockItemCount = 3;
constexpr int recentCustomerCount = 3;
constexpr int recentOrderCount = 5;

// An amount in whole cents, the way a receipt shows it (half a cent away from zero).
const QString kCents = QStringLiteral("CAST(ROUND(totalAmount * 100) AS INTEGER)");
// The low-stock rule: some left, at or under the alert level. Written as the partial index is.
const QString kLowStock = QStringLiteral("quantity <= quantityAlert AND quantity > 0");

double fromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

// A failure of our own layers reads "Exception: <message>", any other its own text.
QString failureText(const std::exception& error)
{
    if (const auto* posError = dynamic_cast<const PosError*>(&error))
        return posError->text();
    return errorMessage(error);
}

// Dates are stored as local-time text, whose order is the order of the times, so each window is a
// range of texts on the orders' time index. Today runs from this midnight to the next one, so a day
// with a clock change still counts all its hours; the last hour has no upper end: an order dated
// ahead of the clock counts in it.
struct Windows
{
    QString monthStart;
    QString nextMonthStart;
    QString todayStart;
    QString todayEnd;
    QString lastHourStart;

    explicit Windows(const QDateTime& moment)
    {
        const QDateTime now = moment.toLocalTime();
        const QDate today = now.date();
        const QDate firstOfMonth(today.year(), today.month(), 1);
        monthStart = orderFigures::midnight(firstOfMonth);
        nextMonthStart = orderFigures::midnight(firstOfMonth.addMonths(1));
        std::tie(todayStart, todayEnd) = orderFigures::dayOf(now);
        lastHourStart = dates::toIso(now.addSecs(-3600));
    }
};

// What one load reads, group by group in the order the figures are taken. A group stays empty when
// a read before it failed; `failure` then says which.
struct Reading
{
    struct Sales
    {
        qint64 monthCents = 0;
        qint64 todayCents = 0;
        qint64 lastHourCents = 0;
        qint64 todayOrders = 0;
        QList<TopProduct> topProducts;
        QList<RecentOrder> recentOrders;
    };
    struct Products
    {
        qint64 total = 0;
        qint64 lowStock = 0;
        QList<LowStockItem> lowStockItems;
    };
    struct Customers
    {
        qint64 total = 0;
        QList<RecentCustomer> recent;
    };

    std::optional<Sales> sales;
    std::optional<qint64> orderCount;
    std::optional<Products> products;
    std::optional<Customers> customers;
    QString failure;
};

qint64 count(QSqlDatabase& db, const QString& statement, const QVariantList& values = {})
{
    return sql::scalar(db, statement, values).toLongLong();
}

// The number of orders in [from, to) (no upper end when `to` is empty) and their sum in cents.
std::pair<qint64, qint64> ordersIn(QSqlDatabase& db, const QString& from, const QString& to, bool fromIncluded)
{
    QString statement = QStringLiteral("SELECT COUNT(*), TOTAL(%1) FROM orders WHERE createdOn %2 ?")
                            .arg(kCents, fromIncluded ? QStringLiteral(">=") : QStringLiteral(">"));
    QVariantList values = {from};
    if (!to.isEmpty()) {
        statement += QStringLiteral(" AND createdOn < ?");
        values << to;
    }
    QSqlQuery query = sql::exec(db, statement, values);
    query.next();
    return {query.value(0).toLongLong(), qint64(query.value(1).toDouble())};
}

Reading::Sales readSales(QSqlDatabase& db, const Windows& windows)
{
    Reading::Sales sales;
    sales.monthCents = ordersIn(db, windows.monthStart, windows.nextMonthStart, true).second;
    const auto [todayOrders, todayCents] = ordersIn(db, windows.todayStart, windows.todayEnd, true);
    sales.todayOrders = todayOrders;
    sales.todayCents = todayCents;
    sales.lastHourCents = ordersIn(db, windows.lastHourStart, QString(), false).second;

    QSqlQuery top = sql::exec(db,
                              QStringLiteral("SELECT productName, price, quantity FROM product_sales ORDER BY "
                                             "quantity DESC, lastSoldOn DESC, lastOrderId DESC, lastLineIndex LIMIT ?"),
                              {topProductCount});
    while (top.next())
        sales.topProducts.append({top.value(0).toString(), top.value(1).toDouble(), top.value(2).toLongLong()});

    sales.recentOrders = orderFigures::newest(db, recentOrderCount);
    return sales;
}

Reading::Products readProducts(QSqlDatabase& db)
{
    Reading::Products products;
    products.total = count(db, QStringLiteral("SELECT COUNT(*) FROM products"));
    return products;
}

void readLowStock(QSqlDatabase& db, Reading::Products& products)
{
    products.lowStock = count(db, QStringLiteral("SELECT COUNT(*) FROM products WHERE %1").arg(kLowStock));
    QSqlQuery items = sql::exec(
        db, QStringLiteral("SELECT name, quantity, category FROM products WHERE %1 ORDER BY id LIMIT ?").arg(kLowStock),
        {lowStockItemCount});
    while (items.next())
        products.lowStockItems.append(
            {items.value(0).toString(), items.value(1).toLongLong(), items.value(2).toString()});
}

Reading::Customers readCustomers(QSqlDatabase& db)
{
    Reading::Customers customers;
    customers.total = count(db, QStringLiteral("SELECT COUNT(*) FROM customers"));
    QSqlQuery newest = sql::exec(
        db, QStringLiteral("SELECT firstName, lastName, email FROM customers ORDER BY createdOn DESC, id DESC LIMIT ?"),
        {recentCustomerCount});
    while (newest.next())
        customers.recent.append(
            {newest.value(0).toString() + QLatin1Char(' ') + newest.value(1).toString(), newest.value(2).toString()});
    return customers;
}

// Runs `read` and names a failure by the operation, as the stores do.
template <typename Read> auto step(const QString& operation, Read read)
{
    try {
        return read();
    } catch (const std::exception& error) {
        PosError::rethrowAs(operation, error);
    }
}

// The whole load in one job on the database worker: a handful of aggregates and short lists.
Reading readFigures(QSqlDatabase& db, const QDateTime& now)
{
    Reading reading;
    try {
        const Windows windows(now);
        reading.sales = step(QStringLiteral("Get orders"), [&] { return readSales(db, windows); });
        reading.orderCount = step(QStringLiteral("Get orders count"),
                                  [&] { return count(db, QStringLiteral("SELECT COUNT(*) FROM orders")); });
        Reading::Products products = step(QStringLiteral("Get all products"), [&] { return readProducts(db); });
        step(QStringLiteral("Get low stock products"), [&] { readLowStock(db, products); });
        reading.products = products;
        reading.customers = step(QStringLiteral("Get customers"), [&] { return readCustomers(db); });
    } catch (const std::exception& error) {
        reading.failure = failureText(error);
    }
    return reading;
}

} // namespace

DashboardProvider::DashboardProvider(QObject* parent)
    : QObject(parent), m_orderService(OrderService::instance()), m_productService(LocalProductService::instance()),
      m_customerService(LocalCustomerService::instance())
{
}

QCoro::Task<void> DashboardProvider::init()
{
    auto orders = m_orderService.init();
    co_await std::move(orders);
    auto products = m_productService.init();
    co_await std::move(products);
    auto customers = m_customerService.init();
    co_await std::move(customers);
}

QCoro::Task<void> DashboardProvider::loadDashboardData()
{
    const quint64 serial = ++m_loadSerial;
    m_isLoading = true;
    Q_EMIT changed();
    QPointer<DashboardProvider> self(this);
    try {
        auto loading = load(serial);
        co_await std::move(loading);
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << QStringLiteral("Dashboard Error: ") + failureText(error);
    }
    if (self)
        finish(serial);
}

// The figures are taken over in the order the reads were made, so a failed read leaves the figures
// of the reads before it. The load gives up quietly when the holder is gone or a newer load has
// started: the newer one writes the figures and ends the loading state.
QCoro::Task<void> DashboardProvider::load(quint64 serial)
{
    QPointer<DashboardProvider> self(this);
    const auto superseded = [&self, serial] { return !self || self->m_loadSerial != serial; };

    auto opening = DatabaseService::instance().database();
    const DbHandle db = co_await std::move(opening);
    if (superseded())
        co_return;
    const QDateTime now = Clock::current().now();
    auto reading = db->run([now](QSqlDatabase& connection) { return readFigures(connection, now); });
    const Reading figures = co_await std::move(reading);
    if (superseded())
        co_return;

    if (figures.sales && figures.orderCount) {
        m_monthlySales = fromCents(figures.sales->monthCents);
        m_todaySales = fromCents(figures.sales->todayCents);
        m_lastHourSales = fromCents(figures.sales->lastHourCents);
        m_todayOrders = figures.sales->todayOrders;
    }
    if (figures.products) {
        m_totalProducts = figures.products->total;
        m_lowStockCount = figures.products->lowStock;
    }
    if (figures.customers)
        m_totalCustomers = figures.customers->total;
    if (!figures.failure.isEmpty())
        throw std::runtime_error(figures.failure.toStdString());

    m_totalOrders = *figures.orderCount;
    m_topProducts = figures.sales->topProducts;
    m_lowStockItems = figures.products->lowStockItems;
    m_recentCustomers = figures.customers->recent;
    m_recentOrders = figures.sales->recentOrders;
}

void DashboardProvider::finish(quint64 serial)
{
    if (serial != m_loadSerial)
        return;
    m_isLoading = false;
    Q_EMIT changed();
}
