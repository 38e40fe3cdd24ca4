/*
 * Exports reports to real CSV and PDF files, prints them through a fake printer, and reads the
 * results back with tools that share no code with the exporter: libcsv, pdfinfo, pdftotext and
 * pdffonts. The fixture installs a manual clock, so the time stamp in each file name is known
 * beforehand. The tests then remove or block the target folders to follow the path from Downloads
 * to Documents to the app data folder, and start exports in the same second to check that their
 * names differ. PDF tests are skipped where their command line tool is not installed.
 */
#include "core/services/report_exporter_service.h"

#include "core/platform/app_paths.h"
#include "support/await.h"
#include "support/fake_receipt_printer.h"
#include "support/manual_clock.h"
#include "support/pdf_tools.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QRegularExpression>

#include <csv.h>
#include <gtest/gtest.h>

namespace {

// The fixture's clock as it stands in a file name: 14:05:09.700 on 7 March 2026, with the
// milliseconds dropped. Change the two together.
const QString kStamp = QStringLiteral("2026-03-07 14-05-09");

// A file that cannot be opened reads as empty bytes, so callers also check for content that must
// be there.
QByteArray reportExportRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads CSV bytes with libcsv, a parser that shares nothing with ours.
struct ReportExportCsvRecords
{
    QList<QStringList> records;
    // Fields of the record being read; they move to `records` when the record ends.
    QStringList current;
};

// libcsv calls this once for each field. The bytes need not end in a null, so the length decides
// where the text stops.
void reportExportOnField(void* data, size_t length, void* sink)
{
    auto* parsed = static_cast<ReportExportCsvRecords*>(sink);
    parsed->current.append(QString::fromUtf8(static_cast<const char*>(data), qsizetype(length)));
}

// Called at the end of a record. Without the clear, the next record would begin with the fields of
// this one.
void reportExportOnRecord(int, void* sink)
{
    auto* parsed = static_cast<ReportExportCsvRecords*>(sink);
    parsed->records.append(parsed->current);
    parsed->current.clear();
}

// libcsv drops blanks around unquoted fields by default, which would turn " padded " into "padded"
// and hide a difference from the cell as given.
int reportExportNoSpace(unsigned char)
{
    return 0; // every blank is part of its field
}

// Strict mode turns a misplaced quote into an error, and CSV_STRICT_FINI does the same for a quote
// still open at the end. csv_parse returns the number of bytes it took, so a smaller number than
// the input means it stopped at an error. csv_fini must come after it, as it closes a last record
// that has no line end.
QList<QStringList> reportExportParse(const QByteArray& bytes)
{
    csv_parser parser;
    EXPECT_EQ(csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI), 0);
    csv_set_space_func(&parser, &reportExportNoSpace);
    ReportExportCsvRecords parsed;
    EXPECT_EQ(csv_parse(&parser, bytes.constData(), size_t(bytes.size()), &reportExportOnField, &reportExportOnRecord,
                        &parsed),
              size_t(bytes.size()))
        << csv_strerror(csv_error(&parser));
    EXPECT_EQ(csv_fini(&parser, &reportExportOnField, &reportExportOnRecord, &parsed), 0);
    csv_free(&parser);
    return parsed.records;
}

// Counts the word inside longer words as well, so the texts searched for must not be part of one
// another.
int reportExportCount(const QString& text, const QString& word)
{
    return int(text.count(word));
}

