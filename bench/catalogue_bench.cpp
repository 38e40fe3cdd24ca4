// The product catalogue's holder at the size of a large shop: 100,000 products. A keystroke in the
// products screen's search refilters the loaded list in memory; its twin is one LIKE query over the
// same columns on a bare sqlite3 handle, which a screen searching in SQL would run per keystroke.
// The whole load (read through the database worker plus the search keys) is reported on its own.
#include "bench_support.h"

#include "models/product.h"
#include "platform/app_paths.h"
#include "providers/barcode_provider.h"
#include "providers/product_provider.h"
#include "providers/settings_provider.h"
#include "providers/user_provider.h"
#include "services/database/database_service.h"
#include "services/database/sql.h"
#include "services/local_product_service.h"

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

namespace {

constexpr int kProducts = 100000;

// Typed one letter at a time, as a cashier would; each step is one keystroke.
const QStringList kKeystrokes = {"p", "pr", "pro", "prod", "produc", "product 9", "product 99", "category 1", "sku-0"};

void seedProducts()
{
    QList<QVariantMap> rows;
    rows.reserve(kProducts);
    const QDateTime created(QDate(2026, 1, 1), QTime(10, 0));
    for (int i = 0; i < kProducts; ++i) {
        Product product;
        product.name = QStringLiteral("Product %1").arg(i);
        product.sku = QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'));
        product.category = QStringLiteral("Category %1").arg(i % 40);
        product.brand = QStringLiteral("Brand %1").arg(i % 25);
        product.purchasePrice = 50 + i % 100;
        product.salePrice = 80 + i % 100;
        product.unit = QStringLiteral("pc");
        product.quantity = i % 60;
        product.createdBy = QStringLiteral("owner");
        product.quantityAlert = 5;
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

// The holder with what it needs, loaded once.
struct Catalogue
{
    Catalogue()
    {
        seedProducts();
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
    if (catalogue.products.products().size() != kProducts)
        state.SkipWithError("the holder did not load every seeded product");
    qsizetype i = 0;
    for (auto _ : state) {
        catalogue.products.setSearchQuery(kKeystrokes.at(i++ % kKeystrokes.size()));
        benchmark::DoNotOptimize(catalogue.products.filteredCount());
    }
}

void BM_FilterKeystroke_direct(benchmark::State& state)
{
    seedProducts();
    sqlite3* handle = nullptr;
    sqlite3_open_v2(AppPaths::appDataFile(DatabaseService::fileName()).toUtf8().constData(), &handle,
                    SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle,
                       "SELECT id FROM products WHERE lower(name) LIKE ?1 OR lower(sku) LIKE ?1 "
                       "OR lower(category) LIKE ?1",
                       -1, &statement, nullptr);
    qsizetype i = 0;
    for (auto _ : state) {
        const QByteArray pattern = '%' + kKeystrokes.at(i++ % kKeystrokes.size()).toUtf8() + '%';
        sqlite3_bind_text(statement, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
        qint64 found = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            ++found;
        benchmark::DoNotOptimize(found);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

void BM_LoadProducts(benchmark::State& state)
{
    Catalogue catalogue;
    for (auto _ : state) {
        QCoro::waitFor(catalogue.products.loadProducts());
        if (catalogue.products.products().size() != kProducts)
            state.SkipWithError("the holder did not load every seeded product");
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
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
