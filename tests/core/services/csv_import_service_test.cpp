/*
 * Tests the CSV import from raw file bytes to stored products. The fixture writes the bytes to a
 * file, runs the import and awaits it; the tests then check the result map or the failure message,
 * and read the product table back. A file that cannot be parsed fails as a whole, while a single
 * bad record is counted and reported beside the stored ones. Triggers placed in the database
 * provoke refusals inside the store, and a round trip through the CSV exporter checks that field
 * texts survive.
 */
#include "core/services/csv_import_service.h"

#include "core/csv/csv_reader.h"
#include "fuzz/csv_import_fuzzing.h"
#include "core/platform/clock.h"
#include "support/manual_clock.h"
#include "core/services/csv_exporter.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_product_service.h"
#include "support/await.h"
#include "support/pos_failure.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QDateTime kReadAt(QDate(2026, 4, 2), QTime(9, 30, 15, 125));

// Uses one file name by default, so each call overwrites the file of the call before; that import
// must have finished by then. The file is closed when the function returns, before the import
// opens it. Without text mode the bytes, including CR LF, arrive unchanged.
QString writeFile(const QByteArray& bytes, const QString& name = QStringLiteral("import.csv"))
{
    const QString path = QDir(TestEnvironment::homeDir()).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

// The total is the sum of both counts, so blank rows, which are neither stored nor failed, do not
// appear in it.
QVariantMap resultMap(int success, int failed, const QStringList& errors)
{
    return {{"success", success}, {"failed", failed}, {"total", success + failed}, {"errors", errors}};
}

void runSql(const QString& statement)
{
    const DbHandle db = await(DatabaseService::instance().database());
    // The statement is captured by value, so the job on the connection holds its own copy.
    await(db->run([statement](QSqlDatabase& connection) { sql::exec(connection, statement); }));
}

class CsvImportServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        await(products.init());
    }
    void TearDown() override { Clock::install(nullptr); }

    // Waits for the import to end, so a test can read the table right after it.
    QVariantMap import(const QByteArray& bytes) { return await(service.importFromCsv(writeFile(bytes))); }
    QString failure(const QByteArray& bytes) { return failureOf(service.importFromCsv(writeFile(bytes))); }
    QList<Product> stored() { return await(products.getAllProducts()); }
    // Keeps the order in which getAllProducts returns the rows; the tests expect it to be the
    // order of import.
    QStringList storedSkus()
    {
        QStringList skus;
        for (const Product& product : stored())
            skus << product.sku;
        return skus;
    }

    ManualClock clock{kReadAt};
    // Both services are singletons, so the fixture holds references and creates nothing of its own
    // except the clock.
    CsvImportService& service = CsvImportService::instance();
    LocalProductService& products = LocalProductService::instance();
};

// One file and its outcome. Either result or failure is filled in, and an empty failure means that
// the import is expected to return a result.
struct FileCase
{
    const char* name;
    QByteArray file;
    QVariantMap result; // empty when the whole file fails
    QString failure;    // the whole file's failure
    QStringList skus;   // what the table holds afterwards
};

// GoogleTest finds this function through the type's namespace and prints the short name instead of
// the raw bytes of the case.
void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class CsvImportFiles : public CsvImportServiceTest, public ::testing::WithParamInterface<FileCase>
{
};

TEST_P(CsvImportFiles, StoresWhatTheFileGivesAndReportsTheRest)
{
    const FileCase& c = GetParam();
    if (c.failure.isEmpty())
        EXPECT_EQ(import(c.file), c.result);
    else
        EXPECT_EQ(failure(c.file), c.failure);
    // Checked in both branches: a file that fails as a whole must leave the table empty.
    EXPECT_EQ(storedSkus(), c.skus);
}

// A record without a SKU gets "SKU" and the clock's milliseconds since 1970. This constant has to
// stay below kReadAt, as globals of one file are initialized from top to bottom.
const QString kDefaultSku = QStringLiteral("SKU%1").arg(kReadAt.toMSecsSinceEpoch());