class ReportExporterTest : public ::testing::Test
{
protected:
    // The clock is a member of the fixture, so its pointer is taken out again in TearDown, before
    // the member is destroyed.
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }

    // A file standing where `folder` should be, so the folder can be neither made nor written.
    static void block(const QString& folder)
    {
        // The folder has to go first, since a file cannot take the name of an existing folder. Its
        // parent is made next, because opening a file for writing creates no folders. A plain file
        // in the way also stops a run as root, which folder permissions would not.
        QDir(folder).removeRecursively();
        QDir().mkpath(QFileInfo(folder).path());
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    // Builds rows 1 to `count`. Row 40, for example, is KEY00040, the long name twelve times over,
    // 5 (40 % 7) and -40.50. Keys have a fixed width so that none is part of another: unpadded,
    // KEY1 would also be found in KEY10.
    static QList<QStringList> keyedRows(int count)
    {
        QList<QStringList> rows;
        for (int i = 1; i <= count; ++i) {
            // Every 40th row holds a name too long for its column, which wraps.
            const QString name =
                i % 40 == 0 ? QStringLiteral("Long name %1 ").arg(i).repeated(12) : QStringLiteral("Item %1").arg(i);
            rows.append({QStringLiteral("KEY%1").arg(i, 5, 10, QLatin1Char('0')), name, QString::number(i % 7),
                         QStringLiteral("-%1.50").arg(i)});
        }
        return rows;
    }

    // None of these texts occurs in the cells of keyedRows, so counting them on a page finds the
    // header row alone.
    static inline const QStringList kKeyedHeaders{QStringLiteral("Reference Key"), QStringLiteral("Product Name"),
                                                  QStringLiteral("Units Sold"), QStringLiteral("Net Amount")};

    // Starts at 700 ms, which leaves room to move the clock by 200 ms and stay in the same second.
    ManualClock clock{QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9, 700))};
};

// A number column spares a cell only when it looks like a number: "-5" and "+7" stay as they are,
// but "=1+1" and "@2" in the Qty and Amount columns still get the apostrophe. The cells with a
// comma, quote, line feed or carriage return come back whole only if the exporter quotes them,
// because libcsv would otherwise split there or report an error.
TEST_F(ReportExporterTest, CsvReadsBackCellForCellWithOnlyTextCellsNeutralised)
{
    const QStringList headers{QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Amount"),
                              QStringLiteral("Note")};
    // Cells as given, and as a reader finds them: text cells that a spreadsheet would run as a
    // formula carry an apostrophe; cells of number columns (1 and 2) are as given.
    const struct
    {
        QStringList given;
        QStringList read;
    } cases[] = {
        {{"Tea, green", "3", "1,234.50", "plain"}, {"Tea, green", "3", "1,234.50", "plain"}},
        {{"=SUM(A1)", "-5", "-1,234.50", "+cmd"}, {"'=SUM(A1)", "-5", "-1,234.50", "'+cmd"}},
        {{"-dash", "0", "-0.25", "@user"}, {"'-dash", "0", "-0.25", "'@user"}},
        {{"\tTab", "+7", "12", "\rCR"}, {"'\tTab", "+7", "12", "'\rCR"}},
        {{"He said \"hi\"", "=1+1", "@2", "two\nlines"}, {"He said \"hi\"", "'=1+1", "'@2", "two\nlines"}},
        {{" padded ", "", "", "Çay üç"}, {" padded ", "", "", "Çay üç"}},
        {{"short row"}, {"short row"}},
    };
    // The one-cell row must come back as one field: short rows are not filled up to the width of
    // the header.
    QList<QStringList> rows;
    for (const auto& c : cases)
        rows.append(c.given);

    // The last argument lists the number columns, counted from zero: Qty and Amount.
    const std::optional<QString> path =
        await(ReportExporterService::exportCsv(QStringLiteral("sales_report"), headers, rows, {1, 2}));
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("sales_report_") + kStamp + QStringLiteral(".csv"));

    const QByteArray bytes = reportExportRead(*path);
    // These three bytes are the UTF-8 byte order mark.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Looks for the pair, not for a lone carriage return, because one of the cells holds one.
    EXPECT_FALSE(bytes.contains("\r\n"));
    EXPECT_TRUE(bytes.endsWith("\n"));
    EXPECT_TRUE(bytes.startsWith("Name,Qty,Amount,Note\n"));
    // Quotes go around the amount, which has a comma, and not around the cells that merely gained
    // an apostrophe.
    EXPECT_TRUE(bytes.contains("'=SUM(A1),-5,\"-1,234.50\",'+cmd\n"));

    const QList<QStringList> read = reportExportParse(bytes);
    // One record more than the cases, for the header. This must hold before the loop reads record
    // i + 1.
    ASSERT_EQ(read.size(), int(std::size(cases)) + 1);
    EXPECT_EQ(read.first(), headers);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(read.at(i + 1), cases[i].read) << i;
}

