/*
 * Encodes an order number once, on construction, and paints its bars with the number's text below.
 */
#include "core/documents/receipt_barcode.h"

#include "core/documents/document_pages.h"

#include <QPainter>

ReceiptBarcode::ReceiptBarcode(const QString& orderNumber)
    : m_number(orderNumber), m_symbol(BarcodeSymbol::encode(BarcodeSymbology::Code128, orderNumber))
{
}

void ReceiptBarcode::paint(QPainter& painter, const QRectF& box, const QFont& numberFont) const
{
    const double textHeight = DocumentPages::textHeight(numberFont, *painter.device(), box.width(), m_number);
    // The bars keep a height of at least 1 even when the wrapped number is taller than the box.
    const QRectF bars(box.left(), box.top(), box.width(), qMax(1.0, box.height() - textHeight));
    m_symbol.paint(painter, bars, numberFont);
    DocumentPages::drawText(painter, QRectF(box.left(), bars.bottom(), box.width(), textHeight), Qt::AlignHCenter,
                            numberFont, Qt::black, m_number);
}
