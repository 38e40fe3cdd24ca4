// The shift summary on the shop-scale database (650,000 orders of five cashiers over three
// years): one cashier's eight-hour shift on the last day, read through the orders' index on user
// and time.
#include "bench_support.h"
#include "shop_seed.h"

#include "core/models/date_text.h"
#include "core/platform/app_paths.h"
#include "core/services/database/database_service.h"
#include "core/services/local_shift_service.h"

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

namespace {

const bench::ShopScale kScale;
constexpr qint64 kShiftUser = 1;

const QDateTime kWindowStart(kScale.lastDay, QTime(8, 0));
const QDateTime kWindowEnd(kScale.lastDay, QTime(16, 0));

const char* kSummary = "SELECT COUNT(*), TOTAL(totalAmount), TOTAL(CASE WHEN paymentMethod = ? THEN totalAmount END) "
                       "FROM orders WHERE userId = ? AND createdOn >= ? AND createdOn <= ?";

sqlite3_stmt* prepareSummary(sqlite3* handle)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, kSummary, -1, &statement, nullptr);
    static const QByteArray start = dates::toIso(kWindowStart).toUtf8();
    static const QByteArray end = dates::toIso(kWindowEnd).toUtf8();
    sqlite3_bind_text(statement, 1, "Cash", -1, SQLITE_STATIC);
    sqlite3_bind_int64(statement, 2, kShiftUser);
    sqlite3_bind_text(statement, 3, start.constData(), int(start.size()), SQLITE_STATIC);
    sqlite3_bind_text(statement, 4, end.constData(), int(end.size()), SQLITE_STATIC);
    return statement;
}

sqlite3* openDirect()
{
    sqlite3* handle = nullptr;
    sqlite3_open_v2(AppPaths::appDataFile(DatabaseService::fileName()).toUtf8().constData(), &handle,
                    SQLITE_OPEN_READONLY, nullptr);
    return handle;
}

// The shop file as this run's application database, once; the number of the shift's orders, as
// the bare statement counts them, is what the summary must report.
qint64 kExpectedInWindow = -1;

void seedOnce()
{
    if (kExpectedInWindow >= 0)
        return;
    bench::useShopDatabase(kScale);
    QCoro::waitFor(LocalShiftService::instance().init());
    sqlite3* handle = openDirect();
    sqlite3_stmt* statement = prepareSummary(handle);
    kExpectedInWindow = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

void BM_ShiftSummary_awaited(benchmark::State& state)
{
    seedOnce();
    LocalShiftService& service = LocalShiftService::instance();
    for (auto _ : state) {
        const QVariantMap summary = QCoro::waitFor(service.getShiftSummary(kWindowStart, kShiftUser, kWindowEnd));
        if (summary.value(QStringLiteral("totalOrders")).toLongLong() != kExpectedInWindow) {
            state.SkipWithError("the summary did not count the window's orders");
            break;
        }
        benchmark::DoNotOptimize(summary);
    }
    state.counters["orders"] = kScale.orders;
    state.counters["inShift"] = double(kExpectedInWindow);
}

// The same statement on a second, direct handle to the same file: the floor the worker adds to.
void BM_ShiftSummary_direct(benchmark::State& state)
{
    seedOnce();
    sqlite3* handle = openDirect();
    sqlite3_stmt* statement = prepareSummary(handle);
    for (auto _ : state) {
        if (sqlite3_step(statement) != SQLITE_ROW || sqlite3_column_int64(statement, 0) != kExpectedInWindow) {
            state.SkipWithError("the direct statement did not count the window's orders");
            break;
        }
        benchmark::DoNotOptimize(sqlite3_column_double(statement, 1));
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

} // namespace

BENCHMARK(BM_ShiftSummary_awaited)->Name("ShiftSummary/awaited")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftSummary_direct)->Name("ShiftSummary/direct")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
