/*
 * Encodes values into symbols of bars and optional text, then checks their geometry, text,
 * failures and painted result. The helpers measure a symbol through its bar rectangles or paint it
 * into an image. Geometry is compared in modules, so the tests don't depend on the unit the symbol
 * uses. The last test goes the whole way round: encode, paint, save as PNG, and scan the files
 * back.
 */
#include "core/barcodes/barcode_symbol.h"

#include "core/documents/document_font.h"
#include "core/pos_error.h"
#include "support/pdf_tools.h"
#include "support/test_environment.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The symbol's module (X-dimension): its narrowest bar.
double moduleOf(const BarcodeSymbol& symbol)
{
    // Starting from the full width means a symbol without bars yields that width, so callers check
    // for bars first.
    double module = symbol.size().width();
    for (const QRectF& bar : symbol.bars())
        module = std::min(module, bar.width());
    return module;
}

QRectF barsExtent(const BarcodeSymbol& symbol)
{
    QRectF extent;
    for (const QRectF& bar : symbol.bars())
        extent = extent.isNull() ? bar : extent.united(bar);
    return extent;
}

QImage painted(const BarcodeSymbol& symbol, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // Gray is neither bar nor quiet zone, so a pixel the symbol never painted can be told from a
    // white one.
    image.fill(Qt::gray);
    QPainter painter(&image);
    symbol.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), DocumentFont::font(10, false, image));
    return image;
}

bool hasDark(const QImage& image, const QRect& area)
{
    // QRect's bottom and right are the last row and column inside it, so the inclusive loops cover
    // the area exactly.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 64)
                return true;
        }
    }
    return false;
}

TEST(BarcodeSymbolTest, EachSymbologyKeepsItsQuietZones)
{
    const struct
    {
        BarcodeSymbology symbology;
        const char* value;
        double left;  // in modules
        double right; // in modules
    } cases[] = {
        {BarcodeSymbology::Code128, "SKU-1001", 10, 10},
        {BarcodeSymbology::Ean13, "400638133393", 11, 7},
        {BarcodeSymbology::QrCode, "https://shop.example/p/7", 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const BarcodeSymbol symbol = BarcodeSymbol::encode(c.symbology, QString::fromUtf8(c.value));
        // Stops the test here, because without bars the module and the extent below would be
        // meaningless.
        ASSERT_FALSE(symbol.bars().isEmpty());
        const double module = moduleOf(symbol);
        const QRectF bars = barsExtent(symbol);
        EXPECT_NEAR(bars.left() / module, c.left, 0.01);
        // The right quiet zone is what remains between the last bar and the symbol's full width,
        // so the size has to include the blank margin.
        EXPECT_NEAR((symbol.size().width() - bars.right()) / module, c.right, 0.01);
        EXPECT_TRUE(symbol.texts().isEmpty());
    }
    const BarcodeSymbol qr = BarcodeSymbol::encode(BarcodeSymbology::QrCode, QStringLiteral("https://shop.example"));
    EXPECT_EQ(qr.size().width(), qr.size().height());
    EXPECT_NEAR(barsExtent(qr).top() / moduleOf(qr), 4, 0.01);
}

TEST(BarcodeSymbolTest, TheNumberUnderTheBarsIsPrintedOnlyWhenAskedFor)
{
    // Joins the text pieces in order, so the check holds however many pieces the number is split
    // into.
    const auto textOf = [](const BarcodeSymbol& symbol) {
        QString all;
        for (const BarcodeSymbol::Text& text : symbol.texts())
            all += text.text;
        return all;
    };
    EXPECT_EQ(textOf(BarcodeSymbol::encode(BarcodeSymbology::Ean13, QStringLiteral("400638133393"), true)),
              QStringLiteral("4006381333931"));
    EXPECT_EQ(textOf(BarcodeSymbol::encode(BarcodeSymbology::Code128, QStringLiteral("SKU-1001"), true)),
              QStringLiteral("SKU-1001"));
    // A QR code carries no printed text even when it is asked for.
    EXPECT_TRUE(BarcodeSymbol::encode(BarcodeSymbology::QrCode, QStringLiteral("SKU-1001"), true).texts().isEmpty());
}

TEST(BarcodeSymbolTest, AValueTheSymbologyCannotCarryFailsWithZintsReason)
{
    // Code128 gets a character it can't encode and an empty value; EAN-13 gets letters and then
    // fourteen digits, which is too many.
    const struct
    {
        BarcodeSymbology symbology;
        const char* value;
    } cases[] = {
        {BarcodeSymbology::Code128, "茶"},
        {BarcodeSymbology::Code128, ""},
        {BarcodeSymbology::Ean13, "ABC"},
        {BarcodeSymbology::Ean13, "12345678901234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        try {
            BarcodeSymbol::encode(c.symbology, QString::fromUtf8(c.value));
            ADD_FAILURE() << "encoded";
        } catch (const PosError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Barcode failed: ")));
            // The prefix is 16 characters long, so a longer message proves that a reason follows
            // it.
            EXPECT_GT(error.message().size(), 16);
        }
    }
}

TEST(BarcodeSymbolTest, PaintedSymbolsScanBackAndAQrCodeStaysSquare)
{
    // A QR code in a wide box is centred: the sides stay background.
    const QImage qr = painted(BarcodeSymbol::encode(BarcodeSymbology::QrCode, QStringLiteral("QR-7")), QSize(600, 200));
    EXPECT_EQ(QColor(qr.pixel(100, 100)), QColor(Qt::gray));
    EXPECT_EQ(QColor(qr.pixel(500, 100)), QColor(Qt::gray));
    EXPECT_EQ(QColor(qr.pixel(205, 100)), QColor(Qt::white));

    // The EAN-13 number under the bars, as a receipt prints it.
    const QImage ean =
        painted(BarcodeSymbol::encode(BarcodeSymbology::Ean13, QStringLiteral("400638133393"), true), QSize(600, 300));
    EXPECT_TRUE(hasDark(ean, QRect(200, 270, 200, 25)));

    const QDir home(TestEnvironment::homeDir());
    QStringList files;
    const QString qrPath = home.filePath("qr.png");
    const QString eanPath = home.filePath("ean.png");
    ASSERT_TRUE(qr.save(qrPath));
    ASSERT_TRUE(ean.save(eanPath));
    // The extra copy is written only when a review directory is set, and its result doesn't affect
    // the test.
    if (const QString review = pdfTools::reviewDir(); !review.isEmpty())
        ean.save(QDir(review).filePath("barcode_symbol_ean13_with_text.png"));
    QStringList values = pdfTools::scan({qrPath, eanPath});
    // Sorting makes the comparison independent of the order in which the scanner reports the
    // files.
    values.sort();
    EXPECT_EQ(values, QStringList({QStringLiteral("4006381333931"), QStringLiteral("QR-7")}));
}

} // namespace
