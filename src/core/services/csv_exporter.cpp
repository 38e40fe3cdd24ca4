/*
 * Builds the whole CSV text in memory, then writes it in one go under a name taken from the clock.
 * The column titles and the product fields are two sequences matched by position alone, so a
 * column added, removed or moved in one needs the same change in the other.
 */
#include "core/services/csv_exporter.h"

#include "core/csv/csv_writer.h"
#include "core/logging.h"
#include "core/platform/app_paths.h"
#include "core/platform/clock.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

bool CSVExporter::exportProductsToCSV(const QList<Product>& products)
{
    if (products.isEmpty())
        return false;
    const QByteArray bytes = productsText(products).toUtf8();
    const QString folder = getDownloadsDirectory();
    if (folder.isEmpty())
        return false;
    // The time is written with hyphens because some file systems refuse colons in names.
    const QString fileName =
        QStringLiteral("products_%1.csv").arg(Clock::current().now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
    const QString path = QDir(folder).filePath(fileName);
    // Written whole beside the target and renamed over it, so a failed write never leaves half a file.
    QSaveFile file(path);
    // The tests run in order: a failed open or a short write skips commit(), and without it
    // QSaveFile leaves the target as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcStore).noquote() << QStringLiteral("CSV export failed: ") + file.errorString();
        return false;
    }
    return QFileInfo::exists(path);
}

QString CSVExporter::productsText(const QList<Product>& products)
{
    CsvWriter writer;
    for (const char* title :
         {"SKU", "Product Name", "Category", "Brand", "Sale Price", "Purchase Price", "Quantity", "Description"})
        writer.addText(QString::fromLatin1(title));
    writer.endRecord();
    for (const Product& product : products) {
        writer.addText(product.sku);
        writer.addText(product.name);
        writer.addText(product.category);
        writer.addText(product.brand);
        writer.addNumber(product.salePrice);
        writer.addNumber(product.purchasePrice);
        writer.addInteger(product.quantity);
        // A missing description still writes an empty field, so the record keeps its eight
        // columns.
        writer.addText(product.description.value_or(QString()));
        writer.endRecord();
    }
    return writer.text();
}

QString CSVExporter::getDownloadsDirectory()
{
    return AppPaths::savedFilesDir();
}