TEST_F(ReportExporterTest, AThousandRowPdfRepeatsTheHeaderOnLandscapeA4AndCountsOnce)
{
    for (const char* tool : {"pdfinfo", "pdftotext"}) {
        if (!pdfTools::has(QString::fromLatin1(tool)))
            GTEST_SKIP() << tool << " is not installed";
    }
    const QList<QStringList> rows = keyedRows(1000);
    const std::optional<QString> path = await(ReportExporterService::exportPdf(
        QStringLiteral("sales_report"), kKeyedHeaders, rows, QStringLiteral("Sales Report"),
        QStringLiteral("Period: 01-03-2026 - 31-03-2026")));
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("sales_report_") + kStamp + QStringLiteral(".pdf"));

    const QList<QSizeF> sizes = pdfTools::pageSizes(*path);
    // More than ten pages make the checks at page breaks below meaningful.
    ASSERT_GT(sizes.size(), 10);
    for (const QSizeF& size : sizes) {
        // A4 in points is 297 / 25.4 * 72 = 841.89 by 210 / 25.4 * 72 = 595.28; the longer side as
        // the width means landscape.
        EXPECT_NEAR(size.width(), 841.89, 1);
        EXPECT_NEAR(size.height(), 595.28, 1);
    }

    const QString text = pdfTools::text(*path);
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    // pdftotext ends the last page with a form feed too.
    ASSERT_EQ(pages.size(), sizes.size());
    // Each key found exactly once means that no row was lost or painted twice at a page break,
    // also next to the rows that wrap. The assert stops at the first miss instead of listing up to
    // a thousand.
    for (int i = 1; i <= 1000; ++i) {
        const QString key = QStringLiteral("KEY%1").arg(i, 5, 10, QLatin1Char('0'));
        ASSERT_EQ(reportExportCount(text, key), 1) << key.toStdString();
    }
    // The column headers are repeated on each page, while the title and the total below stand once
    // in the whole document.
    for (qsizetype p = 0; p < pages.size(); ++p) {
        for (const QString& header : kKeyedHeaders)
            EXPECT_EQ(reportExportCount(pages.at(p), header), 1) << p << " " << header.toStdString();
    }
    EXPECT_EQ(reportExportCount(text, QStringLiteral("Total records:")), 1);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Total records: 1000")));
    EXPECT_EQ(reportExportCount(text, QStringLiteral("Sales Report")), 1);
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Period: 01-03-2026 - 31-03-2026")));

    // For review: the first and the last page as images.
    if (const QString review = pdfTools::reviewDir(); !review.isEmpty()) {
        const QStringList images = pdfTools::render(*path, QDir(review).filePath(QStringLiteral("report_table")), 100);
        // Removes the images between the first and the last; with two images or fewer it removes
        // none.
        for (qsizetype i = 1; i + 1 < images.size(); ++i)
            QFile::remove(images.at(i));
    }

    // Printing paints the same layout: the same pages with the same texts.
    FakeReceiptPrinter printer(QDir(TestEnvironment::homeDir()).filePath(QStringLiteral("printed")));
    const ReceiptPrinter::Outcome outcome =
        await(ReportExporterService::printReport(printer, kKeyedHeaders, rows, QStringLiteral("Sales Report"),
                                                 QStringLiteral("Period: 01-03-2026 - 31-03-2026")));
    EXPECT_EQ(outcome.kind, ReceiptPrinter::Outcome::Kind::Printed);
    // Must hold before first() is called on the list.
    ASSERT_EQ(printer.printed().size(), 1);
    EXPECT_EQ(pdfTools::pageSizes(printer.printed().first()), sizes);
    EXPECT_EQ(pdfTools::text(printer.printed().first()), text);
}

