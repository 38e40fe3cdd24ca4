// The shift summary over a shop-sized orders table: 300,000 orders of ten users, 1,000 of them the
// shift user's inside the shift's window. The table has no index on userId or createdOn, so each
// summary scans it.
#include "bench_support.h"

#include "core/models/date_text.h"
#include "core/platform/app_paths.h"
#include "core/services/database/database_service.h"
#include "core/services/local_shift_service.h"

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

namespace {

constexpr int kOrders = 300000;
constexpr int kUsers = 10;
constexpr qint64 kShiftUser = 1;
constexpr int kWindowFirst = 100000; // the window holds orders kWindowFirst .. kWindowFirst + kWindowOrders - 1
constexpr int kWindowOrders = 10000; // of all users: a tenth of them are the shift user's
constexpr int kExpectedInWindow = 1000;

const QDateTime kBase(QDate(2025, 6, 1), QTime(8, 0));

// One order a minute, the users taking turns.
QDateTime orderTime(int i)
{
    return kBase.addSecs(qint64(i) * 60);
}

const QDateTime kWindowStart = orderTime(kWindowFirst);
const QDateTime kWindowEnd = orderTime(kWindowFirst + kWindowOrders - 1);

// Fills `orders` once for the whole run, in one transaction.
void seedOnce()
{
    static bool seeded = false;
    if (seeded)
        return;
    seeded = true;
    bench::insertOrders(kOrders, [](int i) {
        bench::OrderRow row;
        row.userId = i % kUsers + 1;
        row.total = 100 + (i % 97);
        row.paymentMethod = i % 3 == 0 ? QStringLiteral("Card") : QStringLiteral("Cash");
        row.createdOn = orderTime(i);
        return row;
    });
    QCoro::waitFor(LocalShiftService::instance().init());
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
    state.counters["orders"] = kOrders;
}

// The same statement on a second, direct handle to the same file: the floor the worker adds to.
void BM_ShiftSummary_direct(benchmark::State& state)
{
    seedOnce();
    sqlite3* handle = nullptr;
    sqlite3_open_v2(AppPaths::appDataFile(DatabaseService::fileName()).toUtf8().constData(), &handle,
                    SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle,
                       "SELECT COUNT(*), TOTAL(totalAmount), TOTAL(CASE WHEN paymentMethod = ? THEN totalAmount END) "
                       "FROM orders WHERE userId = ? AND createdOn >= ? AND createdOn <= ?",
                       -1, &statement, nullptr);
    const QByteArray start = dates::toIso(kWindowStart).toUtf8();
    const QByteArray end = dates::toIso(kWindowEnd).toUtf8();
    for (auto _ : state) {
        sqlite3_bind_text(statement, 1, "Cash", -1, SQLITE_STATIC);
        sqlite3_bind_int64(statement, 2, kShiftUser);
        sqlite3_bind_text(statement, 3, start.constData(), int(start.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 4, end.constData(), int(end.size()), SQLITE_STATIC);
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

BENCHMARK(BM_ShiftSummary_awaited)->Name("ShiftSummary300k/awaited")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftSummary_direct)->Name("ShiftSummary300k/direct")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
