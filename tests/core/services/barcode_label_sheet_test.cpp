/*
 * Tests the printed sheet of barcode labels from two sides: the layout that BarcodeLabelSheet
 * computes in points (72 to the inch), and the PDF that LocalBarcodeService writes from the same
 * kind of records. Helpers build the records, the fixture pins the clock and writes sheets through
 * the service, and pdfTools measures, renders and scans the results. The scan test ties both sides
 * together: it cuts the layout's label rectangles out of the rendered PDF, so layout and PDF must
 * be given the same columns and paper.
 */
#include "core/services/barcode_label_sheet.h"

#include "core/barcodes/barcode_rules.h"
#include "core/platform/app_paths.h"
#include "core/services/local_barcode_service.h"
#include "support/await.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/pdf_tools.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QDateTime kNow(QDate(2026, 3, 9), QTime(14, 5, 7), Qt::UTC);

GeneratedBarcode record(const QString& value, const QString& format = QStringLiteral("Code128"), qint64 quantity = 1,
                        const QString& productName = QStringLiteral("Tea"))
{
    GeneratedBarcode barcode;
    barcode.productName = productName;
    barcode.sku = QStringLiteral("SKU-") + value.left(8);
    barcode.barcodeValue = value;
    barcode.barcodeFormat = format;
    barcode.price = 12.5;
    barcode.companyName = QStringLiteral("Corner Shop");
    // The number of copies to print. Zero and negative numbers are allowed here; the sheet still
    // holds one label for such a record.
    barcode.quantity = quantity;
    return barcode;
}

// The values P0, P1, ... differ, but names and SKUs are alike in length, so the labels come out
// equally high and page counts can be worked out from one row height.
QList<GeneratedBarcode> numbered(int count)
{
    QList<GeneratedBarcode> barcodes;
    for (int i = 0; i < count; ++i)
        barcodes.append(record(QStringLiteral("P%1").arg(i)));
    return barcodes;
}

// The layout measured as the PDF writer measures it: a 1200 dpi device.
QImage metricsDevice(int dpi = 1200)
{
    QImage image(1, 1, QImage::Format_RGB32);
    // QImage keeps its resolution in dots per metre, so 1200 dpi becomes 1200 / 0.0254 = 47244. A
    // single pixel is enough, because the image is passed for its resolution and nothing is drawn
    // on it.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

class BarcodeLabelSheetTest : public ::testing::Test
{
protected:
    // The installed clock decides the number in the file name. It is a member of the fixture, so
    // TearDown has to withdraw it, or the global pointer would outlive the clock it points to.
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }

    // Writes the sheet and answers its path (failing the test when none was written).
    QString write(const QList<GeneratedBarcode>& barcodes, const QString& paperSize, int columns = 3,
                  bool switches = true)
    {
        // The file name carries the current millisecond, so without this step two sheets of one
        // test would get the same name. The clock then stands still, and a test can still read the
        // number of the last sheet from it.
        clock.advanceMs(1);
        const std::optional<QString> path = await(LocalBarcodeService::instance().generateBarcodePDF(
            barcodes, columns, paperSize, switches, switches, switches));
        EXPECT_TRUE(path.has_value());
        return path.value_or(QString());
    }

    // Renders the sheet at 300 dpi, cuts every label out of its page and reads the barcode of each
    // (a reader reports a symbol once per picture, however often it is printed there). Keeps the
    // renders for review when asked to.
    static std::string scanned(const QString& pdf, const QList<BarcodeLabelSheet::Page>& layout,
                               const QString& reviewName)
    {
        constexpr int kDpi = 300;
        const QString prefix = QDir(TestEnvironment::homeDir()).filePath(reviewName);
        const QStringList pages = pdfTools::render(pdf, prefix, kDpi);
        // A mismatch is reported without stopping, so the loop further down has to cope with lists
        // of different lengths.
        EXPECT_EQ(pages.size(), layout.size());
        if (const QString review = pdfTools::reviewDir(); !review.isEmpty()) {
            for (const QString& page : pages) {
                const QString target = QDir(review).filePath(QFileInfo(page).fileName());
                // QFile::copy refuses to overwrite, so a render left by an earlier run has to go
                // first.
                QFile::remove(target);
                QFile::copy(page, target);
            }
        }
        QStringList labels;
        for (qsizetype p = 0; p < qMin(pages.size(), layout.size()); ++p) {
            const QImage page(pages.at(p));
            for (const BarcodeLabelSheet::PlacedLabel& label : layout.at(p).labels) {
                // Layout points become pixels of the render by the factor 300 / 72: a label 150.63
                // pt wide covers about 628 pixels.
                const QRectF dots(label.rect.topLeft() * kDpi / 72, label.rect.size() * kDpi / 72);
                // The number runs on across pages, because labels.size() grows with each saved
                // cut, so no picture overwrites another.
                const QString path = QStringLiteral("%1-label-%2.png").arg(prefix).arg(labels.size());
                // toAlignedRect rounds outwards to whole pixels, so no edge of the label is cut
                // off.
                EXPECT_TRUE(page.copy(dots.toAlignedRect()).save(path));
                labels.append(path);
            }
        }
        // Sorting makes the result independent of the order in which the reader reports the
        // pictures. The caller must sort and join its expected values in the same way.
        QStringList values = pdfTools::scan(labels);
        values.sort();
        return values.join(QLatin1Char('|')).toStdString();
    }

    ManualClock clock{kNow};
};

