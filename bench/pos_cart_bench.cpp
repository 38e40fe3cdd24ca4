// The point of sale's title search over a large catalogue: 100,000 products written through the
// product store and loaded by the point-of-sale holder, then searched as a cashier types.
#include "bench_support.h"

#include "models/product.h"
#include "providers/pos_provider.h"
#include "services/database/database_service.h"
#include "services/database/sql.h"
#include "services/local_product_service.h"

#include <qcoro/qcorotask.h>

namespace {

constexpr int kProducts = 100'000;

const QStringList kWords = {QStringLiteral("Green"),   QStringLiteral("Tea"),  QStringLiteral("Biscuit"),
                            QStringLiteral("Cola"),    QStringLiteral("Rice"), QStringLiteral("Soap"),
                            QStringLiteral("Shampoo"), QStringLiteral("Milk"), QStringLiteral("Bread"),
                            QStringLiteral("Sugar"),   QStringLiteral("Oil"),  QStringLiteral("Flour")};

Product productAt(int i, const QDateTime& created)
{
    Product product;
    product.name = QStringLiteral("%1 %2 %3g")
                       .arg(kWords.at(i % kWords.size()), kWords.at((i / 7) % kWords.size()))
                       .arg(50 + i % 950);
    product.sku = QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'));
    product.category = QStringLiteral("Category %1").arg(i % 40);
    product.brand = QStringLiteral("Brand %1").arg(i % 25);
    product.purchasePrice = 50 + i % 100;
    product.salePrice = 80 + i % 100;
    product.unit = QStringLiteral("pc");
    product.quantity = 1 + i % 60;
    product.createdBy = QStringLiteral("owner");
    product.quantityAlert = 5;
    product.createdOn = created.addSecs(i);
    return product;
}

// Written once per run as the product store's rows (the store's own bulk insert writes one row per
// commit, too slow for this size), then loaded through the store by the holder.
PosProvider& loadedHolder()
{
    static PosProvider* holder = [] {
        LocalProductService& store = LocalProductService::instance();
        QCoro::waitFor(store.init());
        QList<QVariantMap> rows;
        rows.reserve(kProducts);
        const QDateTime created(QDate(2026, 1, 1), QTime(10, 0));
        for (int i = 0; i < kProducts; ++i) {
            QVariantMap row = productAt(i, created).toMap();
            row.remove(QStringLiteral("id"));
            rows.append(row);
        }
        const DbHandle db = QCoro::waitFor(DatabaseService::instance().database());
        QCoro::waitFor(db->transaction(
            [rows](QSqlDatabase& connection) { sql::insertAll(connection, QStringLiteral("products"), rows); }));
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
    if (pos.allProducts().size() != kProducts)
        state.SkipWithError("the holder does not hold every seeded product");
    const QString texts[] = {QStringLiteral("tea 4"), QStringLiteral("sku-0999")};
    int i = 0;
    for (auto _ : state) {
        pos.searchProducts(texts[i++ % 2]);
        benchmark::DoNotOptimize(pos.filteredCount());
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}

// A word typed letter by letter, then cleared: the mean keystroke as a cashier types.
void BM_TitleSearchTypedWord(benchmark::State& state)
{
    PosProvider& pos = loadedHolder();
    const QString word = QStringLiteral("shampoo 7");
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
