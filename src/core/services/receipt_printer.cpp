/*
 * Prepares a receipt for printDocument, which the implementing class supplies: it sets the title,
 * the starting paper and the paint function.
 */
#include "core/services/receipt_printer.h"

#include "core/documents/receipt_document.h"

QCoro::Task<ReceiptPrinter::Outcome> ReceiptPrinter::print(ReceiptDocument document)
{
    Printable printable;
    printable.dialogTitle = QStringLiteral("Print Receipt");
    printable.pageSize = document.isRoll() ? QPageSize(document.firstPageSize(), QPageSize::Point,
                                                       QStringLiteral("Receipt roll"), QPageSize::FuzzyMatch)
                                           : QPageSize(QPageSize::A4);
    // The document is captured by value, so the paint function owns what it draws.
    printable.paint = [document](QPagedPaintDevice& device) { document.paint(device); };
    auto printing = printDocument(std::move(printable));
    co_return co_await std::move(printing);
}
