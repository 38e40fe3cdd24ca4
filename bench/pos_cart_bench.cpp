// The point of sale's title search over the 100,000 products of the shared shop seed, loaded by the
// point-of-sale holder (its active products), then searched as a cashier types.
#include "bench_support.h"
#include "shop_seed.h"

#include "core/providers/pos_provider.h"

#include <qcoro/qcorotask.h>

namespace {

const bench::ShopScale kShop;

// The shared shop database (its products written through the product store), loaded once by the
// holder as the point-of-sale screen loads it.
PosProvider& loadedHolder()
{
    static PosProvider* holder = [] {
        bench::useShopDatabase(kShop);
        auto* pos = new PosProvider;
        QCoro::waitFor(pos->loadProducts());
        return pos;
    }();
    return *holder;
}

// The worst keystroke: a text that does not extend the previous one, so the whole catalogue is
// searched again. Two texts alternate, neither containing the other.
void BM_TitleSearchKeystroke(benchmark::State& state)
{
    PosProvider& pos = loadedHolder();
    if (pos.allProducts().size() < kShop.products * 9 / 10)
        state.SkipWithError("the holder does not hold the seeded products");
    const QString texts[] = {QStringLiteral("product 04"), QStringLiteral("sku0999")};
    int i = 0;
    for (auto _ : state) {
        pos.searchProducts(texts[i++ % 2]);
        benchmark::DoNotOptimize(pos.filteredCount());
    }
    state.SetItemsProcessed(state.iterations() * pos.allProducts().size());
}

// A word typed letter by letter, then cleared: the mean keystroke as a cashier types.
void BM_TitleSearchTypedWord(benchmark::State& state)
{
    PosProvider& pos = loadedHolder();
    const QString word = QStringLiteral("product 0421");
    for (auto _ : state) {
        for (qsizetype length = 1; length <= word.size(); ++length)
            pos.searchProducts(word.left(length));
        pos.searchProducts(QString());
        benchmark::DoNotOptimize(pos.filteredCount());
    }
    state.counters["keystrokes"] = benchmark::Counter(double(state.iterations() * (word.size() + 1)));
    state.counters["seconds_per_keystroke"] = benchmark::Counter(
        double(state.iterations() * (word.size() + 1)), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_TitleSearchKeystroke)->Name("Pos100k/TitleSearchKeystroke")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleSearchTypedWord)->Name("Pos100k/TitleSearchTypedWord")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