TEST_F(BarcodeLabelSheetTest, LabelWidthsFollowThePaperAndTheColumns)
{
    // The width is what remains of the paper after both margins and 10 pt per column, divided by
    // the columns. A4 with three columns: (595.28 - 2 * 56.69 - 30) / 3 = 150.63. The roll has
    // margins of 14.17: (226.77 - 28.34 - 10) / 1 = 188.43. An empty paper name gives the same
    // width as A4, and so does "Letter".
    const struct
    {
        const char* paper;
        int columns;
        double width;
    } cases[] = {
        {"A4", 3, 150.63}, {"A5", 3, 92.05},  {"Label", 3, 56.14},  {"Letter", 3, 150.63},
        {"", 3, 150.63},   {"A4", 1, 471.89}, {"Label", 1, 188.43},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " " + std::to_string(c.columns));
        EXPECT_NEAR(BarcodeLabelSheet::labelWidth(QString::fromUtf8(c.paper), c.columns), c.width, 0.005);
    }
}

TEST_F(BarcodeLabelSheetTest, CopiesStandSideBySideAndRowsWrapAfterTheColumns)
{
    // Quantities 3, 0, -2 and 1 give 3 + 1 + 1 + 1 = 6 labels, which fill two rows of three.
    QList<GeneratedBarcode> barcodes{record("A", "Code128", 3), record("B", "Code128", 0), record("C", "Code128", -2),
                                     record("D")};
    const BarcodeLabelSheet sheet(barcodes, {});
    const QImage device = metricsDevice();
    const QList<BarcodeLabelSheet::Page> pages = sheet.layout(device);

    ASSERT_EQ(pages.size(), 1);
    const QList<BarcodeLabelSheet::PlacedLabel>& labels = pages.first().labels;
    ASSERT_EQ(labels.size(), 6);
    // The index of the record behind each label: copies of one record come one after another, and
    // the records keep their order.
    const qsizetype records[] = {0, 0, 0, 1, 2, 3};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels.at(i).record, records[i]);
        EXPECT_NEAR(labels.at(i).rect.width(), 150.63, 0.005);
        // Columns start 160.63 pt apart, the label width of 150.63 plus the gap of 10. The first
        // one starts at the margin of 56.69.
        EXPECT_NEAR(labels.at(i).rect.left(), 56.69 + (i % 3) * 160.63, 0.01);
    }
    EXPECT_NEAR(labels.at(0).rect.top(), 56.69, 0.01);
    EXPECT_EQ(labels.at(1).rect.top(), labels.at(0).rect.top());
    EXPECT_NEAR(labels.at(3).rect.top(), labels.at(0).rect.bottom() + 10, 0.01);
}

