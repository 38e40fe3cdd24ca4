/*
 * Joins a sale, its settings and a logo into pages and paints them through DocumentPages. Building
 * moves the inputs into the document, lays it out on a PDF writer and keeps the bytes and first
 * page size; painting on another device lays the same data out again, so text is measured where it
 * is drawn.
 */
#include "core/documents/receipt_document.h"

#include "core/documents/a4_invoice_layout.h"
#include "core/documents/receipt_formats.h"
#include "core/documents/thermal_receipt_layout.h"
#include "core/services/receipt_service.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPdfWriter>

namespace {

constexpr int kPdfResolution = 1200; // dots per inch of the PDF's painter units

} // namespace

ReceiptDocument ReceiptDocument::build(OrderData data, Settings settings, QImage logo)
{
    ReceiptDocument document;
    document.m_data = std::move(data);
    document.m_settings = std::move(settings);
    document.m_logo = std::move(logo);

    QBuffer buffer(&document.m_pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("VARNEK POS"));
        // The number is read from the member, since `data` has already been moved from.
        writer.setTitle(QStringLiteral("Receipt ") + document.m_data.orderNumber);
        const QList<DocumentPages::Page> pages = document.pages(writer);
        document.m_firstPageSize = pages.first().size;
        DocumentPages::paint(writer, pages);
    }
    return document;
}

bool ReceiptDocument::isRoll() const
{
    return ReceiptService::getPageFormat(m_settings.printerType).isRoll();
}

QList<DocumentPages::Page> ReceiptDocument::pages(const QPaintDevice& device) const
{
    const ReceiptService::PageFormat format = ReceiptService::getPageFormat(m_settings.printerType);
    // A roll passes height 0 in place of a sheet's fixed height.
    if (receiptFormats::isThermal(m_settings))
        return ThermalReceiptLayout(m_data, m_settings, m_logo, format.width, format.isRoll() ? 0 : format.height)
            .pages(device);
    return A4InvoiceLayout(m_data, m_settings, m_logo).pages(device);
}

void ReceiptDocument::paint(QPagedPaintDevice& device) const
{
    DocumentPages::paint(device, pages(device));
}
