// The product catalogue's holder on the shop-scale database (100,000 products). A keystroke in the
// products screen's search refilters the loaded list in memory; its twin is one LIKE query over the
// same columns on a bare sqlite3 handle, which a screen searching in SQL would run per keystroke.
// The whole load (read through the database worker plus the search keys) is reported on its own.
#include "bench_support.h"
#include "shop_seed.h"

#include "core/providers/barcode_provider.h"
#include "core/providers/product_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/user_provider.h"
#include "core/services/local_product_service.h"

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

namespace {

const bench::ShopScale kScale;

// Typed one letter at a time, as a cashier would; each step is one keystroke.
const QStringList kKeystrokes = {"p", "pr", "pro", "prod", "produc", "product 9", "product 99", "category 1", "sku0"};

// The holder with what it needs, over a copy of the shop database, loaded once.
struct Catalogue
{
    Catalogue()
    {
        bench::useShopDatabase(kScale);
        QCoro::waitFor(LocalProductService::instance().init());
        QCoro::waitFor(products.loadProducts());
    }

    SettingsProvider settings;
    UserProvider users;
    BarcodeProvider barcodes{settings, users};
    ProductProvider products{settings, barcodes, users};
};

void BM_FilterKeystroke_awaited(benchmark::State& state)
{
    Catalogue catalogue;
    if (catalogue.products.products().size() != kScale.products)
        state.SkipWithError("the holder did not load every seeded product");
    qsizetype i = 0;
    for (auto _ : state) {
        catalogue.products.setSearchQuery(kKeystrokes.at(i++ % kKeystrokes.size()));
        benchmark::DoNotOptimize(catalogue.products.filteredCount());
    }
}

void BM_FilterKeystroke_direct(benchmark::State& state)
{
    bench::likeKeystrokes(state, bench::ensureShopDatabase(kScale),
                          "SELECT id FROM products WHERE lower(name) LIKE ?1 OR lower(sku) LIKE ?1 "
                          "OR lower(category) LIKE ?1",
                          kKeystrokes);
}

void BM_LoadProducts(benchmark::State& state)
{
    Catalogue catalogue;
    for (auto _ : state) {
        QCoro::waitFor(catalogue.products.loadProducts());
        if (catalogue.products.products().size() != kScale.products)
            state.SkipWithError("the holder did not load every seeded product");
    }
    state.SetItemsProcessed(state.iterations() * kScale.products);
}

} // namespace

BENCHMARK(BM_FilterKeystroke_awaited)
    ->Name("Catalogue100k/FilterKeystroke/awaited")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterKeystroke_direct)
    ->Name("Catalogue100k/FilterKeystroke/direct")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProducts)->Name("Catalogue100k/LoadProducts")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
