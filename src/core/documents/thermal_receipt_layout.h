#pragma once

#include "core/documents/document_pages.h"
#include "core/documents/receipt_barcode.h"
#include "core/models/order_data.h"
#include "core/models/settings.h"

#include <QImage>

class QPaintDevice;

// The receipt of a thermal roll: one centred column of the shop's lines, the sale's lines, its sums
// and the order's barcode. On a roll the page is as tall as the column, up to the PDF page limit,
// and the column continues on further pages beyond it; on a fixed page it continues likewise.
class ThermalReceiptLayout
{
public:
    // `pageHeight` 0 lays out a roll. Throws a PosError when the order number cannot be encoded.
    ThermalReceiptLayout(OrderData data, Settings settings, QImage logo, double pageWidth, double pageHeight);

    QList<DocumentPages::Page> pages(const QPaintDevice& device) const;

private:
    struct Entry
    {
        double height = 0;
        DocumentPages::Painting paint; // painted with its top at 0
    };

    QList<Entry> entries(const QPaintDevice& device) const;

    OrderData m_data;
    Settings m_settings;
    QImage m_logo;
    double m_pageWidth;
    double m_pageHeight;
    ReceiptBarcode m_barcode;
};
