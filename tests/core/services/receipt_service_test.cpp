/*
 * Tests receipts from order data to paper: the order and the shop's settings are laid out as a
 * PDF, which is then saved to the downloads folder or handed to a printer. The printer type in the
 * settings chooses between a narrow roll, whose height follows its content, and A4 pages. Most
 * layout tests write the PDF to a file and inspect it with command line tools that give its page
 * sizes, text and barcodes. The clock is fixed because saved names carry its milliseconds.
 */
#include "core/services/receipt_service.h"

#include "core/platform/app_paths.h"
#include "support/await.h"
#include "support/fake_receipt_printer.h"
#include "support/manual_clock.h"
#include "support/pdf_tools.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Widths in PDF points, 72 to the inch: 58 mm x 72 / 25.4 = 164.41, and 80 mm gives 226.77 in the
// same way.
constexpr double kWidth58 = 164.41;
constexpr double kWidth80 = 226.77;
const QSizeF kA4(595.28, 841.89);

// Builds an order whose sums agree. Line i costs 2.5 x i and has the quantity i % 4 + 1, so three
// lines give 2 x 2.5 + 3 x 5 + 4 x 7.5 = 50.
OrderData sale(int lines = 3)
{
    OrderData data;
    data.orderNumber = QStringLiteral("ORD1741165620000");
    data.date = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
    double subtotal = 0;
    for (int i = 1; i <= lines; ++i) {
        const double price = 2.5 * i;
        // The number is padded to three digits so that no name is part of another. The tests count
        // names in the text, and a plain "Item 1" would also be found inside "Item 10". This holds
        // up to 999 lines.
        data.items.append(
            {QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')), i % 4 + 1, price, price * (i % 4 + 1)});
        subtotal += price * (i % 4 + 1);
    }
    data.subtotal = subtotal;
    data.discount = 0;
    data.total = subtotal;
    data.paymentMethod = QStringLiteral("Cash");
    data.cashReceived = subtotal + 0.5;
    data.change = 0.5;
    return data;
}

// Leaves the switches for tax, logo and the like at their defaults; a test turns on what it needs.
Settings shop(const QString& printerType)
{
    Settings settings;
    settings.companyName = QStringLiteral("Corner Shop");
    settings.address = QStringLiteral("12 Mall Road");
    settings.phone = QStringLiteral("0300 1234567");
    settings.ntn = QStringLiteral("NTN-42");
    settings.printerType = printerType;
    return settings;
}

// Whitespace runs made one blank, so texts laid out in columns compare as lines.
QString squeezed(const QString& text)
{
    QString result = text;
    // Line breaks are left alone, since some expected texts end in one.
    result.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return result;
}

class ReceiptServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { Clock::install(&clock); }
    // The installed clock is a member of this fixture and must not stay in use after it is gone.
    void TearDown() override { Clock::install(nullptr); }

    // Builds the receipt and writes its PDF into the test's directory.
    QString write(const OrderData& data, const Settings& settings, const QString& name)
    {
        const ReceiptDocument document = await(ReceiptService::generateReceiptPdf(data, settings));
        // Writing the same name again replaces the earlier file, so a test that needs several PDFs
        // at once has to give each its own name.
        const QString path = QDir(TestEnvironment::homeDir()).filePath(name + QStringLiteral(".pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document.pdf());
        return path;
    }

    static void requireTools()
    {
        for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm", "zbarimg"}) {
            if (!pdfTools::has(QString::fromLatin1(tool)))
                GTEST_SKIP() << tool << " is not installed";
        }
    }

    // Renders the pages at 300 dpi into the test's directory (and into the review folder when
    // asked), answering the images.
    static QStringList renders(const QString& pdf, const QString& name)
    {
        const QStringList pages =
            pdfTools::render(pdf, QDir(TestEnvironment::homeDir()).filePath(QStringLiteral("receipt_") + name), 300);
        if (const QString review = pdfTools::reviewDir(); !review.isEmpty()) {
            for (const QString& page : pages) {
                const QString target = QDir(review).filePath(QFileInfo(page).fileName());
                // QFile::copy() does not overwrite, so a picture left from an earlier run has to
                // go first.
                QFile::remove(target);
                QFile::copy(page, target);
            }
        }
        return pages;
    }

    // The barcodes found on the pages. A reader gives up on very tall pictures, so a tall roll is
    // read in overlapping strips (a symbol found in two strips counts once).
    static QStringList scanned(const QStringList& pages)
    {
        constexpr int kStrip = 3000;
        QStringList images;
        for (const QString& page : pages) {
            const QImage image(page);
            if (image.height() <= kStrip) {
                images.append(page);
                continue;
            }
            // Each strip starts 1500 pixels below the last and is 3000 high, so a symbol up to
            // 1500 pixels tall lies whole in at least one strip even when another strip cuts
            // through it.
            for (int top = 0; top < image.height(); top += kStrip / 2) {
                const QString strip = QStringLiteral("%1-strip-%2.png").arg(page).arg(top);
                // Near the bottom a strip may reach past the picture. QImage::copy() accepts that
                // and fills the rest with blank pixel values.
                EXPECT_TRUE(image.copy(0, top, image.width(), kStrip).save(strip));
                images.append(strip);
            }
        }
        QStringList values = pdfTools::scan(images);
        // Equal values from different pages merge as well, so the answer tells which values occur
        // and not how many symbols there are.
        values.removeDuplicates();
        return values;
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7))};
};

