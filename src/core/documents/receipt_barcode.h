#pragma once

#include "core/barcodes/barcode_symbol.h"

#include <QFont>
#include <QString>

class QPainter;
class QPaintDevice;
class QRectF;

// The Code 128 symbol of an order number with the number printed under its bars, as both receipt
// layouts draw it. The quiet zones stay white inside the box given.
class ReceiptBarcode
{
public:
    // Throws a PosError when the number cannot be encoded.
    explicit ReceiptBarcode(const QString& orderNumber);

    // Paints the bars over the box less the number's line, and the number centred under them.
    void paint(QPainter& painter, const QRectF& box, const QFont& numberFont) const;

private:
    QString m_number;
    BarcodeSymbol m_symbol;
};
