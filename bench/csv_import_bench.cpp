// The product CSV import of a large file: 50,000 records with every column, read, converted and
// stored through CsvImportService, beside the bare inserts of the same rows in one transaction on
// a sqlite3 handle (no reading, no conversion, no savepoints).
#include "bench_support.h"

#include "core/models/product.h"
#include "core/platform/app_paths.h"
#include "core/services/csv_import_service.h"
#include "core/services/database/database_service.h"
#include "core/services/database/schema.h"
#include "core/services/database/sql.h"

#include <QDir>
#include <QFile>

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

namespace {

constexpr int kRows = 50000;

Product productOf(int i)
{
    Product product;
    product.name = QStringLiteral("Product %1, size %2").arg(i).arg(i % 7);
    product.sku = QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'));
    product.category = QStringLiteral("Category %1").arg(i % 40);
    product.brand = QStringLiteral("Brand %1").arg(i % 25);
    product.purchasePrice = 50 + i % 100;
    product.salePrice = 80.5 + i % 100;
    product.unit = QStringLiteral("pc");
    product.quantity = i % 60;
    product.createdBy = QStringLiteral("owner");
    product.description = QStringLiteral("A \"quoted\" description\nover two lines");
    product.quantityAlert = 5;
    product.createdOn = QDateTime(QDate(2026, 1, 1), QTime(10, 0)).addSecs(i);
    return product;
}

QString writeImportFile()
{
    const QString path = QDir(AppPaths::appDataDir()).filePath(QStringLiteral("products.csv"));
    // The column order has to match the placeholders in the record below. Margin is left empty
    // there, and the creation time has no column.
    QByteArray text = "name,sku,category,brand,purchasePrice,salePrice,margin,unit,quantity,createdBy,description,"
                      "discountValue,quantityAlert,productType,status\n";
    for (int i = 0; i < kRows; ++i) {
        const Product p = productOf(i);
        // The first call fills %1 to %4 in one pass; each later one fills the lowest number still
        // open, so their order matters. Doubled quotes stand for one quote in CSV, and the
        // description must be kept equal to the one in productOf. As it spans two lines, the
        // 50,000 records and the header take 100,001 lines.
        text += QStringLiteral("\"%1\",%2,%3,%4,%5,%6,,%7,%8,%9,\"A \"\"quoted\"\" description\nover two lines\",0,5,"
                               "product,1\n")
                    .arg(p.name, p.sku, p.category, p.brand)
                    .arg(p.purchasePrice)
                    .arg(p.salePrice)
                    .arg(p.unit)
                    .arg(p.quantity)
                    .arg(p.createdBy)
                    .toUtf8();
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    return path;
}

void emptyProducts()
{
    const DbHandle db = QCoro::waitFor(DatabaseService::instance().database());
    QCoro::waitFor(db->run([](QSqlDatabase& c) { sql::exec(c, QStringLiteral("DELETE FROM products")); }));
}

void BM_Import_awaited(benchmark::State& state)
{
    const QString path = writeImportFile();
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass imports the same file, so the rows of the previous one are removed first, off
        // the clock.
        emptyProducts();
        state.ResumeTiming();
        const QVariantMap result = QCoro::waitFor(CsvImportService::instance().importFromCsv(path));
        // A result without a success entry converts to 0 and is reported as a failure too.
        if (result.value(QStringLiteral("success")).toInt() != kRows)
            state.SkipWithError("not every record was stored");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same products table in a file of its own, written through one prepared statement.
void BM_Import_direct(benchmark::State& state)
{
    const QString file = QDir(AppPaths::appDataDir()).filePath(QStringLiteral("direct.db"));
    sqlite3* handle = nullptr;
    sqlite3_open(file.toUtf8().constData(), &handle);
    sqlite3_exec(handle, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    // The table is created from the application's own schema definition, so its columns and
    // constraints follow that definition.
    for (const schema::Table& table : schema::shopTables()) {
        if (table.name == QLatin1String("products"))
            sqlite3_exec(handle, schema::createStatement(table, true).toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    // The keys of a default product supply the column list. A QVariantMap keeps its keys sorted,
    // so the order is stable.
    const QStringList columns = sql::withoutId(Product().toMap(), 0).keys();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray statement =
        QStringLiteral("INSERT INTO products (%1) VALUES (%2)").arg(columns.join(u", "), marks.join(u", ")).toUtf8();
    // Converted before the loop, which keeps the building of products and maps out of the measured
    // time.
    QList<QVariantList> rows;
    for (int i = 0; i < kRows; ++i) {
        const QVariantMap map = sql::withoutId(productOf(i).toMap(), 0);
        QVariantList values;
        // Values are looked up by column name to line up with the placeholders; a key missing from
        // the map gives an invalid variant, which is bound as null below.
        for (const QString& column : columns)
            values << map.value(column);
        rows << values;
    }

    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(handle, "DELETE FROM products", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        // One transaction covers all the rows, so the run pays for one commit rather than 50,000.
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(handle, statement.constData(), -1, &insert, nullptr);
        for (const QVariantList& values : rows) {
            for (int c = 0; c < values.size(); ++c) {
                const QVariant& value = values.at(c);
                // Null is tested first because a null variant can still carry a type. Parameters
                // count from 1, hence the shift by one; whatever is neither null nor a number
                // listed here goes in as text.
                if (value.isNull()) {
                    sqlite3_bind_null(insert, c + 1);
                } else if (value.typeId() == QMetaType::Double) {
                    sqlite3_bind_double(insert, c + 1, value.toDouble());
                } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
                    sqlite3_bind_int64(insert, c + 1, value.toLongLong());
                } else {
                    const QByteArray text = value.toString().toUtf8();
                    sqlite3_bind_text(insert, c + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(insert) != SQLITE_DONE)
                state.SkipWithError("a direct insert failed");
            // Without the reset the statement would not accept the next row's bindings.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(handle);
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

// The count is fixed at three instead of being tuned by the library, so a run stores 150,000 rows.
// Both twins need the same count, since it becomes part of the reported name.
BENCHMARK(BM_Import_awaited)->Name("CsvImport50k/awaited")->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Import_direct)->Name("CsvImport50k/direct")->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
