// The product store on the shop-scale database (100,000 products), read through LocalProductService
// and awaited, as the catalogue and the point of sale read them, beside the same statements on a
// bare sqlite3 handle.
#include "bench_support.h"
#include "shop_seed.h"

#include "core/models/product.h"
#include "core/services/local_product_service.h"

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

namespace {

// One scale for every run below: it picks the database, bounds the SKU numbers and is the row
// count that both full reads must reach.
const bench::ShopScale kScale;

// Pads the number with zeros to six digits, so 42 gives SKU000042.
QString skuOf(int i)
{
    return QStringLiteral("SKU%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Opened by the first run that needs it; later calls return the same service. The shop database is
// put in place before init() runs.
LocalProductService& openStore()
{
    static bool ready = false;
    if (!ready) {
        bench::useShopDatabase(kScale);
        QCoro::waitFor(LocalProductService::instance().init());
        ready = true;
    }
    return LocalProductService::instance();
}

// A new read-only connection on each call, separate from the service's; the caller closes it.
sqlite3* openDirect()
{
    sqlite3* handle = nullptr;
    sqlite3_open_v2(bench::ensureShopDatabase(kScale).toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    return handle;
}

void BM_SkuLookup_awaited(benchmark::State& state)
{
    LocalProductService& service = openStore();
    int i = 0;
    for (auto _ : state) {
        // Spread over the table; every third SKU is one that no product has.
        const QString sku = i % 3 == 2 ? QStringLiteral("MISSING-%1").arg(i) : skuOf(1 + (i * 7919) % kScale.products);
        benchmark::DoNotOptimize(QCoro::waitFor(service.skuExists(sku)));
        ++i;
    }
}

void BM_SkuLookup_direct(benchmark::State& state)
{
    sqlite3* handle = openDirect();
    sqlite3_stmt* statement = nullptr;
    // Prepared once outside the loop, so parsing and planning the SQL are not timed.
    sqlite3_prepare_v2(handle, "SELECT 1 FROM products WHERE sku = ? LIMIT 1", -1, &statement, nullptr);
    int i = 0;
    for (auto _ : state) {
        // The same keys in the same order as the awaited run, so both time the same mix of hits
        // and misses: i = 0, 1, 2 look up SKU000001, SKU007920 and MISSING-2.
        const QByteArray sku =
            (i % 3 == 2 ? QStringLiteral("MISSING-%1").arg(i) : skuOf(1 + (i * 7919) % kScale.products)).toUtf8();
        // SQLite takes its own copy, because the binding outlives sku, which is destroyed at the
        // end of each pass.
        sqlite3_bind_text(statement, 1, sku.constData(), int(sku.size()), SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(sqlite3_step(statement) == SQLITE_ROW);
        // A stepped statement must be reset before it accepts the next binding.
        sqlite3_reset(statement);
        ++i;
    }
    // Finalized first, as sqlite3_close refuses a connection that still has open statements.
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

void BM_GetAllProducts_awaited(benchmark::State& state)
{
    LocalProductService& service = openStore();
    for (auto _ : state) {
        const QList<Product> products = QCoro::waitFor(service.getAllProducts());
        if (products.size() != kScale.products)
            state.SkipWithError("the table does not hold every seeded product");
        benchmark::DoNotOptimize(products.data());
    }
    state.SetItemsProcessed(state.iterations() * kScale.products);
}

// The bare read: every column of every row stepped and fetched as the type it holds, no record.
void BM_GetAllProducts_direct(benchmark::State& state)
{
    sqlite3* handle = openDirect();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, "SELECT * FROM products", -1, &statement, nullptr);
    for (auto _ : state) {
        int rows = 0;
        // An error ends this loop just as the last row does; the row count check below catches a
        // short read.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // The type is asked before the value is fetched, so no conversion is timed. NULL
                // and blob columns are stepped over without a fetch.
                switch (sqlite3_column_type(statement, i)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(statement, i));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(statement, i));
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
                    break;
                default:
                    break;
                }
            }
            ++rows;
        }
        sqlite3_reset(statement);
        if (rows != kScale.products)
            state.SkipWithError("the table does not hold every seeded product");
    }
    state.SetItemsProcessed(state.iterations() * kScale.products);
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

} // namespace

// Wall time, since work done on another thread while waitFor blocks would be absent from this
// thread's CPU time.
BENCHMARK(BM_SkuLookup_awaited)->Name("Products/SkuLookup/awaited")->UseRealTime();
BENCHMARK(BM_SkuLookup_direct)->Name("Products/SkuLookup/direct")->UseRealTime();
BENCHMARK(BM_GetAllProducts_awaited)->Name("Products/GetAll/awaited")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetAllProducts_direct)->Name("Products/GetAll/direct")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
