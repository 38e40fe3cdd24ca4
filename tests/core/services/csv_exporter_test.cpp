/*
 * Tests the CSV export of products through the files it leaves on disk. The fixture pins the
 * clock, because the export names its file after the current second, and the tests then compare
 * folder listings and raw bytes with a golden file or with literal text. Several tests first
 * remove the downloads folder or block its path, to see where the export goes and what it creates.
 */
#include "core/services/csv_exporter.h"

#include "core/platform/app_paths.h"
#include "core/platform/clock.h"
#include "support/manual_clock.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

Product product(const QString& sku, const QString& name, const QString& category, const QString& brand,
                double salePrice, double purchasePrice, int quantity, std::optional<QString> description)
{
    Product p;
    p.sku = sku;
    p.name = name;
    p.category = category;
    p.brand = brand;
    p.salePrice = salePrice;
    p.purchasePrice = purchasePrice;
    p.quantity = quantity;
    p.description = std::move(description);
    // Never written: the export has exactly eight columns.
    p.margin = 7;
    p.unit = "box";
    p.quantityAlert = 2;
    p.serverId = 99;
    return p;
}

// Quoting, numbers without quotes, a missing description, text kept byte for byte, and texts that
// a spreadsheet would run as formulas.
QList<Product> goldenProducts()
{
    return {
        product("T-1", "Tea, green", "Drinks", "Leaf", 20, 12.5, 3, std::nullopt),
        product("007", "The \"best\" coffee", "Drinks", "Bean", 1250.5, 1000, 0, "Roasted\nslowly"),
        product("M-1", "Čaj ☕", "Hot drinks", "Ümit", 99.5, 80, 12, "line\r\nend"),
        product("=HYPERLINK(\"x\")", "+1", "-2", "@Brand", 0, 0, -4, "\rx"),
    };
}

// Reads without text mode, so line ends are compared as they stand on disk. A file that cannot be
// opened gives a marker, which tells it apart from an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class CsvExporterTest : public ::testing::Test
{
protected:
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }

    // The name follows the clock down to the second; its 400 ms do not show.
    static QString exportName() { return QStringLiteral("products_2025-03-07 14-05-09.csv"); }

    ManualClock clock{QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9, 400))};
};

TEST_F(CsvExporterTest, WritesTheGoldenFileIntoTheDownloadsFolderItCreates)
{
    const QString downloads = AppPaths::downloadsDir();
    ASSERT_FALSE(downloads.isEmpty());
    QDir(downloads).removeRecursively();

    ASSERT_TRUE(CSVExporter::exportProductsToCSV(goldenProducts()));
    // The listing must hold exactly this one file, so a second file left beside the export would
    // fail the test.
    EXPECT_EQ(QDir(downloads).entryList(QDir::Files), QStringList{exportName()});
    EXPECT_EQ(readFile(QDir(downloads).filePath(exportName())),
              readFile(QStringLiteral(VARNEK_TEST_DATA_DIR "/products_export.csv")));
}

TEST_F(CsvExporterTest, AnExportInTheSameSecondReplacesTheFirst)
{
    ASSERT_TRUE(CSVExporter::exportProductsToCSV(goldenProducts()));
    // From 400 ms to 900 ms the clock stays within second 09, so the second export gets the same
    // name.
    clock.advanceMs(500);
    ASSERT_TRUE(CSVExporter::exportProductsToCSV({product("B", "Bread", "Food", "Baker", 2, 1, 1, "fresh")}));
    const QDir downloads(AppPaths::downloadsDir());
    EXPECT_EQ(downloads.entryList(QDir::Files), QStringList{exportName()});
    // The file holds just the second export, so it was replaced and not appended to. Whole prices
    // gain a decimal (2 becomes 2.0), while the quantity stays 1.
    EXPECT_EQ(readFile(downloads.filePath(exportName())),
              "SKU,Product Name,Category,Brand,Sale Price,Purchase Price,Quantity,Description\n"
              "B,Bread,Food,Baker,2.0,1.0,1,fresh\n");
}

TEST_F(CsvExporterTest, GoesToTheDocumentsFolderWhenTheDownloadsFolderCannotBeMade)
{
    const QString downloads = AppPaths::downloadsDir();
    QDir(downloads).removeRecursively();
    // Opening a file does not create missing folders, so the parent has to exist before the
    // blocker can be made.
    QDir().mkpath(QFileInfo(downloads).path());
    QFile blocker(downloads); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ASSERT_TRUE(CSVExporter::exportProductsToCSV(goldenProducts()));
    EXPECT_TRUE(QFile::exists(QDir(AppPaths::documentsDir()).filePath(exportName())));
}

TEST_F(CsvExporterTest, AnEmptyListWritesNothing)
{
    const QString downloads = AppPaths::downloadsDir();
    // Removed first, so that its absence afterwards shows that an empty export creates no folder
    // either.
    QDir(downloads).removeRecursively();
    EXPECT_FALSE(CSVExporter::exportProductsToCSV({}));
    EXPECT_FALSE(QDir(downloads).exists());
}

} // namespace
