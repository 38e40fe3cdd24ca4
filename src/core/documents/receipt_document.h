#pragma once

#include "core/documents/document_pages.h"
#include "core/models/order_data.h"
#include "core/models/settings.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>

class QPagedPaintDevice;
class QPaintDevice;

// A built receipt: the sale and the settings it was built with, in the layout the printer type
// chooses, and its PDF. The same layout paints the PDF and any printer.
class ReceiptDocument
{
public:
    ReceiptDocument() = default;

    // Lays the receipt out and writes its PDF. Throws a PosError when it cannot be drawn.
    static ReceiptDocument build(OrderData data, Settings settings, QImage logo);

    const OrderData& data() const { return m_data; }
    const Settings& settings() const { return m_settings; }
    const QByteArray& pdf() const { return m_pdf; }
    // The first page's size in points: where a printer starts.
    QSizeF firstPageSize() const { return m_firstPageSize; }
    bool isRoll() const;

    // The pages as laid out with the text measured on `device`.
    QList<DocumentPages::Page> pages(const QPaintDevice& device) const;
    // Paints every page on `device`, which must not be painted on yet. Throws a PosError on failure.
    void paint(QPagedPaintDevice& device) const;

private:
    OrderData m_data;
    Settings m_settings;
    QImage m_logo;
    QByteArray m_pdf;
    QSizeF m_firstPageSize;
};
