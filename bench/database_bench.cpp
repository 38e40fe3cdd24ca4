// The cost of running every statement on the database worker and awaiting it, measured against the
// same statements run directly on a sqlite3 handle in this process, both on the shop-scale
// database (100,000 products, 650,000 orders). Beside them, a takeover on that database: the
// clearing of every row, and the first report read on the emptied file.
#include "bench_support.h"
#include "shop_seed.h"

#include "core/platform/app_paths.h"
#include "core/providers/reports_provider.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_product_service.h"

#include <QEventLoop>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <sqlite3.h>
#include <sys/resource.h>

#include <memory>

namespace {

const bench::ShopScale kScale;

const char* kInsert = "INSERT INTO categories (name, status, createdOn) VALUES (?, 1, '2026-01-01T10:00:00.000')";
// A seeded product, read whole as the point of sale reads one.
const char* kRead = "SELECT * FROM products WHERE id = ?";
constexpr qint64 kReadId = 54321;
// Every row a benchmark writes has a name with this prefix, so a reset removes only those.
const char* kReset = "DELETE FROM categories WHERE name LIKE 'bench-%'";

// The shop file as this run's application database; both sides write to this copy, one after
// the other, each removing its own rows first.
DbHandle openService()
{
    static bool ready = false;
    if (!ready) {
        bench::useShopDatabase(kScale);
        ready = true;
    }
    return QCoro::waitFor(DatabaseService::instance().database());
}

void resetCategories(const DbHandle& db)
{
    QCoro::waitFor(db->run([](QSqlDatabase& c) { sql::exec(c, QString::fromLatin1(kReset)); }));
}

sqlite3* openDirect()
{
    openService();
    sqlite3* handle = nullptr;
    sqlite3_open(AppPaths::appDataFile(DatabaseService::fileName()).toUtf8().constData(), &handle);
    sqlite3_busy_timeout(handle, 5000);
    sqlite3_exec(handle, kReset, nullptr, nullptr, nullptr);
    return handle;
}

void BM_InsertOne_awaited(benchmark::State& state)
{
    DbHandle db = openService();
    resetCategories(db);
    qint64 n = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("bench-c%1").arg(++n);
        benchmark::DoNotOptimize(QCoro::waitFor(db->run([name](QSqlDatabase& c) {
            return sql::exec(c, QString::fromLatin1(kInsert), {name}).lastInsertId().toLongLong();
        })));
    }
}

