/*
 * Builds one label as a column of widgets, from the sequence tag down to the SKU. The options can
 * leave out the company, product name and price rows; the tag, the barcode and the SKU are added
 * regardless. For the barcode, the value is cleaned, its symbology chosen and the symbol encoded
 * once, after which SymbolView repaints from the stored result. If encoding throws, a fallback of
 * the same size takes its place and sets the flag that isFallback reads, so the flag is settled
 * once the constructor returns.
 */
#include "gui/dashboard_screen/products/barcode_label_card.h"

#include "core/barcodes/barcode_rules.h"
#include "core/barcodes/barcode_symbol.h"
#include "core/logging.h"
#include "core/pos_error.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/labels.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Both sizes are unscaled and pass through Scaler before use.
constexpr double cardWidth = 200;
constexpr double quietMargin = 6;

// Paints an encoded symbol, black on white, at the preview's size.
class SymbolView : public QWidget
{
public:
    // The view keeps the symbol itself, so a repaint needs neither the record nor another
    // encoding.
    SymbolView(BarcodeSymbol symbol, QSize size) : m_symbol(std::move(symbol))
    {
        setObjectName(QStringLiteral("barcodeSymbol"));
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        m_symbol.paint(painter, QRectF(rect()), font());
    }

private:
    BarcodeSymbol m_symbol;
};

// Shortens `text` to what `lines` lines of `width` pixels hold, ending in "…" when cut.
QString elideToLines(const QString& text, const QFont& font, int width, int lines)
{
    // The text is measured as one long line, and two average characters are held back because word
    // wrap can leave line ends unused. With a width of 180, two lines and an average character of
    // 7, the limit is 180 * 2 - 14 = 346 pixels.
    const QFontMetrics metrics(font);
    return metrics.elidedText(text, Qt::ElideRight, width * lines - metrics.averageCharWidth() * 2);
}

} // namespace

BarcodeLabelCard::BarcodeLabelCard(const GeneratedBarcode& record, Options options, QWidget* parent) : QFrame(parent)
{
    // The style sheet selects by this name. QLabel is a QFrame too, so a plain QFrame rule would
    // also draw the border round the labels inside the card.
    setObjectName(QStringLiteral("barcodeLabelCard"));
    setStyleSheet(QStringLiteral("QFrame#barcodeLabelCard { background: white; border: 1px solid %1;"
                                 " border-radius: %2px; }")
                      .arg(palette::css(palette::grey))
                      .arg(Scaler::w(8)));
    // Never so narrow that a thirteen-digit sequence tag is cut.
    const int width = qMax(170, Scaler::w(cardWidth));
    // The lower bound is in unscaled pixels: a scaled width of 150 still gives a card of 170.
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Scaler::w(10), Scaler::h(10), Scaler::w(10), Scaler::h(10));
    column->setSpacing(Scaler::h(4));
    // What is left for text between the left and right margins of 10 each: 200 - 20 = 180 at a
    // scale of one.
    const int inner = width - Scaler::w(20);

    QLabel* tag = chip(sequenceTag(record.sequenceNumber), 11, palette::darkTeal, QColor(palette::lightCyan));
    tag->setObjectName(QStringLiteral("sequenceTag"));
    column->addWidget(tag, 0, Qt::AlignHCenter);
    if (options.showCompanyName) {
        QLabel* company = textLabel(record.companyName, 12, QFont::Bold, palette::darkTeal);
        company->setObjectName(QStringLiteral("companyName"));
        company->setAlignment(Qt::AlignCenter);
        column->addWidget(company);
    }
    if (options.showProductName) {
        // Created empty because the cut depends on the label's own font; the shortened text is set
        // once that font is known.
        QLabel* name = textLabel({}, 12, QFont::Medium, palette::darkTeal);
        name->setObjectName(QStringLiteral("productName"));
        name->setText(elideToLines(record.productName, name->font(), inner, 2));
        name->setWordWrap(true);
        name->setAlignment(Qt::AlignCenter);
        column->addWidget(name);
    }
    if (options.showPrice) {
        // Two decimals and no thousands separator: 1250 shows as "Rs 1250.00".
        QLabel* price = textLabel(QStringLiteral("Rs ") + QString::number(record.price, 'f', 2), 11, QFont::Normal,
                                  palette::blueGrey);
        price->setObjectName(QStringLiteral("price"));
        price->setAlignment(Qt::AlignCenter);
        column->addWidget(price);
    }
    column->addWidget(buildSymbol(record), 0, Qt::AlignHCenter);
    QLabel* sku = textLabel(record.sku, 11, QFont::DemiBold, palette::darkTeal);
    sku->setObjectName(QStringLiteral("sku"));
    // Letter spacing belongs to the font, so a copy is changed and has to be set back on the
    // label.
    QFont spaced = sku->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    sku->setFont(spaced);
    sku->setAlignment(Qt::AlignCenter);
    column->addWidget(sku);
}

// Pads but does not cut: 7 gives "#007" and 1234 gives "#1234".
QString BarcodeLabelCard::sequenceTag(qint64 sequenceNumber)
{
    return QStringLiteral("#") + QString::number(sequenceNumber).rightJustified(3, QLatin1Char('0'));
}

// The widget is returned without a parent; the constructor's column layout takes it over.
QWidget* BarcodeLabelCard::buildSymbol(const GeneratedBarcode& record)
{
    const QString value = BarcodeRules::sanitizeBarcodeValue(record.barcodeValue, record.barcodeFormat);
    const BarcodeSymbology symbology = BarcodeRules::getBarcodeType(record.barcodeFormat);
    // Both sides of a QR code use the horizontal scale, which keeps it square even where the
    // vertical scale differs.
    const QSize size = symbology == BarcodeSymbology::QrCode ? QSize(Scaler::w(100), Scaler::w(100))
                                                             : QSize(Scaler::w(160), Scaler::h(60));
    QWidget* content = nullptr;
    try {
        content = new SymbolView(BarcodeSymbol::encode(symbology, value), size);
    } catch (const std::exception& error) {
        qCInfo(lcUi).noquote() << "⚠️ Barcode preview fallback:" << PosError::textOf(error);
        // In the barcode's place, at its size.
        content = buildFallback(value);
        content->setFixedSize(size);
    }
    // White all round the symbol, as a scanner needs.
    auto* ground = new QWidget;
    ground->setObjectName(QStringLiteral("barcodeGround"));
    // A plain child widget does not fill its background by default, so without this the white set
    // in the palette would not show.
    ground->setAutoFillBackground(true);
    QPalette white = ground->palette();
    white.setColor(QPalette::Window, Qt::white);
    ground->setPalette(white);
    auto* around = new QVBoxLayout(ground);
    const int margin = Scaler::w(quietMargin);
    around->setContentsMargins(margin, margin, margin, margin);
    around->addWidget(content, 0, Qt::AlignCenter);
    return ground;
}

QWidget* BarcodeLabelCard::buildFallback(const QString& value)
{
    m_fallback = true;
    auto* fallback = new QWidget;
    fallback->setObjectName(QStringLiteral("barcodeFallback"));
    auto* column = new QVBoxLayout(fallback);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Scaler::h(2));
    // This stretch and the one at the end keep the icon and value centred in the fixed height the
    // caller sets.
    column->addStretch(1);
    column->addWidget(iconLabel(QStringLiteral("view_week"), 32, palette::blueGrey), 0, Qt::AlignHCenter);
    QLabel* text = textLabel(value, 11, QFont::Normal, palette::blueGrey);
    text->setObjectName(QStringLiteral("fallbackValue"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch(1);
    return fallback;
}
