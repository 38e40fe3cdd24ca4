#pragma once

#include "core/models/product.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

// Creates products in bulk from a CSV file whose header names the columns. The file is read and
// turned into products off the user-interface thread; the products are stored, unsynchronised, on
// the database worker in transactions of a few thousand rows. Picking the file is the screen's.
class CsvImportService
{
public:
    static CsvImportService& instance();

    // Rows stored per transaction: large enough that committing costs little, small enough that the
    // worker answers other callers between them.
    static constexpr int kRowsPerTransaction = 2000;

    // One record of the file that counts: a product, or a failure line for a record that gives none.
    struct Row
    {
        std::optional<Product> product;
        QString failure;
    };

    // Reads the file at `path` and stores its products. The result map holds "success" (stored),
    // "failed" (not stored), "total" (their sum) and "errors" (one line per failed record, in file
    // order). A failure of the whole file throws PosError "Import failed: " + the cause, with
    // nothing stored; a failure of the database part way keeps the rows stored before it.
    QCoro::Task<QVariantMap> importFromCsv(QString path);

    // The file's records in file order; throws std::runtime_error "CSV parsing error: " + the reason.
    // Runs on any thread.
    static QList<Row> parseCsvFile(const QString& path);
    // Stores the products of `rows`, each in its own savepoint; the result map as above.
    QCoro::Task<QVariantMap> importProductsToDB(QList<Row> rows);

private:
    CsvImportService() = default;

    static QList<Row> parseText(QStringView text);
    // `defaultSkus` counts the default SKUs handed out so far, so records read within the same
    // millisecond still get SKUs of their own.
    static Product parseProductRow(const QHash<QString, int>& keys, const QStringList& record,
                                   QHash<QString, int>& defaultSkus);
    static int parseInt(const QString& text, int fallback);
    static double parseDouble(const QString& text);
};
