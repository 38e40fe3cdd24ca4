// The point of sale's scan lookup over the 100,000 barcode records of the shared shop seed (one per
// product): an exact match on the value's index, joined to the product that must still exist.
// Awaited through the database worker, and the same statement on a bare sqlite3 handle.
#include "bench_support.h"
#include "shop_seed.h"

#include "core/platform/app_paths.h"
#include "core/services/database/database_service.h"
#include "core/services/local_barcode_service.h"

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

namespace {

const bench::ShopScale kShop;
const int kRecords = kShop.products;

// The seed's label value of product `id`.
QString codeOf(int id)
{
    return QStringLiteral("20%1").arg(id, 10, 10, QLatin1Char('0'));
}

void seedOnce()
{
    static bool seeded = false;
    if (seeded)
        return;
    seeded = true;
    bench::useShopDatabase(kShop);
}

// Scans walk the catalogue in a stride, so each lookup reads other pages.
int scanned(qint64 iteration)
{
    return int((iteration * 7919) % kRecords) + 1;
}

void BM_BarcodeLookup_awaited(benchmark::State& state)
{
    seedOnce();
    LocalBarcodeService& service = LocalBarcodeService::instance();
    qint64 iteration = 0;
    for (auto _ : state) {
        const int product = scanned(++iteration);
        const std::optional<qint64> found = QCoro::waitFor(service.findProductIdByBarcode(codeOf(product)));
        if (found != product) {
            state.SkipWithError("the lookup did not find the scanned product");
            break;
        }
    }
    state.counters["records"] = kRecords;
}

void BM_BarcodeLookup_direct(benchmark::State& state)
{
    seedOnce();
    sqlite3* handle = nullptr;
    sqlite3_open_v2(AppPaths::appDataFile(DatabaseService::fileName()).toUtf8().constData(), &handle,
                    SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle,
                       "SELECT b.productId FROM generated_barcodes AS b JOIN products AS p ON p.id = b.productId "
                       "WHERE b.barcodeValue = ? ORDER BY b.id LIMIT 1",
                       -1, &statement, nullptr);
    qint64 iteration = 0;
    for (auto _ : state) {
        const int product = scanned(++iteration);
        const QByteArray code = codeOf(product).toUtf8();
        sqlite3_bind_text(statement, 1, code.constData(), int(code.size()), SQLITE_STATIC);
        if (sqlite3_step(statement) != SQLITE_ROW || sqlite3_column_int64(statement, 0) != product) {
            state.SkipWithError("the direct statement did not find the scanned product");
            break;
        }
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

} // namespace

BENCHMARK(BM_BarcodeLookup_awaited)->Name("BarcodeLookup100k/awaited")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarcodeLookup_direct)->Name("BarcodeLookup100k/direct")->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