TEST_F(ReceiptServiceTest, PageFormatsFollowThePrinterType)
{
    // Sizes are in points; a height of 0 marks a roll. The two full thermal names select rolls,
    // while a bare "Thermal", an empty name and no name at all fall back to A4. The A4 side margin
    // of 56.69 points is 20 mm.
    const struct
    {
        std::optional<QString> printerType;
        double width;
        double height;
        double side;
    } cases[] = {
        {QStringLiteral("58mm Thermal"), 164.40944881889766, 0, 2},
        {QStringLiteral("80mm Thermal"), 226.7716535433071, 0, 3},
        {QStringLiteral("A4 Printer"), 595.275590551181, 841.8897637795275, 56.69291338582677},
        {QStringLiteral("Thermal"), 595.275590551181, 841.8897637795275, 56.69291338582677},
        {QString(), 595.275590551181, 841.8897637795275, 56.69291338582677},
        {std::nullopt, 595.275590551181, 841.8897637795275, 56.69291338582677},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printerType.value_or(QStringLiteral("(none)")).toStdString());
        const ReceiptService::PageFormat format = ReceiptService::getPageFormat(c.printerType);
        EXPECT_NEAR(format.width, c.width, 1e-9);
        EXPECT_NEAR(format.height, c.height, 1e-9);
        EXPECT_NEAR(format.left, c.side, 1e-9);
        EXPECT_NEAR(format.right, c.side, 1e-9);
        EXPECT_EQ(format.isRoll(), c.height == 0);
    }
}

TEST_F(ReceiptServiceTest, EachPrinterTypeGivesItsPageSize)
{
    requireTools();
    const struct
    {
        const char* printerType;
        double width;
        double height; // 0: a roll, shorter than the old fixed 1000 pt for three lines
    } cases[] = {
        {"58mm Thermal", kWidth58, 0},
        {"80mm Thermal", kWidth80, 0},
        {"A4 Printer", kA4.width(), kA4.height()},
        {"Thermal", kA4.width(), kA4.height()},
        {"", kA4.width(), kA4.height()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printerType);
        const QList<QSizeF> sizes =
            pdfTools::pageSizes(write(sale(), shop(QString::fromUtf8(c.printerType)), QStringLiteral("size")));
        // Stops here if the page count is wrong, as first() needs an entry.
        ASSERT_EQ(sizes.size(), 1);
        // One point of leeway covers the rounding in the constants and in the tool's output.
        EXPECT_NEAR(sizes.first().width(), c.width, 1);
        if (c.height > 0)
            EXPECT_NEAR(sizes.first().height(), c.height, 1);
        else
            EXPECT_LT(sizes.first().height(), 1000);
    }
}