void BM_InsertOne_direct(benchmark::State& state)
{
    sqlite3* handle = openDirect();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, kInsert, -1, &statement, nullptr);
    qint64 n = 0;
    for (auto _ : state) {
        const QByteArray name = QStringLiteral("bench-c%1").arg(++n).toUtf8();
        sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(sqlite3_last_insert_rowid(handle));
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

void BM_ReadOne_awaited(benchmark::State& state)
{
    DbHandle db = openService();
    for (auto _ : state) {
        benchmark::DoNotOptimize(QCoro::waitFor(
            db->run([](QSqlDatabase& c) { return sql::select(c, QString::fromLatin1(kRead), {kReadId}).size(); })));
    }
}

// The same row read as the application reads one product: the product store's typed read on its
// kept statement.
void BM_ReadOneProduct_awaited(benchmark::State& state)
{
    openService();
    LocalProductService& store = LocalProductService::instance();
    QCoro::waitFor(store.init());
    for (auto _ : state) {
        const std::optional<Product> product = QCoro::waitFor(store.getProductById(kReadId));
        if (!product)
            state.SkipWithError("the seeded product is missing");
        benchmark::DoNotOptimize(product->salePrice);
    }
}

void BM_ReadOne_direct(benchmark::State& state)
{
    sqlite3* handle = openDirect();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, kRead, -1, &statement, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int64(statement, 1, kReadId);
        int columns = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
            ++columns;
        }
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(columns);
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

// Processor time of the whole process (every thread) so far, in milliseconds.
double processCpuMs()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The processor time the process spends while it sits idle for half a second right after an
// awaited read: the worker's and the caller's short waits for each other end by themselves, so
// this stays near zero (`idle_cpu_ms` per half second).
void BM_IdleAfterRead(benchmark::State& state)
{
    DbHandle db = openService();
    double idleMs = 0;
    for (auto _ : state) {
        QCoro::waitFor(db->run([](QSqlDatabase& c) { return sql::select(c, QString::fromLatin1(kRead), {kReadId}); }));
        const double before = processCpuMs();
        QEventLoop loop;
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
        idleMs += processCpuMs() - before;
    }
    state.counters["idle_cpu_ms"] = idleMs / double(state.iterations());
}

constexpr int kBatch = 10000;

void BM_Batch10k_awaited(benchmark::State& state)
{
    DbHandle db = openService();
    QList<QVariantMap> rows;
    for (int i = 0; i < kBatch; ++i)
        rows.append({{QStringLiteral("name"), QStringLiteral("bench-batch%1").arg(i)},
                     {QStringLiteral("status"), 1},
                     {QStringLiteral("createdOn"), QStringLiteral("2026-01-01T10:00:00.000")},
                     {QStringLiteral("isSynced"), 1}});
    for (auto _ : state) {
        state.PauseTiming();
        resetCategories(db);
        state.ResumeTiming();
        QCoro::waitFor(db->transaction([rows](QSqlDatabase& c) {
            sql::insertAll(c, QStringLiteral("categories"), rows, sql::Conflict::Replace);
        }));
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_Batch10k_direct(benchmark::State& state)
{
    sqlite3* handle = openDirect();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle,
                       "INSERT OR REPLACE INTO categories (createdOn, isSynced, name, status) VALUES (?, 1, ?, 1)", -1,
                       &statement, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(handle, kReset, nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kBatch; ++i) {
            const QByteArray name = QStringLiteral("bench-batch%1").arg(i).toUtf8();
            sqlite3_bind_text(statement, 1, "2026-01-01T10:00:00.000", -1, SQLITE_STATIC);
            sqlite3_bind_text(statement, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

// A fresh copy of the shop file as the application's database, opened: what each takeover run
// starts from, prepared outside the timed part.
void freshShop()
{
    bench::useShopDatabase(kScale);
    QCoro::waitFor(DatabaseService::instance().database());
}

// Another account takes over the machine: every row of the shop file is cleared in one
// transaction (650,000 orders among them).
void BM_TakeoverClear(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        freshShop();
        state.ResumeTiming();
        QCoro::waitFor(DatabaseService::instance().clearAllData());
    }
}

// The first report read after the takeover's clear: the daily sales of the seed's last year
// opened on the emptied file, with whatever the clear left for the read to sum again.
void BM_TakeoverFirstReport(benchmark::State& state)
{
    std::unique_ptr<ReportsProvider> reports;
    for (auto _ : state) {
        state.PauseTiming();
        reports.reset();
        freshShop();
        QCoro::waitFor(DatabaseService::instance().clearAllData());
        reports = std::make_unique<ReportsProvider>();
        state.ResumeTiming();
        reports->setActiveReport(ReportType::dailySales);
        QCoro::waitFor(reports->setDateRange(QDateTime(kScale.lastDay.addYears(-1).addDays(1), QTime(0, 0)),
                                             QDateTime(kScale.lastDay, QTime(0, 0))));
        if (!reports->isCurrent(ReportType::dailySales) || reports->error()) {
            state.SkipWithError("the report was not read");
            break;
        }
        if (reports->dailySalesTable().computedCount() != 0) {
            state.SkipWithError("the report of the emptied file is not empty");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_InsertOne_awaited)->Name("InsertOne/awaited")->UseRealTime();
BENCHMARK(BM_InsertOne_direct)->Name("InsertOne/direct")->UseRealTime();
BENCHMARK(BM_ReadOne_awaited)->Name("ReadOne/awaited")->UseRealTime();
BENCHMARK(BM_ReadOne_direct)->Name("ReadOne/direct")->UseRealTime();
BENCHMARK(BM_ReadOneProduct_awaited)->Name("ReadOneProduct/awaited")->UseRealTime();
BENCHMARK(BM_ReadOne_direct)->Name("ReadOneProduct/direct")->UseRealTime();
BENCHMARK(BM_IdleAfterRead)->Name("IdleAfterRead")->Iterations(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Batch10k_awaited)->Name("Batch10k/awaited")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Batch10k_direct)->Name("Batch10k/direct")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoverClear)->Name("TakeoverClear")->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoverFirstReport)
    ->Name("TakeoverFirstReport")
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
