/*
 * Turns a value into dark rectangles and text positions with zint, then draws them on a painter.
 * encode does the zint work once and copies the outcome into Qt types, so the zint symbol can be
 * freed on return and a BarcodeSymbol holds no library memory. paint only scales the stored
 * geometry, so one symbol serves targets of different sizes without being encoded again. A failure
 * to encode surfaces as a PosError from encode; paint draws nothing for an empty symbol or target.
 */
#include "core/barcodes/barcode_symbol.h"

#include "core/pos_error.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <zint.h>

#include <memory>

namespace {

// Frees the symbol with zint's own function on every way out of encode, the throws included.
struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

int zintSymbology(BarcodeSymbology symbology)
{
    // There is no default case, so a compiler can warn when a new symbology is added without a
    // mapping here.
    switch (symbology) {
    case BarcodeSymbology::Ean13:
        return BARCODE_EANX;
    case BarcodeSymbology::QrCode:
        return BARCODE_QRCODE;
    case BarcodeSymbology::Code128:
        break;
    }
    return BARCODE_CODE128;
}

} // namespace

BarcodeSymbol BarcodeSymbol::encode(BarcodeSymbology symbology, const QString& value, bool withText)
{
    const std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw PosError(QStringLiteral("Barcode failed: out of memory"));
    symbol->symbology = zintSymbology(symbology);
    symbol->input_mode = UNICODE_MODE;
    // EAN-13 carries its quiet zones by default; Code 128 and QR get theirs from this flag.
    symbol->output_options |= BARCODE_QUIET_ZONES;
    symbol->show_hrt = withText ? 1 : 0;

    const QByteArray data = value.toUtf8();
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0);
    // Codes below ZINT_ERROR are warnings that still leave a usable symbol. The error text lives
    // inside the symbol, so it is copied into the exception before unwinding frees it.
    if (status >= ZINT_ERROR || !symbol->vector)
        throw PosError(QStringLiteral("Barcode failed: ") + QString::fromUtf8(symbol->errtxt));

    BarcodeSymbol result;
    result.m_symbology = symbology;
    result.m_size = QSizeF(symbol->vector->width, symbol->vector->height);
    for (const zint_vector_rect* rect = symbol->vector->rectangles; rect; rect = rect->next) {
        // Zint only lays white rectangles over dark ones for symbols this wrapper never draws.
        if (rect->colour == -1 || rect->colour == 7)
            result.m_bars.append(QRectF(rect->x, rect->y, rect->width, rect->height));
    }
    for (const zint_vector_string* string = symbol->vector->strings; string; string = string->next) {
        result.m_texts.append(Text{QPointF(string->x, string->y), string->fsize,
                                   QString::fromUtf8(reinterpret_cast<const char*>(string->text), string->length)});
    }
    return result;
}

void BarcodeSymbol::paint(QPainter& painter, const QRectF& target, const QFont& font) const
{
    // Guards the divisions below against a zero width or height.
    if (m_size.isEmpty() || target.isEmpty())
        return;
    double scaleX = target.width() / m_size.width();
    double scaleY = target.height() / m_size.height();
    QPointF origin = target.topLeft();
    // QR modules must stay square, so both axes take the smaller scale. A 50 by 50 symbol in a 200
    // by 100 target has scales 4 and 2: it is drawn at 2, 100 wide, and moved right by (200 - 100)
    // / 2 = 50.
    if (m_symbology == BarcodeSymbology::QrCode) {
        const double scale = qMin(scaleX, scaleY);
        scaleX = scale;
        scaleY = scale;
        origin +=
            QPointF((target.width() - m_size.width() * scale) / 2, (target.height() - m_size.height() * scale) / 2);
    }

    painter.save();
    painter.setPen(Qt::NoPen);
    // The white ground covers the quiet zones too, so the symbol keeps its contrast on a coloured
    // background.
    painter.fillRect(QRectF(origin, QSizeF(m_size.width() * scaleX, m_size.height() * scaleY)), Qt::white);
    QPainterPath bars;
    for (const QRectF& bar : m_bars)
        bars.addRect(QRectF(origin.x() + bar.x() * scaleX, origin.y() + bar.y() * scaleY, bar.width() * scaleX,
                            bar.height() * scaleY));
    painter.fillPath(bars, Qt::black);

    if (!m_texts.isEmpty()) {
        painter.setPen(Qt::black);
        // The digits must fit between the guard bars, which follow the width; and under the bars,
        // which follow the height.
        const double textScale = qMin(scaleX, scaleY);
        for (const Text& text : m_texts) {
            QFont sized = font;
            // Converts device pixels to points: 12 pixels at 96 dpi become 9 points. The floor of
            // 1 keeps the size positive, which setPointSizeF requires.
            sized.setPointSizeF(qMax(1.0, text.size * textScale) * 72.0 / painter.device()->logicalDpiY());
            painter.setFont(sized);
            const QFontMetricsF metrics(sized, painter.device());
            const double width = metrics.horizontalAdvance(text.text);
            // The stored baseline point is the centre of the text, while drawText starts at the
            // left end, hence the half width.
            const QPointF baseline(origin.x() + text.baseline.x() * scaleX - width / 2,
                                   origin.y() + text.baseline.y() * scaleY);
            painter.drawText(baseline, text.text);
        }
    }
    painter.restore();
}
