#pragma once

#include "core/services/receipt_printer.h"

#include <functional>

class QPrintDialog;

// Prints documents through the system print dialog, opened window-modally over the active window:
// the job is named "Document" and starts on the document's own paper.
class DialogReceiptPrinter : public ReceiptPrinter
{
public:
    QCoro::Task<Outcome> printDocument(Printable document) override;

    // The printer in use: the system dialog, unless a test has installed another.
    static ReceiptPrinter& shared();
    // Installs `printer` (not owned); nullptr restores the system dialog.
    static void setShared(ReceiptPrinter* printer);

    // Called with each print dialog as it opens, before the user answers; for tests.
    static void setDialogObserver(std::function<void(QPrintDialog*)> observer);
};
