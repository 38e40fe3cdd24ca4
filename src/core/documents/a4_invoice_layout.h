#pragma once

#include "core/documents/document_pages.h"
#include "core/documents/receipt_barcode.h"
#include "core/models/order_data.h"
#include "core/models/settings.h"

#include <QImage>

class QPaintDevice;

// The A4 invoice: the red and dark header with the logo and contact lines, the customer and order
// block, the items table, and the bottom section (amount line, barcode, signature, totals box). A
// table too long for the page continues on further pages under a repeated header row; the bottom
// section follows the table on the last page, and every page has the dark footer band.
class A4InvoiceLayout
{
public:
    static constexpr double kPageWidth = 595.275590551181;
    static constexpr double kPageHeight = 841.8897637795275;

    // Throws a PosError when the order number cannot be encoded.
    A4InvoiceLayout(OrderData data, Settings settings, QImage logo);

    QList<DocumentPages::Page> pages(const QPaintDevice& device) const;

private:
    struct Block
    {
        double height = 0;
        DocumentPages::Painting paint; // painted with its top at 0
    };

    Block header(const QPaintDevice& device) const;
    Block orderMeta(const QPaintDevice& device) const;
    // The header row and the closing row of the items table, and one row per line.
    Block tableRow(const QPaintDevice& device, const QStringList& cells, bool isHeading, bool striped) const;
    Block bottomSection(const QPaintDevice& device) const;

    OrderData m_data;
    Settings m_settings;
    QImage m_logo;
    double m_base;
    ReceiptBarcode m_barcode;
};
