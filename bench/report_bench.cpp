// The reports at shop scale: 650,000 orders of three lines over three years, 100,000 products and
// 20,000 customers (the shared shop seed). Opening a report names it and applies a one-year range:
// that report alone is computed on the database worker, from the orders' day sums and the lists.
// A keystroke and a sort narrow and reorder the kept invoice rows (the biggest report, about
// 216,000 rows a year). The builder's Generate names the report, loads it and packs it. Each
// report's bare twin runs the statements of the same aggregation on a direct sqlite3 handle. Each
// run reports the process's peak resident memory ("peak_rss_mb").
#include "bench_support.h"
#include "shop_seed.h"

#include "core/platform/app_paths.h"
#include "core/providers/reports_provider.h"
#include "core/services/database/database_service.h"

#include <QCoreApplication>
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

QCoro::Task<void> openYear(ReportsProvider& reports)
{
    return reports.setDateRange(QDateTime(firstDay(), QTime(0, 0)), QDateTime(kShop.lastDay, QTime(0, 0)));
}

// The invoice report opened on the year, shared by the keystroke and sort runs.
ReportsProvider& openedInvoices()
{
    static ReportsProvider* provider = [] {
        seedOnce();
        auto* opened = new ReportsProvider;
        opened->setActiveReport(ReportType::invoice);
        QCoro::waitFor(openYear(*opened));
        return opened;
    }();
    return *provider;
}

qsizetype rowsOf(const ReportsProvider& reports, ReportType type)
{
    switch (type) {
    case ReportType::sales:
        return reports.salesTable().computedCount();
    case ReportType::inventory:
        return reports.inventoryTable().computedCount();
    case ReportType::purchase:
        return reports.purchaseTable().computedCount();
    case ReportType::invoice:
        return reports.invoiceTable().computedCount();
    case ReportType::supplier:
        return reports.supplierTable().computedCount();
    case ReportType::profitLoss:
        return reports.profitLossTable().computedCount();
    case ReportType::customers:
        return reports.customersTable().computedCount();
    case ReportType::dailySales:
        return reports.dailySalesTable().computedCount();
    }
    return 0;
}

// A report screen opening: the report named, the year applied and awaited.
void BM_ReportOpenYear(benchmark::State& state)
{
    seedOnce();
    const ReportType type = reportType::all().at(state.range(0));
    ReportsProvider reports;
    for (auto _ : state) {
        reports.setActiveReport(type);
        QCoro::waitFor(openYear(reports));
        if (!reports.isCurrent(type) || reports.error()) {
            state.SkipWithError("the report was not computed");
            break;
        }
    }
    state.SetLabel(reportType::label(type).toStdString());
    state.counters["rows"] = double(rowsOf(reports, type));
    state.counters["peak_rss_mb"] = bench::memoryMegabytes("VmHWM");
}

// The builder's Generate: the chosen report named, loaded and packed (its export rows written on a
// worker thread) as the builder shows it.
void BM_ReportGenerate(benchmark::State& state)
{
    seedOnce();
    const ReportType type = reportType::all().at(state.range(0));
    ReportsProvider reports;
    QCoro::waitFor(openYear(reports));
    for (auto _ : state) {
        reports.setActiveReport(type);
        QCoro::waitFor(reports.loadAll());
        const ReportBundle bundle = QCoro::waitFor(reports.packReport(type));
        benchmark::DoNotOptimize(bundle.rows.size());
    }
    state.SetLabel(reportType::label(type).toStdString());
    state.counters["peak_rss_mb"] = bench::memoryMegabytes("VmHWM");
}

// One search keystroke on the invoices, alternating a longer and a shorter text: the longer one
// narrows the kept view, the shorter one walks every row again.
void BM_ReportsKeystroke(benchmark::State& state)
{
    ReportsProvider& reports = openedInvoices();
    int i = 0;
    for (auto _ : state) {
        reports.setSearch((++i % 2) ? QStringLiteral("ord0001") : QStringLiteral("ord00012"));
        benchmark::DoNotOptimize(reports.invoiceTable().size());
    }
    reports.setSearch(QString());
    state.counters["invoices"] = double(reports.invoiceTable().computedCount());
    state.counters["peak_rss_mb"] = bench::memoryMegabytes("VmHWM");
}

// One tap on a column header of the invoices: sorted by the order number, the direction flipping.
void BM_ReportsSort(benchmark::State& state)
{
    ReportsProvider& reports = openedInvoices();
    for (auto _ : state) {
        reports.setSort(QStringLiteral("invoiceNo"));
        benchmark::DoNotOptimize(reports.invoiceTable().size());
    }
    state.counters["peak_rss_mb"] = bench::memoryMegabytes("VmHWM");
}