TEST_F(BarcodeLabelSheetTest, TheLayoutIsTheSameOnDevicesOfAnyResolution)
{
    QList<GeneratedBarcode> barcodes = numbered(30);
    // The long name, the long SKU and the QR code make rows of unequal height. A line break that
    // moved with the device's resolution would shift the rows below it and show up in their tops.
    barcodes[4].productName = QStringLiteral("Extra strong breakfast tea with milk and honey");
    barcodes[9].sku = QStringLiteral("SKU-A-VERY-LONG-CODE-THAT-WRAPS");
    barcodes[12].barcodeFormat = BarcodeRules::kQrFormat;
    const BarcodeLabelSheet sheet(barcodes, {3, QStringLiteral("A5")});
    const QList<BarcodeLabelSheet::Page> reference = sheet.layout(metricsDevice());
    for (const int dpi : {72, 96, 300, 600}) {
        SCOPED_TRACE(dpi);
        const QList<BarcodeLabelSheet::Page> pages = sheet.layout(metricsDevice(dpi));
        ASSERT_EQ(pages.size(), reference.size());
        for (qsizetype p = 0; p < pages.size(); ++p) {
            ASSERT_EQ(pages.at(p).labels.size(), reference.at(p).labels.size());
            for (qsizetype i = 0; i < pages.at(p).labels.size(); ++i) {
                const QRectF& rect = pages.at(p).labels.at(i).rect;
                const QRectF& expected = reference.at(p).labels.at(i).rect;
                EXPECT_NEAR(rect.top(), expected.top(), 0.05);
                EXPECT_NEAR(rect.height(), expected.height(), 0.05);
            }
        }
    }
}

TEST_F(BarcodeLabelSheetTest, WithEverySwitchOffALabelHoldsOnlyTheBarcodeAndTheSku)
{
    const QImage device = metricsDevice();
    // Lays out one record alone and answers the height of its first label, so two calls that
    // differ in one option or field show what that costs in height.
    const auto heightOf = [&](LabelSheetOptions options, const GeneratedBarcode& barcode) {
        return BarcodeLabelSheet({barcode}, options).layout(device).first().labels.first().rect.height();
    };
    LabelSheetOptions bare;
    bare.showCompanyName = bare.showProductName = bare.showPrice = false;
    // Frame and padding 7 + 7, 6 above the barcode, 40 of barcode, 4 below it, the 7 pt SKU line.
    const double bareHeight = heightOf(bare, record("A"));
    // The parts add up to 71 pt when the SKU line counts as its bare font size. The upper bound of
    // 74 leaves room for the line spacing of the font.
    EXPECT_GT(bareHeight, 14 + 6 + 40 + 4 + 7);
    EXPECT_LT(bareHeight, 14 + 6 + 40 + 4 + 10);
    // With the default options the company name, the product name and the price come back, each
    // adding a line; together they must add more than 24 pt.
    EXPECT_GT(heightOf({}, record("A")), bareHeight + 3 * 8);
    // A QR code is 60 pt high.
    EXPECT_NEAR(heightOf(bare, record("A", BarcodeRules::kQrFormat)) - bareHeight, 20, 0.01);
    // A long product name wraps onto further lines.
    LabelSheetOptions nameOnly = bare;
    nameOnly.showProductName = true;
    const double oneLine = heightOf(nameOnly, record("A"));
    const double wrapped =
        heightOf(nameOnly, record("A", "Code128", 1, QStringLiteral("Extra strong breakfast tea with milk")));
    EXPECT_GT(wrapped, oneLine + 9);
}

