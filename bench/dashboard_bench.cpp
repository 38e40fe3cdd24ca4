// The home dashboard's load at shop scale: 650,000 orders of three lines over three years, 100,000
// products (one in ten at or under its alert level) and 20,000 customers. The load is a handful of
// aggregates over the indexes and the derived sales tables in one job on the database worker; its
// twin runs the same statements on a bare sqlite3 handle. After the load the process's resident
// memory is reported ("rss_mb"): it must not grow with the sales history.
//
// The shop is seeded here, in one transaction through the sales ledger, the way the order store
// writes each sale.
#include "bench_support.h"

#include "models/date_text.h"
#include "models/order.h"
#include "platform/app_paths.h"
#include "providers/dashboard_provider.h"
#include "services/database/database_service.h"
#include "services/database/sales_ledger.h"
#include "services/database/sql.h"

#include <QFile>
#include <QSqlQuery>

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

#include <vector>

namespace {

constexpr int kOrders = 650000;
constexpr int kProducts = 100000;
constexpr int kCustomers = 20000;
constexpr int kLinesPerOrder = 3;

// Three years of sales up to now, newest last.
const QDateTime kNow = QDateTime::currentDateTime();
const QDateTime kFirstSale = kNow.addDays(-3 * 365);

QDateTime saleTime(int i)
{
    return kFirstSale.addSecs(qint64(i) * (3 * 365 * 24 * 3600LL) / kOrders);
}

QList<OrderLine> linesOf(int i)
{
    QList<OrderLine> lines;
    for (int line = 0; line < kLinesPerOrder; ++line) {
        const int product = int((qint64(i) * 7919 + line * 104729) % kProducts);
        const double price = 10.5 + product % 50;
        lines.append({product + 1, QStringLiteral("Product %1").arg(product), price, 1 + line, 0,
                      OrderLine::lineTotal(price, 1 + line, 0), QStringLiteral("product")});
    }
    return lines;
}

void seedOrders(QSqlDatabase& db)
{
    SalesLedger ledger(db);
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO orders (userId, orderNumber, customerName, items, subtotal, shipping, tax, discount, roundoff, "
        "totalAmount, paymentMethod, status, createdOn, isSynced) VALUES (?, ?, 'Walk in Customer', ?, ?, 0, 0, 0, "
        "0, ?, ?, 'completed', ?, 1)"));
    for (int i = 0; i < kOrders; ++i) {
        const QList<OrderLine> lines = linesOf(i);
        const double total = 100 + (i % 97) + 0.25;
        const QString createdOn = dates::toIso(saleTime(i));
        insert.bindValue(0, qint64(i % 10 + 1));
        insert.bindValue(1, QStringLiteral("ORD%1").arg(i));
        insert.bindValue(2, Order::itemsToText(lines));
        insert.bindValue(3, total);
        insert.bindValue(4, total);
        insert.bindValue(5, i % 3 == 0 ? QStringLiteral("Card") : QStringLiteral("Cash"));
        insert.bindValue(6, createdOn);
        if (!insert.exec())
            throw sql::SqlError("seeding the orders failed");
        ledger.addOrder(insert.lastInsertId().toLongLong(), createdOn, lines);
    }
}

void seedCatalogueAndCustomers(QSqlDatabase& db)
{
    const QString created = dates::toIso(kFirstSale);
    QSqlQuery product(db);
    product.prepare(QStringLiteral(
        "INSERT INTO products (name, sku, category, brand, purchasePrice, salePrice, margin, unit, quantity, "
        "createdBy, quantityAlert, productType, status, createdOn) VALUES (?, ?, 'Grocery', 'Brand', ?, ?, 2.5, 'pc', "
        "?, 'owner', 5, 'product', 1, ?)"));
    for (int i = 0; i < kProducts; ++i) {
        product.bindValue(0, QStringLiteral("Product %1").arg(i));
        product.bindValue(1, QStringLiteral("SKU%1").arg(i));
        product.bindValue(2, 8.0 + i % 50);
        product.bindValue(3, 10.5 + i % 50);
        product.bindValue(4, i % 10 == 0 ? 2 : 40);
        product.bindValue(5, created);
        if (!product.exec())
            throw sql::SqlError("seeding the products failed");
    }
    QSqlQuery customer(db);
    customer.prepare(QStringLiteral("INSERT INTO customers (firstName, lastName, email, status, createdOn) VALUES "
                                    "('Customer', ?, ?, 1, ?)"));
    for (int i = 0; i < kCustomers; ++i) {
        customer.bindValue(0, QString::number(i));
        customer.bindValue(1, QStringLiteral("customer%1@example.com").arg(i));
        customer.bindValue(2, dates::toIso(kFirstSale.addSecs(qint64(i) * 3600)));
        if (!customer.exec())
            throw sql::SqlError("seeding the customers failed");
    }
}