// With no rows the PDF still shows the column headers and a total of 0, and the CSV is the header
// line alone. No period text is passed here, so none may appear.
TEST_F(ReportExporterTest, AnEmptyReportShowsItsHeaderAndNoRecords)
{
    if (!pdfTools::has(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed";
    const std::optional<QString> pdf = await(
        ReportExporterService::exportPdf(QStringLiteral("profit_loss"), kKeyedHeaders, {}, QStringLiteral("Profit")));
    ASSERT_TRUE(pdf);
    const QString text = pdfTools::text(*pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Net Amount")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total records: 0")));
    EXPECT_FALSE(text.contains(QStringLiteral("Period")));

    const std::optional<QString> csv =
        await(ReportExporterService::exportCsv(QStringLiteral("profit_loss"), kKeyedHeaders, {}));
    ASSERT_TRUE(csv);
    EXPECT_EQ(reportExportRead(*csv), QByteArray("Reference Key,Product Name,Units Sold,Net Amount\n"));
}

TEST_F(ReportExporterTest, TheTableIsSetInLiberationSansWhenTheSystemHasIt)
{
    if (!pdfTools::has(QStringLiteral("pdffonts")))
        GTEST_SKIP() << "pdffonts is not installed";
    const std::optional<QString> pdf = await(ReportExporterService::exportPdf(
        QStringLiteral("sales_report"), kKeyedHeaders, keyedRows(3), QStringLiteral("Sales Report")));
    ASSERT_TRUE(pdf);
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {*pdf});
    // False when the program did not start or ran longer than 30 seconds.
    ASSERT_TRUE(fonts.waitForFinished(30000));
    const QString listed = QString::fromUtf8(fonts.readAllStandardOutput());
    // The expected font depends on the machine: DejaVu Sans stands in where Liberation Sans is
    // missing. Font names in a PDF carry no blanks and may have a subset prefix before them, so
    // the listing is searched for the name, not compared with it.
    const bool liberation = QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(listed.contains(liberation ? QStringLiteral("LiberationSans") : QStringLiteral("DejaVuSans")))
        << listed.toStdString();
}

TEST_F(ReportExporterTest, AMissingDownloadsFolderIsCreatedAndNamedInTheMessage)
{
    const QString downloads = AppPaths::downloadsDir();
    // Removed first, so that the export has to create the folder itself.
    QDir(downloads).removeRecursively();
    const std::optional<QString> path =
        await(ReportExporterService::exportCsv(QStringLiteral("sales_report"), {QStringLiteral("A")}, {{"1"}}));
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QFileInfo(downloads).absoluteFilePath());
    EXPECT_EQ(ReportExporterService::savedMessage(*path),
              QStringLiteral("Saved to Downloads/sales_report_") + kStamp + QStringLiteral(".csv"));
    // For a path that was saved, exportMessage gives the same text as savedMessage; without a path
    // it tells of the failure.
    EXPECT_EQ(ReportExporterService::exportMessage(path), ReportExporterService::savedMessage(*path));
}

