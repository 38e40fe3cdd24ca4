#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class ReceiptDocument;

// Sends a receipt to a printer the user picks. The window layer implements it with the system's
// print dialog; the receipt holders never touch a widget.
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

    virtual ~ReceiptPrinter() = default;

    // Lets the user pick a printer, then paints `document` on it.
    virtual QCoro::Task<Outcome> print(ReceiptDocument document) = 0;
};
