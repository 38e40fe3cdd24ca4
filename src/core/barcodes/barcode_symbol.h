#pragma once

#include "core/barcodes/barcode_symbology.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QFont;
class QPainter;

// One encoded barcode as zint lays it out: dark rectangles and, when asked for, the human-readable
// text, in zint's own units, quiet zones included. Encoded once and painted as often as needed on
// any painter (PDF, printer, image), so labels and receipts draw the same symbol.
class BarcodeSymbol
{
public:
    struct Text
    {
        QPointF baseline; // centre of the text's baseline
        double size = 0;  // font size in the symbol's units
        QString text;
    };

    // Encodes `value` (UTF-8 text) in `symbology`, with the symbology's quiet zones. `withText` adds
    // the number under the bars where the symbology prints one (never for QR). Throws a PosError
    // naming zint's reason when the value cannot be encoded.
    static BarcodeSymbol encode(BarcodeSymbology symbology, const QString& value, bool withText = false);

    BarcodeSymbology symbology() const { return m_symbology; }
    // The symbol's extent, quiet zones and text included, in zint's units.
    QSizeF size() const { return m_size; }
    const QList<QRectF>& bars() const { return m_bars; }
    const QList<Text>& texts() const { return m_texts; }

    // Paints the symbol in black on white into `target`. A QR code keeps its square shape, centred;
    // a linear symbol is stretched to fill `target`. Texts are drawn in `font` (its family and
    // weight; the size follows the symbol).
    void paint(QPainter& painter, const QRectF& target, const QFont& font) const;

private:
    BarcodeSymbology m_symbology = BarcodeSymbology::Code128;
    QSizeF m_size;
    QList<QRectF> m_bars;
    QList<Text> m_texts;
};