// Row numbers in messages count the header as row 1 and include blank rows: in the nameless case
// A-1 is row 2, two blank rows follow, and B-1 and C-1 fail as rows 5 and 6. A row of just commas
// and spaces counts as blank. SKUs are compared with their case, so "t-1" is stored beside "T-1".
// Generated SKUs that collide get -2, -3 and so on. The last argument turns the case name into the
// test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, CsvImportFiles,
    ::testing::Values(
        FileCase{
            "ExportedFileHasNoNameColumn",
            "SKU,Product Name,Category,Brand,Sale Price,Purchase Price,Quantity,Description\nT-1,Tea,D,L,1.0,1.0,1,\n",
            {},
            "Import failed: CSV parsing error: Missing \"name\" column",
            {}},
        FileCase{
            "OnlyTheHeader", "name,sku\n", {}, "Import failed: CSV parsing error: CSV must contain header + data", {}},
        FileCase{"EmptyFile", "", {}, "Import failed: CSV parsing error: CSV must contain header + data", {}},
        FileCase{"HeaderAndBlankLines",
                 "name,sku\n\n , \n\n",
                 {},
                 "Import failed: CSV parsing error: No valid products found",
                 {}},
        FileCase{"UnterminatedQuote",
                 "name,sku\nTea,T-1\n\"Coffee,C-1\nMilk,M-1\n",
                 {},
                 "Import failed: CSV parsing error: Unterminated quoted field in row 3",
                 {}},
        FileCase{"NotUtf8",
                 "name,sku\nCaf\xE9,C-1\n",
                 {},
                 "Import failed: CSV parsing error: The file is not UTF-8 text",
                 {}},
        FileCase{"DuplicateSku",
                 "name,sku\nTea,T-1\nGreen tea,T-1\nCoffee,t-1\n",
                 resultMap(2, 1, {"SKU T-1 already exists"}),
                 {},
                 {"T-1", "t-1"}},
        FileCase{"NamelessRowsFailBlankRowsAreSkipped",
                 "sku,name,brand\nA-1,Tea\n\n,,\nB-1,,Leaf\nC-1\nD-1,Milk\n",
                 resultMap(2, 2, {"Row 5: missing name", "Row 6: missing name"}),
                 {},
                 {"A-1", "D-1"}},
        FileCase{"BomCrLfAndSpacedHeader",
                 "\xEF\xBB\xBF Name ,SKU\r\nTea,T-1\r\nMilk,M-1\r\n",
                 resultMap(2, 0, {}),
                 {},
                 {"T-1", "M-1"}},
        FileCase{"FirstOfTwoNameColumnsCounts",
                 "name,NAME,sku\nTea,,T-1\n,Milk,M-1\n",
                 resultMap(1, 1, {"Row 3: missing name"}),
                 {},
                 {"T-1"}},
        FileCase{"DefaultSkusOfOneMillisecondAreMadeUnique",
                 "name\nTea\nMilk\nBread\n",
                 resultMap(3, 0, {}),
                 {},
                 {kDefaultSku, kDefaultSku + "-2", kDefaultSku + "-3"}},
        FileCase{"QuotedFieldsKeepCommasQuotesAndLineBreaks",
                 "name,sku\n\"Tea, \"\"green\"\"\",\"T\n1\"\n",
                 resultMap(1, 0, {}),
                 {},
                 {"T\n1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CsvImportServiceTest, AMissingFileIsAParsingError)
{
    const QString message = failureOf(service.importFromCsv(QDir(TestEnvironment::homeDir()).filePath("none.csv")));
    // Just the start of the message is compared; whatever follows the file name is left open.
    EXPECT_TRUE(message.startsWith("Import failed: CSV parsing error: Cannot read none.csv")) << message.toStdString();
}

TEST_F(CsvImportServiceTest, ASkuAlreadyStoredFailsItsRecord)
{
    import("name,sku\nTea,T-1\n");
    // Here the SKU collides with a row from an earlier import, not with one in the same file, and
    // the message is the same. The record after the failed one is still stored.
    EXPECT_EQ(import("name,sku\nTea again,T-1\nMilk,M-1\n"), resultMap(1, 1, {"SKU T-1 already exists"}));
    EXPECT_EQ(storedSkus(), (QStringList{"T-1", "M-1"}));
}

TEST_F(CsvImportServiceTest, ConvertsOnlyTheNumericColumnsAndFillsDefaults)
{
    import("NAME,sku,Sale Price,purchaseprice,saleprice,margin,quantity,status,quantityalert,discountvalue,description,"
           "unit,category,brand,createdby,producttype\n"
           "Tea,00123,50,\"1,250.50\",1500,abc,12.5,active,007,2.50,,,,,,\n"
           "Milk,\"00124\",,80,100,,00012,0,12.0,,\"  two\nlines  \",kg,Dairy,Cow,ann,service\n"
           "  Bread  ,1.50,,nan,inf,,-3,,x,,,,,,,\n");
    const QList<Product> rows = stored();
    // Stops the test on a wrong count, because the lines below index rows 0 to 2 directly.
    ASSERT_EQ(rows.size(), 3);

    // What every imported product holds unless its record says otherwise.
    const auto imported = [&](int index, const QString& name, const QString& sku) {
        Product product;
        // The database assigns the id, so it is copied from the stored row; the other fields are
        // compared with expected values.
        product.id = rows[index].id;
        product.name = name;
        product.sku = sku;
        product.category = "General";
        product.brand = "Generic";
        product.unit = "Pc";
        product.createdBy = "admin";
        // A blank description is stored as an empty text, which differs from an optional without a
        // value.
        product.description = QString("");
        product.discountValue = 0;
        // The creation time is the clock's, which never moves in this test.
        product.createdOn = kReadAt;
        return product;
    };

    Product tea = imported(0, "Tea", "00123");
    // The thousands separator in the quoted "1,250.50" is accepted.
    tea.purchasePrice = 1250.5;
    tea.salePrice = 1500; // "Sale Price" is not the "saleprice" column
    tea.margin = 0;       // "abc"
    tea.quantity = 0;     // 12.5 is not a whole number
    tea.status = 1;       // "active"
    tea.quantityAlert = 7;
    tea.discountValue = 2.5;
    EXPECT_EQ(rows[0], tea);

    Product milk = imported(1, "Milk", "00124");
    milk.purchasePrice = 80;
    milk.salePrice = 100;
    // Sale price 100 minus purchase price 80. The first record shows the contrast: text that is
    // not a number gives 0, not the difference.
    milk.margin = 20; // blank: the price difference
    milk.quantity = 12;
    milk.status = 0;
    milk.quantityAlert = 0; // 12.0 is not a whole number
    milk.description = "two\nlines";
    milk.unit = "kg";
    milk.category = "Dairy";
    milk.brand = "Cow";
    milk.createdBy = "ann";
    milk.productType = "service";
    EXPECT_EQ(rows[1], milk);

    // The name is trimmed of its spaces, while the SKU stays text: "1.50" keeps its final zero, as
    // "00123" keeps its leading ones.
    Product bread = imported(2, "Bread", "1.50");
    bread.margin = 0; // no price is "nan" or "inf"
    bread.quantity = -3;
    EXPECT_EQ(rows[2], bread);
}

TEST_F(CsvImportServiceTest, ExportReadsBackEveryImportedFieldOnlyFormulasGainTheirApostrophe)
{
    // Prices are written the way the export prints them, such as "1000.0" and "20.0", because the
    // comparison below is between texts.
    const QList<QStringList> written = {
        {"00123", "Tea, \"green\"", "Hot\r\ndrinks", "Čaj ☕", "1250.5", "1000.0", "7", "two\nlines"},
        {"=SUM(A1)", "+Tea", "-Drinks", "@Leaf", "0.5", "0.0", "0", "\tindented"},
        {"0007", "Ümit's", "Dairy", "Cow", "20.0", "12.0", "3", ""},
    };
    QByteArray file = "sku,name,category,brand,saleprice,purchaseprice,quantity,description\n";
    for (const QStringList& record : written) {
        QStringList cells;
        // Each value is quoted and its inner quotes are doubled, so commas, quotes and line breaks
        // inside a value stay part of it.
        for (const QString& value : record)
            cells << '"' + QString(value).replace("\"", "\"\"") + '"';
        file += cells.join(',').toUtf8() + "\r\n";
    }
    ASSERT_EQ(import(file), resultMap(3, 0, {}));

    // The exported text goes to the reader and not back into the import, which would refuse it:
    // its header says "Product Name" and has no "name" column.
    const QList<QStringList> read = CsvReader::read(CSVExporter::productsText(stored()));
    ASSERT_EQ(read.size(), 4);
    for (int r = 0; r < written.size(); ++r) {
        // The export's column order: SKU, name, category, brand, sale, purchase, quantity, description.
        QStringList expected = written[r];
        if (r == 1) {
            // SKU, name, category and brand of this record begin with =, +, - and @, and the
            // export puts an apostrophe before such texts.
            for (int c : {0, 1, 2, 3})
                expected[c] = '\'' + expected[c];
            expected[7] = "indented"; // trimmed at import, so no longer formula-like
        }
        // Row 0 of what was read is the header, so record r is found at r + 1.
        EXPECT_EQ(read[r + 1], expected) << r;
    }
}

TEST_F(CsvImportServiceTest, StoresManyRowsAcrossTransactions)
{
    // Two full transactions and part of a third. The numbers below need more than 3000 records, so
    // kRowsPerTransaction must stay above 1250.
    const int count = CsvImportService::kRowsPerTransaction * 2 + 500;
    QByteArray file = "name,sku,quantity\n";
    for (int i = 0; i < count; ++i)
        file += QStringLiteral("Item %1,S-%2,%1\n").arg(i).arg(i % 3000).toUtf8();
    const QVariantMap result = import(file);
    EXPECT_EQ(result.value("success").toInt(), 3000);
    EXPECT_EQ(result.value("failed").toInt(), count - 3000);
    EXPECT_EQ(result.value("errors").toStringList().first(), "SKU S-0 already exists");
    EXPECT_EQ(stored().size(), 3000);
}

TEST_F(CsvImportServiceTest, ARefusedRowLeavesNothingAndTheOthersAreStored)
{
    // A refusal after the row's own side effect: both must go.
    runSql("CREATE TRIGGER refuse AFTER INSERT ON products BEGIN "
           "INSERT INTO categories (name, status, createdOn) VALUES ('made by ' || NEW.sku, 1, 'now'); "
           "SELECT RAISE(ABORT, 'refused by the shop') WHERE NEW.name = 'Refused'; END");
    // ABORT undoes the one INSERT together with what its trigger did and leaves the transaction
    // open, so Milk can still be stored after the refusal. The database's own text reaches the
    // message behind the SKU.
    EXPECT_EQ(import("name,sku\nTea,T-1\nRefused,R-1\nMilk,M-1\n"),
              resultMap(2, 1, {"R-1: Add product failed: refused by the shop"}));
    EXPECT_EQ(storedSkus(), (QStringList{"T-1", "M-1"}));
    const DbHandle db = await(DatabaseService::instance().database());
    const QStringList categories = await(db->run([](QSqlDatabase& connection) {
        QStringList names;
        for (const QVariantMap& row : sql::select(connection, "SELECT name FROM categories ORDER BY id"))
            names << row.value("name").toString();
        return names;
    }));
    // No "made by R-1" is left, so the category that the trigger added for the refused row went
    // with it.
    EXPECT_EQ(categories, (QStringList{"made by T-1", "made by M-1"}));
}

TEST_F(CsvImportServiceTest, AFailureOfTheWholeStoreKeepsTheTransactionsCommittedBeforeIt)
{
    // Rolling the whole transaction back is beyond what a row may do: the import stops there.
    runSql("CREATE TRIGGER boom AFTER INSERT ON products WHEN NEW.name = 'Boom' BEGIN "
           "SELECT RAISE(ROLLBACK, 'disk gone'); END");
    // Ten records more than one transaction holds. Boom is fifth from the end, so it falls into
    // the second transaction with five good records before it.
    const int rows = CsvImportService::kRowsPerTransaction + 10;
    QByteArray file = "name,sku\n";
    for (int i = 0; i < rows; ++i)
        file += (i == rows - 5 ? QStringLiteral("Boom,S-%1\n") : QStringLiteral("Item,S-%1\n")).arg(i).toUtf8();
    const QString message = failure(file);
    EXPECT_TRUE(message.startsWith("Import failed: Database import error: ")) << message.toStdString();
    // The first transaction stays stored although the import reports a failure. The five records
    // before Boom are rolled back with it, and the four after it are not stored.
    EXPECT_EQ(stored().size(), CsvImportService::kRowsPerTransaction);
}

TEST_F(CsvImportServiceTest, RandomAndMutatedFilesKeepTheImportsPromises)
{
    // The answer is a text that is empty when no promise was broken; otherwise it is printed with
    // the failure.
    const QString broken = csvfuzz::run(20260417, 150);
    EXPECT_TRUE(broken.isEmpty()) << broken.toStdString();
}

} // namespace