void seedOnce()
{
    static bool seeded = false;
    if (seeded)
        return;
    seeded = true;
    DbHandle db = QCoro::waitFor(DatabaseService::instance().database());
    QCoro::waitFor(db->transaction([](QSqlDatabase& connection) {
        seedOrders(connection);
        seedCatalogueAndCustomers(connection);
    }));
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

void BM_DashboardLoad_awaited(benchmark::State& state)
{
    seedOnce();
    DashboardProvider dashboard;
    QCoro::waitFor(dashboard.init());
    for (auto _ : state) {
        QCoro::waitFor(dashboard.loadDashboardData());
        if (dashboard.totalOrders() != kOrders || dashboard.totalCustomers() != kCustomers ||
            dashboard.totalProducts() != kProducts || dashboard.topProducts().size() != 3) {
            state.SkipWithError("the dashboard did not count the seeded rows");
            break;
        }
        benchmark::DoNotOptimize(dashboard.monthlySales());
    }
    state.counters["orders"] = kOrders;
    state.counters["rss_mb"] = residentMegabytes();
}

// The load's statements, one after another on a direct handle to the same file.
void BM_DashboardLoad_direct(benchmark::State& state)
{
    seedOnce();
    sqlite3* handle = nullptr;
    sqlite3_open_v2(AppPaths::appDataFile(DatabaseService::fileName()).toUtf8().constData(), &handle,
                    SQLITE_OPEN_READONLY, nullptr);
    const QDate today = kNow.date();
    const QDate firstOfMonth(today.year(), today.month(), 1);
    const auto midnight = [](const QDate& day) {
        return dates::toIso(QDateTime(day, QTime(0, 0), Qt::LocalTime)).toUtf8();
    };
    const std::vector<std::pair<const char*, std::vector<QByteArray>>> statements = {
        {"SELECT COUNT(*), TOTAL(CAST(ROUND(totalAmount * 100) AS INTEGER)) FROM orders WHERE createdOn >= ? AND "
         "createdOn < ?",
         {midnight(firstOfMonth), midnight(firstOfMonth.addMonths(1))}},
        {"SELECT COUNT(*), TOTAL(CAST(ROUND(totalAmount * 100) AS INTEGER)) FROM orders WHERE createdOn >= ? AND "
         "createdOn < ?",
         {midnight(today), midnight(today.addDays(1))}},
        {"SELECT COUNT(*), TOTAL(CAST(ROUND(totalAmount * 100) AS INTEGER)) FROM orders WHERE createdOn > ?",
         {dates::toIso(kNow.addSecs(-3600)).toUtf8()}},
        {"SELECT productName, price, quantity FROM product_sales ORDER BY quantity DESC, lastSoldOn DESC, "
         "lastOrderId DESC, lastLineIndex LIMIT 3",
         {}},
        {"SELECT id, customerName, orderNumber, paymentMethod, status, totalAmount, isSynced FROM orders ORDER BY "
         "createdOn DESC, id DESC LIMIT 5",
         {}},
        {"SELECT COUNT(*) FROM orders", {}},
        {"SELECT COUNT(*) FROM products", {}},
        {"SELECT COUNT(*) FROM products WHERE quantity <= quantityAlert AND quantity > 0", {}},
        {"SELECT name, quantity, category FROM products WHERE quantity <= quantityAlert AND quantity > 0 ORDER BY id "
         "LIMIT 3",
         {}},
        {"SELECT COUNT(*) FROM customers", {}},
        {"SELECT firstName, lastName, email FROM customers ORDER BY createdOn DESC, id DESC LIMIT 3", {}},
    };
    std::vector<sqlite3_stmt*> prepared;
    for (const auto& [text, values] : statements) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle, text, -1, &statement, nullptr);
        prepared.push_back(statement);
    }
    for (auto _ : state) {
        qint64 rows = 0;
        for (size_t i = 0; i < prepared.size(); ++i) {
            const std::vector<QByteArray>& values = statements[i].second;
            for (size_t v = 0; v < values.size(); ++v)
                sqlite3_bind_text(prepared[i], int(v + 1), values[v].constData(), int(values[v].size()), SQLITE_STATIC);
            while (sqlite3_step(prepared[i]) == SQLITE_ROW)
                rows += sqlite3_column_int64(prepared[i], 0) > 0 ? 1 : 0;
            sqlite3_reset(prepared[i]);
        }
        benchmark::DoNotOptimize(rows);
    }
    for (sqlite3_stmt* statement : prepared)
        sqlite3_finalize(statement);
    sqlite3_close(handle);
}

} // namespace

BENCHMARK(BM_DashboardLoad_awaited)->Name("DashboardLoad650k/awaited")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardLoad_direct)->Name("DashboardLoad650k/direct")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