TEST_F(BarcodeLabelSheetTest, TheSheetIsSavedInTheDownloadsFolderUnderTheCurrentMillisecond)
{
    const QString downloads = AppPaths::downloadsDir();
    // The folder must not exist yet, so that finding the file there afterwards also shows that
    // writing the sheet made the folder.
    ASSERT_FALSE(QFileInfo::exists(downloads));

    const QString path = write(numbered(2), QStringLiteral("A4"));

    EXPECT_EQ(path, QDir(downloads).filePath(QStringLiteral("barcodes_%1.pdf").arg(clock.nowMs())));
    EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST_F(BarcodeLabelSheetTest, WithoutAUsableDownloadsFolderTheSheetGoesToTheDocuments)
{
    // A file where the downloads folder should be.
    QFile blocker(AppPaths::downloadsDir());
    // Opening for writing creates an empty file, and no folder can be made at a path that a file
    // already holds.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const QString path = write(numbered(1), QStringLiteral("A4"));

    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(AppPaths::documentsDir()).absoluteFilePath());
}

TEST_F(BarcodeLabelSheetTest, EachPaperGivesItsPageSize)
{
    const struct
    {
        const char* paper;
        QSizeF page;
    } cases[] = {
        {"A4", {595.28, 841.89}},
        {"A5", {419.53, 595.28}},
        {"Letter", {595.28, 841.89}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper);
        // Four labels make two rows, which fit on one page of each paper listed. "Letter" is
        // expected to give the A4 size.
        const QList<QSizeF> sizes = pdfTools::pageSizes(write(numbered(4), QString::fromUtf8(c.paper)));
        ASSERT_EQ(sizes.size(), 1);
        EXPECT_NEAR(sizes.first().width(), c.page.width(), 1);
        EXPECT_NEAR(sizes.first().height(), c.page.height(), 1);
    }

    // The roll is 80 mm wide and as tall as its rows plus 5 mm above and below: 20 records in three
    // columns make seven rows.
    const QList<GeneratedBarcode> twenty = numbered(20);
    const QImage device = metricsDevice();
    // The switches keep their defaults here while write() turns all three on. The height of a row
    // can be carried over to the written PDF just as long as both give the same label.
    const BarcodeLabelSheet::Page roll = BarcodeLabelSheet(twenty, {3, QStringLiteral("Label")}).layout(device).first();
    const double rowHeight = roll.labels.first().rect.height();
    const QList<QSizeF> sizes = pdfTools::pageSizes(write(twenty, QStringLiteral("Label")));
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_NEAR(sizes.first().width(), 226.77, 1);
    // Seven rows have six gaps of 10 pt between them, and 5 mm is 14.17 pt.
    EXPECT_NEAR(sizes.first().height(), 7 * rowHeight + 6 * 10 + 2 * 14.17, 1);
}

TEST_F(BarcodeLabelSheetTest, AnEmptyListGivesOneEmptyPage)
{
    const QString path = write({}, QStringLiteral("A4"));
    const QList<QSizeF> sizes = pdfTools::pageSizes(path);
    // Without labels there is still one page of full A4 height, and the scan of its render must
    // find no barcode.
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_NEAR(sizes.first().height(), 841.89, 1);
    EXPECT_TRUE(
        pdfTools::scan(pdfTools::render(path, QDir(TestEnvironment::homeDir()).filePath("empty"), 300)).isEmpty());
}

TEST_F(BarcodeLabelSheetTest, A4AndA5ContinueOnFurtherPagesInsteadOfDroppingLabels)
{
    // A full label is about 101 pt high: six rows of three fit on A4, four rows on A5.
    const struct
    {
        const char* paper;
        int pages;
    } cases[] = {
        {"A4", 6},
        {"A5", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper);
        const QList<QSizeF> sizes = pdfTools::pageSizes(write(numbered(100), QString::fromUtf8(c.paper)));
        EXPECT_EQ(sizes.size(), c.pages);
    }
}

