// The home dashboard's load over a shop-sized store: 50,000 orders of three lines each, 5,000
// products (one in ten at or under its alert level) and 2,000 customers. The load reads every
// order with its lines, so it grows with the sales history; the walk over the orders runs off the
// user-interface thread.
#include "bench_support.h"

#include "models/customer.h"
#include "models/product.h"
#include "providers/dashboard_provider.h"
#include "services/local_customer_service.h"
#include "services/local_product_service.h"
#include "services/order_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <qcoro/qcorotask.h>

namespace {

constexpr int kOrders = 50000;
constexpr int kProducts = 5000;
constexpr int kCustomers = 2000;

const QDateTime kBase = QDateTime::currentDateTime().addDays(-60);

QByteArray orderLines(int i)
{
    QJsonArray lines;
    for (int line = 0; line < 3; ++line) {
        const int product = (i * 7 + line * 13) % kProducts;
        lines.append(QJsonObject{{QStringLiteral("productId"), product + 1},
                                 {QStringLiteral("productName"), QStringLiteral("Product %1").arg(product)},
                                 {QStringLiteral("price"), 10.5 + product % 50},
                                 {QStringLiteral("quantity"), 1 + line},
                                 {QStringLiteral("lineDiscount"), 0},
                                 {QStringLiteral("total"), (10.5 + product % 50) * (1 + line)},
                                 {QStringLiteral("type"), QStringLiteral("product")}});
    }
    return QJsonDocument(lines).toJson(QJsonDocument::Compact);
}

void seedOnce()
{
    static bool seeded = false;
    if (seeded)
        return;
    seeded = true;
    bench::insertOrders(kOrders, [](int i) {
        bench::OrderRow row;
        row.items = QString::fromUtf8(orderLines(i));
        row.total = 100 + (i % 97) + 0.25;
        // Two months of sales, newest last.
        row.createdOn = kBase.addSecs(qint64(i) * 60 * 60 * 24 * 60 / kOrders);
        return row;
    });

    QList<Product> products;
    for (int i = 0; i < kProducts; ++i) {
        Product product;
        product.name = QStringLiteral("Product %1").arg(i);
        product.sku = QStringLiteral("SKU%1").arg(i);
        product.category = QStringLiteral("Grocery");
        product.salePrice = 10.5 + i % 50;
        product.purchasePrice = 8 + i % 50;
        product.quantity = i % 10 == 0 ? 2 : 40;
        product.quantityAlert = 5;
        product.createdOn = kBase;
        products.append(product);
    }
    QCoro::waitFor(LocalProductService::instance().init());
    QCoro::waitFor(LocalProductService::instance().bulkInsertProducts(products));

    QList<Customer> customers;
    for (int i = 0; i < kCustomers; ++i) {
        Customer customer;
        customer.firstName = QStringLiteral("Customer");
        customer.lastName = QString::number(i);
        customer.email = QStringLiteral("customer%1@example.com").arg(i);
        customer.createdOn = kBase.addSecs(i);
        customers.append(customer);
    }
    QCoro::waitFor(LocalCustomerService::instance().init());
    QCoro::waitFor(LocalCustomerService::instance().insertFullCustomers(customers));
}

void BM_DashboardLoad(benchmark::State& state)
{
    seedOnce();
    DashboardProvider dashboard;
    QCoro::waitFor(dashboard.init());
    for (auto _ : state) {
        QCoro::waitFor(dashboard.loadDashboardData());
        if (dashboard.totalOrders() != kOrders || dashboard.totalCustomers() != kCustomers) {
            state.SkipWithError("the dashboard did not count the seeded rows");
            break;
        }
        benchmark::DoNotOptimize(dashboard.monthlySales());
    }
    state.counters["orders"] = kOrders;
}

// The part of the load that reads every order with its lines through the store.
void BM_OrderList(benchmark::State& state)
{
    seedOnce();
    OrderService& orders = OrderService::instance();
    QCoro::waitFor(orders.init());
    for (auto _ : state) {
        const QList<Order> all = QCoro::waitFor(orders.getAllOrders());
        if (all.size() != kOrders) {
            state.SkipWithError("the store did not list the seeded orders");
            break;
        }
        benchmark::DoNotOptimize(all);
    }
}

} // namespace

BENCHMARK(BM_OrderList)->Name("OrderList50k")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardLoad)->Name("DashboardLoad50k")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
