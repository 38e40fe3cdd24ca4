// The reports at shop scale: 650,000 orders of three lines over three years, 100,000 products and
// 20,000 customers (the shared shop seed). Opening computes every report for a one-year range in
// one job on the database worker; a keystroke and a sort only narrow and reorder the kept rows.
// The bare twin runs the same aggregations as plain statements on a direct sqlite3 handle. After
// the runs the process's peak resident memory is reported ("peak_rss_mb").
#include "bench_support.h"
#include "shop_seed.h"

#include "core/platform/app_paths.h"
#include "core/providers/reports_provider.h"
#include "core/services/database/database_service.h"

#include <QFile>

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

namespace {

const bench::ShopScale kShop;

void seedOnce()
{
    static bool seeded = false;
    if (seeded)
        return;
    seeded = true;
    bench::useShopDatabase(kShop);
}

QDate firstDay()
{
    return kShop.lastDay.addYears(-1).addDays(1);
}

// A provider with the year computed, shared by the keystroke and sort runs.
ReportsProvider& openedYear()
{
    static ReportsProvider* provider = [] {
        seedOnce();
        auto* opened = new ReportsProvider;
        QCoro::waitFor(opened->setDateRange(QDateTime(firstDay(), QTime(0, 0)), QDateTime(kShop.lastDay, QTime(0, 0))));
        return opened;
    }();
    return *provider;
}

void BM_ReportsOpenYear_awaited(benchmark::State& state)
{
    seedOnce();
    ReportsProvider reports;
    for (auto _ : state) {
        QCoro::waitFor(reports.setDateRange(QDateTime(firstDay(), QTime(0, 0)), QDateTime(kShop.lastDay, QTime(0, 0))));
        if (reports.invoiceTotalCount() == 0 || reports.inventoryTotalProducts() != kShop.products) {
            state.SkipWithError("the reports did not read the seeded rows");
            break;
        }
        benchmark::DoNotOptimize(reports.salesTotalAmount());
    }
    state.counters["invoices"] = double(reports.invoiceTotalCount());
    state.counters["peak_rss_mb"] = bench::memoryMegabytes("VmHWM");
}

// One search keystroke: every kept report narrowed again.
void BM_ReportsKeystroke(benchmark::State& state)
{
    ReportsProvider& reports = openedYear();
    int i = 0;
    for (auto _ : state) {
        reports.setSearch((++i % 2) ? QStringLiteral("pro") : QStringLiteral("prod"));
        benchmark::DoNotOptimize(reports.invoiceTable().size());
    }
    reports.setSearch(QString());
    state.counters["invoices"] = double(reports.invoiceTable().computedCount());
    state.counters["peak_rss_mb"] = bench::memoryMegabytes("VmHWM");
}

// One tap on a column header: every kept report sorted again by the text column.
void BM_ReportsSort(benchmark::State& state)
{
    ReportsProvider& reports = openedYear();
    for (auto _ : state) {
        reports.setSort(QStringLiteral("name"));
        benchmark::DoNotOptimize(reports.salesTable().size());
    }
    state.counters["peak_rss_mb"] = bench::memoryMegabytes("VmHWM");
}

// The same aggregations as bare statements: the year's orders, its lines by product name, every
// product.
void BM_ReportsOpenYear_direct(benchmark::State& state)
{
    seedOnce();
    sqlite3* handle = nullptr;
    sqlite3_open_v2(AppPaths::appDataFile(DatabaseService::fileName()).toUtf8().constData(), &handle,
                    SQLITE_OPEN_READONLY, nullptr);
    const QByteArray from = (firstDay().toString(Qt::ISODate) + QStringLiteral("T00:00:00.000")).toUtf8();
    const QByteArray to = (kShop.lastDay.addDays(1).toString(Qt::ISODate) + QStringLiteral("T00:00:00.000")).toUtf8();
    const char* statements[] = {
        "SELECT orderNumber, customerId, customerName, totalAmount, paymentMethod, status, createdOn FROM orders "
        "WHERE createdOn >= ?1 AND createdOn < ?2 ORDER BY createdOn DESC, id DESC",
        "SELECT l.productName, SUM(l.quantity), SUM(CAST(ROUND(l.total * 100) AS INTEGER)) FROM orders o JOIN "
        "order_lines l ON l.orderId = o.id WHERE o.createdOn >= ?1 AND o.createdOn < ?2 GROUP BY l.productName",
        "SELECT sku, name, category, brand, quantity, salePrice, quantityAlert, purchasePrice FROM products ORDER BY "
        "id",
    };
    for (auto _ : state) {
        qint64 rows = 0;
        for (const char* text : statements) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(handle, text, -1, &statement, nullptr);
            if (sqlite3_bind_parameter_count(statement) == 2) {
                sqlite3_bind_text(statement, 1, from.constData(), int(from.size()), SQLITE_STATIC);
                sqlite3_bind_text(statement, 2, to.constData(), int(to.size()), SQLITE_STATIC);
            }
            while (sqlite3_step(statement) == SQLITE_ROW)
                ++rows;
            sqlite3_finalize(statement);
        }
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(handle);
}

} // namespace

BENCHMARK(BM_ReportsOpenYear_awaited)->Name("ReportsOpenYear/awaited")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportsOpenYear_direct)->Name("ReportsOpenYear/direct")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportsKeystroke)->Name("ReportsKeystroke")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportsSort)->Name("ReportsSort")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
