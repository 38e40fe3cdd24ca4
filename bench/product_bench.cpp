// The product store at the size of a large shop: 50,000 products, read through LocalProductService
// and awaited, as the catalogue and the point of sale read them.
#include "bench_support.h"

#include "models/product.h"
#include "services/database/database_service.h"
#include "services/database/sql.h"
#include "services/local_product_service.h"

#include <qcoro/qcorotask.h>

namespace {

constexpr int kProducts = 50000;

QString skuOf(int i)
{
    return QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Empties the table and fills it again in one transaction, so every benchmark starts alike.
void seedProducts()
{
    QList<QVariantMap> rows;
    rows.reserve(kProducts);
    const QDateTime created(QDate(2026, 1, 1), QTime(10, 0));
    for (int i = 0; i < kProducts; ++i) {
        Product product;
        product.name = QStringLiteral("Product %1").arg(i);
        product.sku = skuOf(i);
        product.category = QStringLiteral("Category %1").arg(i % 40);
        product.brand = QStringLiteral("Brand %1").arg(i % 25);
        product.purchasePrice = 50 + i % 100;
        product.salePrice = 80 + i % 100;
        product.unit = QStringLiteral("pc");
        product.quantity = i % 60;
        product.createdBy = QStringLiteral("owner");
        product.quantityAlert = 5;
        product.status = i % 10 == 0 ? 0 : 1;
        product.createdOn = created.addSecs(i);
        QVariantMap row = product.toMap();
        row.remove(QStringLiteral("id"));
        rows.append(row);
    }
    const DbHandle db = QCoro::waitFor(DatabaseService::instance().database());
    QCoro::waitFor(db->transaction([rows](QSqlDatabase& connection) {
        sql::exec(connection, QStringLiteral("DELETE FROM products"));
        sql::insertAll(connection, QStringLiteral("products"), rows);
    }));
    QCoro::waitFor(LocalProductService::instance().init());
}

void BM_SkuLookup(benchmark::State& state)
{
    seedProducts();
    LocalProductService& service = LocalProductService::instance();
    int i = 0;
    for (auto _ : state) {
        // Spread over the table; every third SKU is one that no product has.
        const QString sku = i % 3 == 2 ? QStringLiteral("MISSING-%1").arg(i) : skuOf((i * 7919) % kProducts);
        benchmark::DoNotOptimize(QCoro::waitFor(service.skuExists(sku)));
        ++i;
    }
}

void BM_GetAllProducts(benchmark::State& state)
{
    seedProducts();
    LocalProductService& service = LocalProductService::instance();
    for (auto _ : state) {
        const QList<Product> products = QCoro::waitFor(service.getAllProducts());
        if (products.size() != kProducts)
            state.SkipWithError("the table does not hold every seeded product");
        benchmark::DoNotOptimize(products.data());
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}

void BM_GetActiveProducts(benchmark::State& state)
{
    seedProducts();
    LocalProductService& service = LocalProductService::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(service.getActiveProducts()).size());
    state.SetItemsProcessed(state.iterations() * kProducts);
}

} // namespace

BENCHMARK(BM_SkuLookup)->Name("Products50k/SkuLookup")->UseRealTime();
BENCHMARK(BM_GetAllProducts)->Name("Products50k/GetAllProducts")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetActiveProducts)->Name("Products50k/GetActiveProducts")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