TEST_F(ReceiptServiceTest, TheThermalReceiptPrintsEveryEntry)
{
    requireTools();
    OrderData data = sale(1);
    // Replaces the generated line, so the sums below are set by hand to fit: 3 x 2.50 = 7.50.
    data.items = {{QStringLiteral("Green Tea"), 3, 2.5, 7.5}};
    data.subtotal = 7.5;
    data.total = 7.5;
    data.cashReceived = 10;
    Settings settings = shop(QStringLiteral("80mm Thermal"));
    settings.enableTax = true;
    settings.taxPercent = 17.5;
    settings.showTaxBreakdown = true;

    const QString text = squeezed(pdfTools::text(write(data, settings, QStringLiteral("thermal"))));

    // The date is printed day first without leading zeros, but the hour keeps its zero: 5/3/2025
    // 09:07. The tax row shows the rate from the settings beside an amount of 0.00, and the total
    // stays at 7.50.
    for (const char* expected :
         {"We're here to help", "Corner Shop", "Address: 12 Mall Road", "Phone: 0300 1234567", "NTN: NTN-42",
          "We proudly support local businesses", "Receipt\n", "Receipt #: ORD1741165620000", "5/3/2025 09:07",
          "Customer: Walk-in Customer", "Green Tea", "3 x Rs 2.50 Rs 7.50", "Sub Total Rs 7.50", "Tax (17.5%) Rs 0.00",
          "Total Rs 7.50", "Received Cash Rs 10.00", "A receipt or proof of purchase must accompany returns.",
          "Thank you for shopping with us!"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // The discount is 0, and its row is then left out.
    EXPECT_FALSE(text.contains(QStringLiteral("Discount")));
    // The order still carries a change of 0.5 from sale(), so the row is absent although there is
    // an amount to show.
    EXPECT_FALSE(text.contains(QStringLiteral("Change")));
}

TEST_F(ReceiptServiceTest, ThermalTextsFollowTheSettings)
{
    requireTools();
    Settings settings;
    settings.printerType = QStringLiteral("58mm Thermal");
    settings.currency = QStringLiteral("PKR");
    settings.currencyPosition = QStringLiteral("After Amount");
    // An address that is set but empty still prints its label, whereas phone and NTN, not set in
    // this test, print nothing.
    settings.address = QString();
    settings.footerMessage = QStringLiteral("Come again");
    settings.enableTax = true;
    settings.taxPercent = 16;
    OrderData data = sale(1);
    // Markup in a name has to appear letter by letter on the paper, not turn the name bold.
    data.customerName = QStringLiteral("<b>Ayesha</b> & Co");

    const QString text = squeezed(pdfTools::text(write(data, settings, QStringLiteral("thermal_settings"))));

    EXPECT_TRUE(text.contains(QStringLiteral("Customer: <b>Ayesha</b> & Co"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Address:"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Phone:")));
    EXPECT_FALSE(text.contains(QStringLiteral("NTN:")));
    // The single line of sale(1) is 2 x 2.50 = 5.00, and the position setting puts the currency
    // behind it.
    EXPECT_TRUE(text.contains(QStringLiteral("Total 5.00 PKR"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Come again")));
    EXPECT_FALSE(text.contains(QStringLiteral("Thank you for shopping with us!")));
    // Tax ready, but the breakdown is off: no tax row.
    EXPECT_FALSE(text.contains(QStringLiteral("Tax (")));
}

TEST_F(ReceiptServiceTest, TheA4InvoicePrintsEveryEntry)
{
    requireTools();
    OrderData data = sale(2);
    // The figures fit together: 2 x 10 + 3 x 5 = 35, less the discount of 5 is 30, and 50 received
    // leaves 20 in change.
    data.items = {{QStringLiteral("Green Tea"), 2, 10, 20}, {QStringLiteral("Rusk"), 3, 5, 15}};
    data.subtotal = 35;
    data.discount = 5;
    data.total = 30;
    data.cashReceived = 50;
    data.change = 20;
    data.customerName = QStringLiteral("ayesha khan");
    Settings settings = shop(QStringLiteral("A4 Printer"));
    settings.email = QStringLiteral("shop@example.com");
    settings.showPhone = true;
    settings.currency = QStringLiteral("USD");
    settings.enableTax = true;
    settings.taxPercent = 17.5;
    settings.showTaxBreakdown = true;
    settings.footerMessage = QStringLiteral("See you soon");

    const QString text = squeezed(pdfTools::text(write(data, settings, QStringLiteral("a4"))));

    // Company and customer names are printed in capitals at the top, but the signature line keeps
    // the company's own spelling. In the closing row of the table, 5 is the sum of the quantities
    // 2 + 3, not the number of lines. With tax enabled the title is "Tax Invoice"; the test with
    // default settings expects "Receipt".
    for (const char* expected : {"Tel: 0300 1234567",
                                 "NTN: NTN-42",
                                 "shop@example.com",
                                 "CORNER SHOP",
                                 "Tax Invoice",
                                 "Customer:",
                                 "AYESHA KHAN",
                                 "Order No: ORD1741165620000",
                                 "Date: 5/3/2025 09:07",
                                 "# Item Name Qty Price Total",
                                 "1 Green Tea 2 USD 10.00 USD 20.00",
                                 "2 Rusk 3 USD 5.00 USD 15.00",
                                 "Total 5 USD 35.00",
                                 "Amount In Words",
                                 "30 USD Only",
                                 "For, Corner Shop",
                                 "Authorized Signatory",
                                 "Sub Total USD 35.00",
                                 "Discount -USD 5.00",
                                 "Tax (17.5%) USD 0.00",
                                 "Total USD 30.00",
                                 "Cash Received USD 50.00",
                                 "Change USD 20.00",
                                 "See you soon",
                                 "ORD1741165620000"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // The address needs its switch.
    EXPECT_FALSE(text.contains(QStringLiteral("Address:")));
}

TEST_F(ReceiptServiceTest, A4FallbacksWithoutCompanyCustomerOrTax)
{
    requireTools();
    Settings settings;
    settings.phone = QStringLiteral("0300 1234567"); // its switch is off
    settings.footerMessage = QStringLiteral("   ");
    const QString text = squeezed(pdfTools::text(write(sale(1), settings, QStringLiteral("a4_bare"))));

    // Without a company name the receipt goes by POS, and the single P on a line of its own is
    // that name's initial.
    for (const char* expected : {"P\n", "POS", "Receipt", "WALK-IN CUSTOMER", "For, POS", "Rupees Only"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    for (const char* absent : {"Tel:", "Discount", "Tax (", "Tax Invoice"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
}

TEST_F(ReceiptServiceTest, TheBarcodeOfEachFormatReadsAsTheOrderNumber)
{
    requireTools();
    for (const char* printerType : {"58mm Thermal", "80mm Thermal", "A4 Printer"}) {
        SCOPED_TRACE(printerType);
        // The name becomes part of file names, so its blanks are replaced.
        const QString name = QString::fromUtf8(printerType).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString pdf = write(sale(), shop(QString::fromUtf8(printerType)), name);
        const QStringList pages = renders(pdf, name);
        ASSERT_EQ(pages.size(), 1);
        // Comparing the whole list also fails on an extra, wrongly read value, not just on a
        // missing one.
        EXPECT_EQ(scanned(pages), QStringList{QStringLiteral("ORD1741165620000")});
    }
}

TEST_F(ReceiptServiceTest, TwoHundredLinesMakeOneTallRollAndSeveralA4Pages)
{
    requireTools();
    const OrderData data = sale(200);
    // Summed for the closing row of the A4 table. The quantities repeat 2, 3, 4, 1, so 200 lines
    // make 50 x 10 = 500.
    qint64 quantities = 0;
    for (const ReceiptItem& item : data.items)
        quantities += item.quantity;

    const QString roll = write(data, shop(QStringLiteral("80mm Thermal")), QStringLiteral("long_roll"));
    const QList<QSizeF> rollSizes = pdfTools::pageSizes(roll);
    ASSERT_EQ(rollSizes.size(), 1);
    EXPECT_GT(rollSizes.first().height(), 1000);
    // 14400 points are 200 inches, the customary limit for the side of a PDF page.
    EXPECT_LE(rollSizes.first().height(), 14400);

    const QString a4 = write(data, shop(QStringLiteral("A4 Printer")), QStringLiteral("long_a4"));
    const QList<QSizeF> a4Sizes = pdfTools::pageSizes(a4);
    EXPECT_GT(a4Sizes.size(), 2);
    for (const QSizeF& size : a4Sizes)
        EXPECT_NEAR(size.height(), kA4.height(), 1);

    const QString money = QStringLiteral("Rs %1").arg(data.subtotal, 0, 'f', 2);
    // Each name must occur exactly once in both layouts: a line lost or printed twice at a page
    // break would change the count.
    for (const QString& pdf : {roll, a4}) {
        SCOPED_TRACE(pdf.toStdString());
        const QString text = squeezed(pdfTools::text(pdf));
        for (const ReceiptItem& item : data.items)
            EXPECT_EQ(text.count(item.productName), 1) << item.productName.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Sub Total ") + money)) << money.toStdString();
        // The barcode's own test reads it; these long pages are rendered only for a reviewer.
        if (!pdfTools::reviewDir().isEmpty()) {
            EXPECT_EQ(scanned(renders(pdf, QFileInfo(pdf).baseName())),
                      QStringList{QStringLiteral("ORD1741165620000")});
        }
    }
    const QString a4Text = squeezed(pdfTools::text(a4));
    // The closing row sums the lines; the heading row stands on every page.
    EXPECT_TRUE(a4Text.contains(QStringLiteral("Total %1 %2").arg(quantities).arg(money))) << a4Text.toStdString();
    const qsizetype headings = a4Text.count(QStringLiteral("# Item Name Qty Price Total"));
    // One page may do without the heading, which leaves room for a last page that holds no table
    // rows.
    EXPECT_GE(headings, a4Sizes.size() - 1);
    EXPECT_LE(headings, a4Sizes.size());
}

TEST_F(ReceiptServiceTest, ARollLongerThanThePdfLimitContinuesOnAnotherPage)
{
    requireTools();
    // Enough lines to outgrow a single page of 14400 points on the narrow roll.
    const OrderData data = sale(700);
    const QString pdf = write(data, shop(QStringLiteral("58mm Thermal")), QStringLiteral("longest_roll"));
    const QList<QSizeF> sizes = pdfTools::pageSizes(pdf);
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_LE(sizes.first().height(), 14400);
    // The first page has to be filled nearly to the limit before the second begins, rather than
    // the roll being split evenly.
    EXPECT_GT(sizes.first().height(), 14000);
    EXPECT_NEAR(sizes.last().width(), kWidth58, 1);
    const QString text = pdfTools::text(pdf);
    for (const ReceiptItem& item : data.items)
        EXPECT_EQ(text.count(item.productName), 1) << item.productName.toStdString();
}

TEST_F(ReceiptServiceTest, ALogoIsDrawnAndAnUnreadableOneIsLeftOut)
{
    requireTools();
    QImage logo(64, 64, QImage::Format_RGB32);
    // Plain red, so the logo can be recognised by its colour in the rendered page.
    logo.fill(Qt::red);
    const QString logoPath = QDir(TestEnvironment::homeDir()).filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(logoPath));
    const QString brokenPath = QDir(TestEnvironment::homeDir()).filePath(QStringLiteral("broken.png"));
    QFile broken(brokenPath);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    // Closing writes the buffered bytes out before the receipt reads the file.
    broken.close();

    for (const char* printerType : {"80mm Thermal", "A4 Printer"}) {
        SCOPED_TRACE(printerType);
        Settings settings = shop(QString::fromUtf8(printerType));
        settings.showLogo = true;
        settings.logoPath = logoPath;
        // The first two characters, 80 or A4, are enough to keep the files of the two layouts
        // apart.
        const QString name = QStringLiteral("logo_") + QString::fromUtf8(printerType).left(2);
        // If nothing was rendered, value(0) gives an empty path and so a null image, which the
        // next check reports instead of crashing.
        const QImage page(renders(write(sale(), settings, name), name).value(0));
        ASSERT_FALSE(page.isNull());
        int red = 0;
        // Looks at the top 500 rows, about 42 mm at 300 dpi, and at every second pixel both ways.
        // More than 100 hits therefore stand for roughly 400 red pixels.
        for (int y = 0; y < qMin(page.height(), 500); y += 2) {
            for (int x = 0; x < page.width(); x += 2) {
                const QColor colour = page.pixelColor(x, y);
                // The bounds leave room for edges softened when the logo is scaled.
                red += colour.red() > 230 && colour.green() < 30 && colour.blue() < 30 ? 1 : 0;
            }
        }
        EXPECT_GT(red, 100);

        // A logo that can't be read must not stop the receipt: it still comes out as one page.
        settings.logoPath = brokenPath;
        EXPECT_EQ(pdfTools::pageSizes(write(sale(), settings, name + QStringLiteral("_broken"))).size(), 1);
    }
}

TEST_F(ReceiptServiceTest, SavedNamesFollowTheNameRule)
{
    // Characters that file names can't hold become one underscore each, so the five after z give
    // five, and a sixth joins the number 99. Endings of .pdf are removed even when doubled, but a
    // .pdf in the middle of a name stays.
    const struct
    {
        const char* given;
        const char* saved;
    } cases[] = {
        {"receipt_ORD17.pdf", "receipt_ORD17_99.pdf"},
        {"a/b:c.pdf", "a_b_c_99.pdf"},
        {"x\\y*z?\"<>|.pdf", "x_y_z______99.pdf"},
        {"two.pdf.pdf", "two_99.pdf"},
        {"notes", "notes_99.pdf"},
        {"a.pdf.txt", "a.pdf.txt_99.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReceiptService::savedFileName(QString::fromUtf8(c.given), 99), QString::fromUtf8(c.saved));
}

TEST_F(ReceiptServiceTest, SavingNeverReplacesAFile)
{
    const ReceiptDocument document = await(ReceiptService::generateReceiptPdf(sale(), shop("A4 Printer")));
    const QString downloads = AppPaths::downloadsDir();
    // The folder doesn't exist yet, so the first save has to create it.
    ASSERT_FALSE(QFileInfo::exists(downloads));

    // The name is the same and the clock stands still, so all three saves ask for the same file.
    // The later ones must step aside to -2 and -3.
    const std::optional<QString> first = ReceiptService::downloadReceipt(QStringLiteral("receipt_ORD1.pdf"), document);
    const std::optional<QString> second = ReceiptService::downloadReceipt(QStringLiteral("receipt_ORD1.pdf"), document);
    const std::optional<QString> third = ReceiptService::downloadReceipt(QStringLiteral("receipt_ORD1.pdf"), document);

    const QString stem = QDir(downloads).filePath(QStringLiteral("receipt_ORD1_%1").arg(clock.nowMs()));
    EXPECT_EQ(first, stem + QStringLiteral(".pdf"));
    EXPECT_EQ(second, stem + QStringLiteral("-2.pdf"));
    EXPECT_EQ(third, stem + QStringLiteral("-3.pdf"));
    for (const auto& path : {first, second, third}) {
        // A save that gave no path becomes an empty name here, and opening it fails the test.
        QFile file(path.value_or(QString()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), document.pdf());
    }
}

TEST_F(ReceiptServiceTest, WithoutADownloadsFolderNothingIsSaved)
{
    const ReceiptDocument document = await(ReceiptService::generateReceiptPdf(sale(), shop("A4 Printer")));
    // A plain file in the folder's place keeps the folder from being created. The save then
    // answers with no value instead of throwing.
    QFile blocker(AppPaths::downloadsDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_EQ(ReceiptService::downloadReceipt(QStringLiteral("receipt_ORD1.pdf"), document), std::nullopt);
}

TEST_F(ReceiptServiceTest, PrintOutcomesComeFromThePrinter)
{
    const ReceiptDocument document = await(ReceiptService::generateReceiptPdf(sale(), shop("58mm Thermal")));
    FakeReceiptPrinter printer(QDir(TestEnvironment::homeDir()).filePath(QStringLiteral("printed")));
    // The service works with this very printer object, so the answers set on it later take effect.
    ReceiptService service(printer);

    EXPECT_EQ(await(service.printReceipt(document)).kind, ReceiptPrinter::Outcome::Kind::Printed);
    ASSERT_EQ(printer.printed().size(), 1);
    if (pdfTools::has(QStringLiteral("pdfinfo"))) {
        const QList<QSizeF> sizes = pdfTools::pageSizes(printer.printed().first());
        ASSERT_EQ(sizes.size(), 1);
        EXPECT_NEAR(sizes.first().width(), kWidth58, 1);
        // The printer must get the roll at the height the document was laid out with, not on a
        // standard sheet.
        EXPECT_NEAR(sizes.first().height(), document.firstPageSize().height(), 1);
    }

    printer.setAnswer(FakeReceiptPrinter::Answer::Cancel);
    EXPECT_EQ(await(service.printReceipt(document)).kind, ReceiptPrinter::Outcome::Kind::Cancelled);
    printer.setAnswer(FakeReceiptPrinter::Answer::Throw);
    // The exception from the printer doesn't come through await(): the service turns it into a
    // failed outcome that carries its message.
    const ReceiptPrinter::Outcome thrown = await(service.printReceipt(document));
    EXPECT_EQ(thrown.kind, ReceiptPrinter::Outcome::Kind::Failed);
    EXPECT_EQ(thrown.failure, QStringLiteral("The print dialog broke"));
    // Still the one receipt from the first call: neither the cancelled nor the failed print added
    // another.
    EXPECT_EQ(printer.printed().size(), 1);
}

} // namespace
