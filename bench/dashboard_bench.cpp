// The home dashboard's load at shop scale: 650,000 orders of three lines over three years, 100,000
// products and 20,000 customers (the shared shop seed). The load is a handful of aggregates over
// the indexes and the derived sales tables in one job on the database worker; its twin runs the
// same statements on a bare sqlite3 handle. After the load the process's resident memory is
// reported ("rss_mb"): it must not grow with the sales history.
#include "bench_support.h"
#include "shop_seed.h"

#include "core/models/date_text.h"
#include "core/platform/app_paths.h"
#include "core/providers/dashboard_provider.h"
#include "core/services/database/database_service.h"

#include <QFile>

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

#include <vector>

namespace {

const bench::ShopScale kShop;

void seedOnce()
{
    // The library can enter a benchmark function several times and both functions call this, so
    // the flag limits the seeding to once per process.
    static bool seeded = false;
    if (seeded)
        return;
    seeded = true;
    bench::useShopDatabase(kShop);
}

void BM_DashboardLoad_awaited(benchmark::State& state)
{
    seedOnce();
    DashboardProvider dashboard;
    QCoro::waitFor(dashboard.init());
    for (auto _ : state) {
        QCoro::waitFor(dashboard.loadDashboardData());
        // Comparing the totals with the seed keeps a load of wrong or missing data from being
        // reported as a fast one. Three top products match the limit in the direct statement.
        if (dashboard.totalOrders() != kShop.orders || dashboard.totalCustomers() != kShop.customers ||
            dashboard.totalProducts() != kShop.products || dashboard.topProducts().size() != 3) {
            state.SkipWithError("the dashboard did not count the seeded rows");
            break;
        }
        benchmark::DoNotOptimize(dashboard.monthlySales());
    }
    state.counters["orders"] = kShop.orders;
    // Read while the dashboard is still alive, so the figure includes what it holds after loading.
    state.counters["rss_mb"] = bench::memoryMegabytes("VmRSS");
}

// The load's statements, one after another on a direct handle to the same file.
void BM_DashboardLoad_direct(benchmark::State& state)
{
    seedOnce();
    sqlite3* handle = nullptr;
    sqlite3_open_v2(AppPaths::appDataFile(DatabaseService::fileName()).toUtf8().constData(), &handle,
                    SQLITE_OPEN_READONLY, nullptr);
    // Taken once, so each iteration queries the same time windows.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    const QDate firstOfMonth(today.year(), today.month(), 1);
    // Formats the start of a local day with the application's own date conversion, since the
    // bounds are compared with createdOn as text.
    const auto midnight = [](const QDate& day) {
        return dates::toIso(QDateTime(day, QTime(0, 0), Qt::LocalTime)).toUtf8();
    };
    // Pairs each statement with its parameters in order. The day and month windows include their
    // start and exclude their end: on 17 March the month runs from 1 March up to, not including, 1
    // April. Amounts are rounded to whole hundredths before summing, so 12.34 counts as 1234 and
    // binary fractions do not pile up. TOTAL gives 0 where SUM would give null for no rows.
    const std::vector<std::pair<const char*, std::vector<QByteArray>>> statements = {
        {"SELECT COUNT(*), TOTAL(CAST(ROUND(totalAmount * 100) AS INTEGER)) FROM orders WHERE createdOn >= ? AND "
         "createdOn < ?",
         {midnight(firstOfMonth), midnight(firstOfMonth.addMonths(1))}},
        {"SELECT COUNT(*), TOTAL(CAST(ROUND(totalAmount * 100) AS INTEGER)) FROM orders WHERE createdOn >= ? AND "
         "createdOn < ?",
         {midnight(today), midnight(today.addDays(1))}},
        {"SELECT COUNT(*), TOTAL(CAST(ROUND(totalAmount * 100) AS INTEGER)) FROM orders WHERE createdOn > ?",
         {dates::toIso(now.addSecs(-3600)).toUtf8()}},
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
    // Filled in the order of the table above, so one index serves both. Preparing happens once and
    // is not timed.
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
            // SQLITE_STATIC avoids a copy and requires the bytes to stay in place; the constant
            // table lives until after the statements are finalized.
            for (size_t v = 0; v < values.size(); ++v)
                sqlite3_bind_text(prepared[i], int(v + 1), values[v].constData(), int(values[v].size()), SQLITE_STATIC);
            // Steps through the whole result, as a real reader would. The tally is not a row
            // count: text such as a product name that starts with a letter converts to 0 and adds
            // nothing. It only keeps the reads from being optimized away.
            while (sqlite3_step(prepared[i]) == SQLITE_ROW)
                rows += sqlite3_column_int64(prepared[i], 0) > 0 ? 1 : 0;
            sqlite3_reset(prepared[i]);
        }
        benchmark::DoNotOptimize(rows);
    }
    // Finalized before closing, because sqlite3_close fails while statements remain.
    for (sqlite3_stmt* statement : prepared)
        sqlite3_finalize(statement);
    sqlite3_close(handle);
}

} // namespace

// Wall-clock time includes the wait for the database worker, which the CPU time of this thread
// would miss.
BENCHMARK(BM_DashboardLoad_awaited)->Name("DashboardLoad650k/awaited")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardLoad_direct)->Name("DashboardLoad650k/direct")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