// Blocks the folders one after another, and each stays blocked for the rest of the test. The
// exports therefore land in Documents, then in the app data folder, and at last nowhere.
TEST_F(ReportExporterTest, AnUnusableFolderFallsBackToTheNextAndNothingUsableFails)
{
    block(AppPaths::downloadsDir());
    std::optional<QString> path = await(ReportExporterService::exportPdf(
        QStringLiteral("sales_report"), {QStringLiteral("A")}, {{"1"}}, QStringLiteral("Sales Report")));
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QFileInfo(AppPaths::documentsDir()).absoluteFilePath());
    EXPECT_EQ(ReportExporterService::savedMessage(*path),
              QStringLiteral("Saved to Documents/sales_report_") + kStamp + QStringLiteral(".pdf"));

    block(AppPaths::documentsDir());
    const QString appData = AppPaths::appDataDir();
    path = await(ReportExporterService::exportCsv(QStringLiteral("sales_report"), {QStringLiteral("A")}, {{"1"}}));
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QFileInfo(appData).absoluteFilePath());
    // The app data folder is shown with its full path, where the other two go by their short
    // names.
    EXPECT_EQ(ReportExporterService::savedMessage(*path),
              QStringLiteral("Saved to %1/sales_report_%2.csv").arg(QFileInfo(appData).absoluteFilePath(), kStamp));

    block(appData);
    const std::optional<QString> csv =
        await(ReportExporterService::exportCsv(QStringLiteral("sales_report"), {QStringLiteral("A")}, {{"1"}}));
    EXPECT_FALSE(csv);
    EXPECT_EQ(ReportExporterService::exportMessage(csv), QStringLiteral("Export failed."));
    EXPECT_FALSE(await(ReportExporterService::exportPdf(QStringLiteral("sales_report"), {QStringLiteral("A")}, {{"1"}},
                                                        QStringLiteral("Sales Report"))));
    // The blocking files must still be there: an export that fails may not delete what stands in
    // its way.
    for (const QString& folder : {AppPaths::downloadsDir(), AppPaths::documentsDir(), appData})
        EXPECT_TRUE(QFileInfo(folder).isFile()) << folder.toStdString();
}

TEST_F(ReportExporterTest, TwoExportsInOneSecondMakeTwoFiles)
{
    const auto exportRow = [](const char* cell) {
        return await(ReportExporterService::exportCsv(QStringLiteral("sales_report"), {QStringLiteral("A")},
                                                      {{QString::fromLatin1(cell)}}));
    };
    const std::optional<QString> first = exportRow("first");
    // From 700 to 900 ms, so the stamp of the second file is the same and the name needs a number.
    clock.advanceMs(200);
    const std::optional<QString> second = exportRow("second");
    const std::optional<QString> third = exportRow("third");
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(QFileInfo(*second).fileName(), QStringLiteral("sales_report_") + kStamp + QStringLiteral(" (2).csv"));
    EXPECT_EQ(QFileInfo(*third).fileName(), QStringLiteral("sales_report_") + kStamp + QStringLiteral(" (3).csv"));
    // Each file keeps its own row, so no later export wrote over an earlier one.
    EXPECT_EQ(reportExportRead(*first), QByteArray("A\nfirst\n"));
    EXPECT_EQ(reportExportRead(*second), QByteArray("A\nsecond\n"));
    EXPECT_EQ(reportExportRead(*third), QByteArray("A\nthird\n"));
}

// Both exports are under way on workers at once before either is awaited.
QCoro::Task<QStringList> reportExportTwoAtOnce()
{
    // A QCoro task starts when it is called, not when it is awaited, so this export is under way
    // when the second begins.
    auto first = ReportExporterService::exportPdf(QStringLiteral("sales_report"), {QStringLiteral("A")},
                                                  {{QStringLiteral("1")}}, QStringLiteral("Sales Report"));
    auto second = ReportExporterService::exportPdf(QStringLiteral("sales_report"), {QStringLiteral("A")},
                                                   {{QStringLiteral("2")}}, QStringLiteral("Sales Report"));
    const std::optional<QString> a = co_await std::move(first);
    const std::optional<QString> b = co_await std::move(second);
    // An export that failed becomes an empty text, which the test looks for.
    co_return QStringList{a.value_or(QString()), b.value_or(QString())};
}

