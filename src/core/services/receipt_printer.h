#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QPagedPaintDevice;
class ReceiptDocument;

// Sends a document (a receipt, a report) to a printer the user picks. The window layer implements
// it with the system's print dialog; the holders and services never touch a widget.
class ReceiptPrinter
{
public:
    struct Outcome
    {
        enum class Kind {
            Printed,   // the document went to the printer
            Cancelled, // the user closed the dialog without printing
            Failed,    // the dialog or the printer failed; `failure` says why
        };
        Kind kind = Kind::Printed;
        QString failure;
    };

    // A document ready to print: the dialog's title, the paper the dialog starts on, and how to
    // paint every page on the printer picked (throwing a PosError when it cannot).
    struct Printable
    {
        QString dialogTitle;
        QPageSize pageSize;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        std::function<void(QPagedPaintDevice&)> paint;
    };

    virtual ~ReceiptPrinter() = default;

    // Lets the user pick a printer, then paints `document` on it.
    virtual QCoro::Task<Outcome> printDocument(Printable document) = 0;

    // A receipt, started on its roll's own paper or on A4.
    QCoro::Task<Outcome> print(ReceiptDocument document);
};
