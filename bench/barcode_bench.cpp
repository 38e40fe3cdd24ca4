// The point of sale's scan lookup over 100,000 barcode records of 100,000 products: an exact match
// on the value's index, joined to the product that must still exist. Awaited through the database
// worker, and the same statement on a bare sqlite3 handle.
//
// The catalogue is seeded here, in one transaction.
#include "bench_support.h"

#include "platform/app_paths.h"
#include "services/database/database_service.h"
#include "services/database/sql.h"
#include "services/local_barcode_service.h"

#include <QSqlQuery>

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

namespace {

constexpr int kRecords = 100000;

QString codeOf(int i)
{
    return QStringLiteral("89%1").arg(qint64(i) * 7 + 1000000, 11, 10, QLatin1Char('0'));
}

void seedOnce()
{
    static bool seeded = false;
    if (seeded)
        return;
    seeded = true;
    DbHandle db = QCoro::waitFor(DatabaseService::instance().database());
    QCoro::waitFor(db->transaction([](QSqlDatabase& connection) {
        QSqlQuery product(connection);
        product.prepare(QStringLiteral(
            "INSERT INTO products (id, name, sku, category, brand, purchasePrice, salePrice, unit, quantity, "
            "createdBy, quantityAlert, productType, status, createdOn) VALUES (?, ?, ?, 'Grocery', 'Brand', 8, 10, "
            "'pc', 40, 'owner', 5, 'product', 1, '2026-01-01T10:00:00.000')"));
        QSqlQuery barcode(connection);
        barcode.prepare(QStringLiteral(
            "INSERT INTO generated_barcodes (productId, productName, sku, barcodeValue, barcodeFormat, price, "
            "companyName, sequenceNumber, quantity, paperSize, generatedAt) VALUES (?, ?, ?, ?, 'Code128', 10, "
            "'Store', ?, 1, 'A4', '2026-01-01T10:00:00.000')"));
        for (int i = 1; i <= kRecords; ++i) {
            product.bindValue(0, i);
            product.bindValue(1, QStringLiteral("Product %1").arg(i));
            product.bindValue(2, QStringLiteral("SKU%1").arg(i));
            barcode.bindValue(0, i);
            barcode.bindValue(1, QStringLiteral("Product %1").arg(i));
            barcode.bindValue(2, QStringLiteral("SKU%1").arg(i));
            barcode.bindValue(3, codeOf(i));
            barcode.bindValue(4, i);
            if (!product.exec() || !barcode.exec())
                throw sql::SqlError("seeding the barcodes failed");
        }
    }));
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
