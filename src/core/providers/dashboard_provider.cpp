#include "providers/dashboard_provider.h"

#include "logging.h"
#include "platform/clock.h"
#include "pos_error.h"
#include "services/local_customer_service.h"
#include "services/local_product_service.h"
#include "services/order_service.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr qsizetype topProductCount = 3;
constexpr qsizetype lowStockItemCount = 3;
constexpr qsizetype recentCustomerCount = 3;
constexpr qsizetype recentOrderCount = 5;

// What one walk over the orders gives.
struct OrderSummary
{
    qint64 monthCents = 0;
    qint64 todayCents = 0;
    qint64 lastHourCents = 0;
    qint64 todayOrders = 0;
    QList<QVariantMap> topProducts;
    QList<QVariantMap> recentOrders;
};

// An amount in whole cents, the way a receipt shows it.
qint64 toCents(double amount)
{
    return std::isfinite(amount) ? std::llround(amount * 100.0) : 0;
}

double fromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

QDateTime localMidnight(const QDate& day)
{
    return QDateTime(day, QTime(0, 0), Qt::LocalTime);
}

struct SoldProduct
{
    QString name;
    double price = 0;
    qint64 quantity = 0;
};

// The best sellers by quantity, grouped by product name over every line (service lines too). The
// orders come newest first, so the first line met for a name carries the newest price. A line
// without a name cannot be shown and is left out. Equal quantities keep the newest sale first.
QList<QVariantMap> bestSellers(const QList<Order>& orders)
{
    QList<SoldProduct> groups;
    QHash<QString, qsizetype> indexByName;
    for (const Order& order : orders) {
        for (const OrderLine& line : order.items) {
            if (line.productName.isEmpty())
                continue;
            auto found = indexByName.constFind(line.productName);
            if (found == indexByName.cend()) {
                found = indexByName.insert(line.productName, groups.size());
                groups.append({line.productName, line.price, 0});
            }
            groups[*found].quantity += line.quantity;
        }
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const SoldProduct& a, const SoldProduct& b) { return a.quantity > b.quantity; });

    QList<QVariantMap> top;
    for (qsizetype i = 0; i < qMin(topProductCount, groups.size()); ++i) {
        const SoldProduct& group = groups.at(i);
        top.append({{QStringLiteral("name"), group.name},
                    {QStringLiteral("price"), group.price},
                    {QStringLiteral("quantity"), group.quantity}});
    }
    return top;
}

QVariant optionalValue(const std::optional<qint64>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant optionalValue(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariantMap orderRow(const Order& order)
{
    return {{QStringLiteral("id"), optionalValue(order.id)},
            {QStringLiteral("customerName"), optionalValue(order.customerName)},
            {QStringLiteral("orderNumber"), order.orderNumber},
            {QStringLiteral("paymentMethod"), order.paymentMethod},
            {QStringLiteral("status"), order.status},
            {QStringLiteral("amount"), order.totalAmount},
            {QStringLiteral("isSynced"), order.isSynced}};
}

// One pass over every stored order, whatever its status, payment or synchronisation. Today runs
// from this midnight to the next one, so a day with a clock change still counts all its hours.
// The last hour has no upper end: an order dated ahead of the clock counts in it.
OrderSummary summarise(const QList<Order>& orders, const QDateTime& now)
{
    const QDate today = now.date();
    const QDateTime monthStart = localMidnight(QDate(today.year(), today.month(), 1));
    const QDateTime nextMonthStart = localMidnight(monthStart.date().addMonths(1));
    const QDateTime todayStart = localMidnight(today);
    const QDateTime todayEnd = localMidnight(today.addDays(1));
    const QDateTime lastHourStart = now.addSecs(-3600);

    OrderSummary summary;
    for (const Order& order : orders) {
        const QDateTime& createdOn = order.createdOn;
        const qint64 cents = toCents(order.totalAmount);
        if (createdOn >= monthStart && createdOn < nextMonthStart)
            summary.monthCents += cents;
        if (createdOn >= todayStart && createdOn < todayEnd) {
            ++summary.todayOrders;
            summary.todayCents += cents;
        }
        if (createdOn > lastHourStart)
            summary.lastHourCents += cents;
    }
    summary.topProducts = bestSellers(orders);
    for (qsizetype i = 0; i < qMin(recentOrderCount, orders.size()); ++i)
        summary.recentOrders.append(orderRow(orders.at(i)));
    return summary;
}

QVariantMap lowStockRow(const Product& product)
{
    return {{QStringLiteral("name"), product.name},
            {QStringLiteral("quantity"), product.quantity},
            {QStringLiteral("category"), product.category}};
}

QVariantMap customerRow(const Customer& customer)
{
    return {{QStringLiteral("name"), customer.firstName + QLatin1Char(' ') + customer.lastName},
            {QStringLiteral("email"), customer.email.value_or(QString())}};
}

// A failure of our own layers reads "Exception: <message>", any other its own text.
QString failureText(const std::exception& error)
{
    if (const auto* posError = dynamic_cast<const PosError*>(&error))
        return posError->text();
    return errorMessage(error);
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

// Each step stores its results as soon as it has them, so a failed read leaves the figures of the
// steps before it. After every wait the load gives up quietly when the holder is gone or a newer
// load has started: the newer one writes the figures and ends the loading state.
QCoro::Task<void> DashboardProvider::load(quint64 serial)
{
    QPointer<DashboardProvider> self(this);
    const auto superseded = [&self, serial] { return !self || self->m_loadSerial != serial; };

    auto readingOrders = m_orderService.getAllOrders();
    const QList<Order> orders = co_await std::move(readingOrders);
    if (superseded())
        co_return;
    auto counting = m_orderService.getOrdersCount();
    const qint64 orderCount = co_await std::move(counting);
    if (superseded())
        co_return;

    // A shop's whole sales history is walked off the user-interface thread.
    auto summarising = QtConcurrent::run(&summarise, orders, Clock::current().now());
    const OrderSummary summary = co_await summarising;
    if (superseded())
        co_return;
    m_monthlySales = fromCents(summary.monthCents);
    m_todaySales = fromCents(summary.todayCents);
    m_lastHourSales = fromCents(summary.lastHourCents);
    m_todayOrders = summary.todayOrders;

    auto readingProducts = m_productService.getAllProducts();
    const QList<Product> products = co_await std::move(readingProducts);
    if (superseded())
        co_return;
    auto readingLowStock = m_productService.getLowStockProducts();
    const QList<Product> lowStock = co_await std::move(readingLowStock);
    if (superseded())
        co_return;
    m_totalProducts = products.size();
    m_lowStockCount = lowStock.size();

    auto readingCustomers = m_customerService.getAllCustomers();
    const QList<Customer> customers = co_await std::move(readingCustomers);
    if (superseded())
        co_return;
    m_totalCustomers = customers.size();
    m_totalOrders = orderCount;

    m_topProducts = summary.topProducts;
    QList<QVariantMap> lowStockItems;
    for (qsizetype i = 0; i < qMin(lowStockItemCount, lowStock.size()); ++i)
        lowStockItems.append(lowStockRow(lowStock.at(i)));
    m_lowStockItems = lowStockItems;
    QList<QVariantMap> recentCustomers;
    for (qsizetype i = 0; i < qMin(recentCustomerCount, customers.size()); ++i)
        recentCustomers.append(customerRow(customers.at(i)));
    m_recentCustomers = recentCustomers;
    m_recentOrders = summary.recentOrders;
}

void DashboardProvider::finish(quint64 serial)
{
    if (serial != m_loadSerial)
        return;
    m_isLoading = false;
    Q_EMIT changed();
}