TEST_F(BarcodeLabelSheetTest, TheRollGrowsUpToThePdfPageLimitThenContinues)
{
    const QList<QSizeF> sizes = pdfTools::pageSizes(write(numbered(200), QStringLiteral("Label"), 1));
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_LE(sizes.at(0).height(), BarcodeLabelSheet::kMaxPageHeight);
    // A label of about 101 pt and its gap of 10 need less than 120 pt. A first page shorter than
    // this bound would have had room for one more label.
    EXPECT_GT(sizes.at(0).height(), BarcodeLabelSheet::kMaxPageHeight - 120);
    EXPECT_LT(sizes.at(1).height(), sizes.at(0).height());
    for (const QSizeF& size : sizes)
        EXPECT_NEAR(size.width(), 226.77, 1);
}

TEST_F(BarcodeLabelSheetTest, EveryLabelScansBackAsItsValueAfterTheValueRule)
{
    const QList<GeneratedBarcode> barcodes{
        record(QStringLiteral("SKU-1001"), QStringLiteral("Code128"), 2),
        record(QStringLiteral("AB-12345"), BarcodeRules::kEan13Format, 1),
        record(QStringLiteral("40063813339399"), BarcodeRules::kEan13Format, 3),
        record(QStringLiteral("https://shop.example/p/7"), BarcodeRules::kQrFormat, 2),
        record(QStringLiteral("Tee 42"), QStringLiteral("anything"), 0),
    };
    QStringList expected;
    for (const GeneratedBarcode& barcode : barcodes) {
        // Repeats the copy rule of the sheet, at least one label per record, which gives 2 + 1 + 3
        // + 2 + 1 = 9 values.
        for (qint64 copy = 0; copy < std::max<qint64>(1, barcode.quantity); ++copy)
            expected.append(BarcodeRules::scannedValue(barcode.barcodeValue, barcode.barcodeFormat));
    }
    expected.sort();
    const std::string expectedText = expected.join(QLatin1Char('|')).toStdString();
    // The expected values come from BarcodeRules itself, so two of them are pinned by hand.
    // "AB-12345" keeps its digits, is padded to 000000012345 and gets the check digit 7.
    // "40063813339399" is cut to its first 12 digits, 400638133393, and gets the check digit 1.
    ASSERT_TRUE(expected.contains(QStringLiteral("0000000123457")));
    ASSERT_TRUE(expected.contains(QStringLiteral("4006381333931")));

    const QImage device = metricsDevice();
    for (const char* paper : {"A4", "A5", "Label"}) {
        SCOPED_TRACE(paper);
        const QString paperSize = QString::fromUtf8(paper);
        const QString pdf = write(barcodes, paperSize);
        // Columns and paper must equal those used by write(), or the rectangles would cut the
        // rendered page in the wrong places.
        const QList<BarcodeLabelSheet::Page> layout = BarcodeLabelSheet(barcodes, {3, paperSize}).layout(device);
        EXPECT_EQ(scanned(pdf, layout, QStringLiteral("label_sheet_") + paperSize), expectedText);
    }
}

TEST_F(BarcodeLabelSheetTest, AValueTheSymbologyCannotEncodeWritesNoFile)
{
    LogCapture log;
    // Calls the service directly, because write() would fail the test when no path comes back. One
    // value that Code128 cannot hold is enough to refuse the whole sheet, including the valid
    // label "A".
    const std::optional<QString> path = await(LocalBarcodeService::instance().generateBarcodePDF(
        {record("A"), record(QStringLiteral("茶"))}, 3, QStringLiteral("A4"), true, true, true));

    EXPECT_FALSE(path.has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("PDF ERROR: ")));
    EXPECT_TRUE(QDir(AppPaths::downloadsDir()).entryList(QDir::Files).isEmpty());
}

} // namespace