// One tap on the header of another column of the invoices, alternating the customer and the
// amount, whose keys are not kept: "tap" times the call alone (what the window waits for),
// "applied" also the wait until the sorted view is shown.
void BM_ReportsSortNewColumn(benchmark::State& state)
{
    ReportsProvider& reports = openedInvoices();
    const bool untilApplied = state.range(0) == 1;
    const auto awaitApplied = [&reports] {
        while (reports.isSorting())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    };
    int i = 0;
    for (auto _ : state) {
        reports.setSort((++i % 2) ? QStringLiteral("customer") : QStringLiteral("amount"));
        if (untilApplied) {
            awaitApplied();
        } else {
            state.PauseTiming();
            awaitApplied();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(reports.invoiceTable().size());
    }
    state.SetLabel(untilApplied ? "applied" : "tap");
    state.counters["peak_rss_mb"] = bench::memoryMegabytes("VmHWM");
}

// The statements each report's reading runs, as bare statements; ?1 and ?2 are the year's first
// and last day (yyyymmdd), ?3 and ?4 the texts of its first day and the day after it.
QList<const char*> bareStatements(ReportType type)
{
    const char* products = "SELECT name, sku, brand, category, quantity, purchasePrice FROM products ORDER BY id";
    const char* lines = "SELECT nameId, qty, cents, plainQty, costCents, lastKey FROM report_day_lines WHERE day "
                        "BETWEEN ?1 AND ?2 ORDER BY day DESC";
    const char* names = "SELECT id, name FROM report_names";
    const char* days = "SELECT SUM(orders), SUM(cents) FROM report_days WHERE day BETWEEN ?1 AND ?2";
    const char* customerKeys = "SELECT DISTINCT customerKey FROM report_day_customers WHERE day BETWEEN ?1 AND ?2";
    const char* purchases = "SELECT reference, supplierId, supplierName, purchaseDate, status, totalAmount, "
                            "paidAmount, dueAmount FROM purchases ORDER BY createdOn DESC, id DESC";
    switch (type) {
    case ReportType::sales:
        return {products, lines, names, days, customerKeys};
    case ReportType::profitLoss:
        return {products, lines, names, days, customerKeys, purchases};
    case ReportType::inventory:
        return {"SELECT sku, name, category, brand, quantity, salePrice, quantityAlert FROM products ORDER BY id"};
    case ReportType::invoice:
        return {"SELECT id, orderNumber, customerName, totalAmount, paymentMethod, status, createdOn FROM orders "
                "WHERE createdOn >= ?3 AND createdOn < ?4 ORDER BY createdOn DESC, id DESC"};
    case ReportType::dailySales:
        return {"SELECT day, orders, cents, cashCents, cardCents, lastOn FROM report_days WHERE day BETWEEN ?1 AND "
                "?2"};
    case ReportType::customers:
        return {"SELECT customerName, SUM(orders), SUM(cents), MAX(lastOn) FROM report_day_customers WHERE day "
                "BETWEEN ?1 AND ?2 AND customerName <> '' GROUP BY customerName",
                "SELECT firstName, lastName, phone, city FROM customers ORDER BY createdOn DESC, id DESC"};
    case ReportType::purchase:
        return {purchases};
    case ReportType::supplier:
        return {purchases, "SELECT id, serverId, firstName, lastName, phone, email, city FROM suppliers ORDER BY "
                           "createdOn DESC, id DESC"};
    }
    return {};
}

qint64 dayNumber(const QDate& day)
{
    return qint64(day.year()) * 10000 + day.month() * 100 + day.day();
}

void BM_ReportOpenYearDirect(benchmark::State& state)
{
    seedOnce();
    const ReportType type = reportType::all().at(state.range(0));
    // The provider's first open brought the day sums up to date; the bare statements read them as
    // they are.
    {
        ReportsProvider reports;
        reports.setActiveReport(type);
        QCoro::waitFor(openYear(reports));
    }
    DatabaseService::instance().closeNow();
    sqlite3* handle = nullptr;
    sqlite3_open_v2(AppPaths::appDataFile(DatabaseService::fileName()).toUtf8().constData(), &handle,
                    SQLITE_OPEN_READONLY, nullptr);
    const QByteArray from = firstDay().toString(Qt::ISODate).toUtf8();
    const QByteArray to = kShop.lastDay.addDays(1).toString(Qt::ISODate).toUtf8();
    for (auto _ : state) {
        qint64 rows = 0;
        for (const char* text : bareStatements(type)) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(handle, text, -1, &statement, nullptr);
            const int parameters = sqlite3_bind_parameter_count(statement);
            if (parameters >= 2) {
                sqlite3_bind_int64(statement, 1, dayNumber(firstDay()));
                sqlite3_bind_int64(statement, 2, dayNumber(kShop.lastDay));
            }
            if (parameters == 4) {
                sqlite3_bind_text(statement, 3, from.constData(), int(from.size()), SQLITE_STATIC);
                sqlite3_bind_text(statement, 4, to.constData(), int(to.size()), SQLITE_STATIC);
            }
            while (sqlite3_step(statement) == SQLITE_ROW) {
                // Every column read, as the reading does.
                for (int column = 0; column < sqlite3_column_count(statement); ++column)
                    benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
                ++rows;
            }
            sqlite3_finalize(statement);
        }
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(handle);
    state.SetLabel(reportType::label(type).toStdString());
}

} // namespace

BENCHMARK(BM_ReportOpenYear)
    ->Name("ReportOpenYear/awaited")
    ->DenseRange(0, 7)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportOpenYearDirect)
    ->Name("ReportOpenYear/direct")
    ->DenseRange(0, 7)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportGenerate)->Name("ReportGenerate")->DenseRange(0, 7)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportsKeystroke)->Name("ReportsKeystroke")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportsSort)->Name("ReportsSort")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportsSortNewColumn)
    ->Name("ReportsSortNewColumn")
    ->DenseRange(0, 1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