TEST_F(ReportExporterTest, TwoExportsRunningAtOnceTakeTwoNames)
{
    const QStringList paths = await(reportExportTwoAtOnce());
    ASSERT_EQ(paths.size(), 2);
    EXPECT_FALSE(paths.contains(QString()));
    EXPECT_NE(paths.at(0), paths.at(1));
    const QString name = QStringLiteral("sales_report_") + kStamp;
    // The folder is listed by name, and a blank sorts before a dot, so " (2).pdf" comes first. The
    // list must match in full, so the folder has to start out with no other files in it.
    EXPECT_EQ(QDir(AppPaths::downloadsDir()).entryList(QDir::Files),
              (QStringList{name + QStringLiteral(" (2).pdf"), name + QStringLiteral(".pdf")}));
    for (const QString& path : paths)
        EXPECT_TRUE(reportExportRead(path).startsWith("%PDF")) << path.toStdString();
}

// Each run of characters other than letters and digits becomes one underscore: "../" gives "_",
// then "a", "_", "b", "_", "c". No separator is left that could lead out of the folder.
TEST_F(ReportExporterTest, ABaseNameNeverLeavesTheFolder)
{
    const std::optional<QString> path =
        await(ReportExporterService::exportCsv(QStringLiteral("../a/b\\c"), {QStringLiteral("A")}, {}));
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QFileInfo(AppPaths::downloadsDir()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("_a_b_c_") + kStamp + QStringLiteral(".csv"));
}

// Titles become lower case, and each run of other characters than a-z and 0-9 turns into one
// underscore, so " & " gives a single one. In the last case the two blanks and the Ç together
// become the first underscore, and the blank at the end stays as one too.
TEST(ReportBundleTest, TheBaseNameOfEachTitle)
{
    const struct
    {
        const char* title;
        const char* base;
    } cases[] = {
        {"Sales Report", "sales_report"},         {"Inventory Report", "inventory_report"},
        {"Purchase Report", "purchase_report"},   {"Invoice Report", "invoice_report"},
        {"Supplier Report", "supplier_report"},   {"Profit & Loss", "profit_loss"},
        {"Customers Report", "customers_report"}, {"Daily Sales Summary", "daily_sales_summary"},
        {"  Çay -- 2026 ", "_ay_2026_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportBundle::fileBaseFor(QString::fromUtf8(c.title)), QString::fromLatin1(c.base)) << c.title;
}

// Cancelling is the user's choice and gives no message. A printer that throws must come back as a
// Failed outcome, not as an exception out of the await.
TEST_F(ReportExporterTest, OnlyAFailedPrintHasAMessage)
{
    const struct
    {
        FakeReceiptPrinter::Answer answer;
        ReceiptPrinter::Outcome::Kind kind;
        const char* message;
    } cases[] = {
        {FakeReceiptPrinter::Answer::Print, ReceiptPrinter::Outcome::Kind::Printed, ""},
        {FakeReceiptPrinter::Answer::Cancel, ReceiptPrinter::Outcome::Kind::Cancelled, ""},
        {FakeReceiptPrinter::Answer::Fail, ReceiptPrinter::Outcome::Kind::Failed, "Print failed."},
        {FakeReceiptPrinter::Answer::Throw, ReceiptPrinter::Outcome::Kind::Failed, "Print failed."},
    };
    for (const auto& c : cases) {
        FakeReceiptPrinter printer(QDir(TestEnvironment::homeDir()).filePath(QStringLiteral("printed")));
        printer.setAnswer(c.answer);
        ReportBundle bundle;
        bundle.title = QStringLiteral("Sales Report");
        bundle.headers = {QStringLiteral("A")};
        bundle.rows = {{QStringLiteral("1")}};
        const ReceiptPrinter::Outcome outcome = await(ReportExporterService::printReport(printer, bundle));
        EXPECT_EQ(outcome.kind, c.kind) << c.message;
        EXPECT_EQ(ReportExporterService::printMessage(outcome), QString::fromLatin1(c.message));
    }
}

} // namespace
