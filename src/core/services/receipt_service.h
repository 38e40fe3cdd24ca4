#pragma once

#include "core/documents/receipt_document.h"
#include "core/models/order_data.h"
#include "core/models/settings.h"
#include "core/services/receipt_printer.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Builds receipts, prints them through the user's choice of printer and saves them as PDF files.
// Holds nothing but the printer it prints through; each receipt holder makes its own.
class ReceiptService
{
public:
    // The paper of a printer type, in points: a roll's width (its height follows its content), or an
    // A4 sheet. The margins are the paper's own; the layouts draw from the page's edges.
    struct PageFormat
    {
        double width = 0;
        double height = 0; // 0 for a roll
        double top = 0;
        double bottom = 0;
        double left = 0;
        double right = 0;
        bool isRoll() const { return height <= 0; }
    };

    explicit ReceiptService(ReceiptPrinter& printer) : m_printer(&printer) {}

    // "58mm Thermal" and "80mm Thermal" give their rolls; anything else, or nothing, gives A4.
    static PageFormat getPageFormat(const std::optional<QString>& printerType);

    // Writes the settings the receipts read to the debug log; the POS PIN only as set or not set.
    static void debugSettings(const Settings& settings);

    // The receipt of `data` in the layout the settings' printer type chooses, with the logo when
    // the settings show one and it can be read. Throws a PosError when it cannot be built.
    static QCoro::Task<ReceiptDocument> generateReceiptPdf(OrderData data, Settings settings);

    // Opens the printer's dialog for `document` and prints it. Never throws: a failure is the
    // outcome's.
    QCoro::Task<ReceiptPrinter::Outcome> printReceipt(ReceiptDocument document);

    // Saves the document's PDF into the downloads folder (created when missing) under
    // savedFileName(fileName, now) and answers the path; a file already there is never replaced: the
    // name then takes "-2", "-3", … before ".pdf". Nothing when there is no downloads folder or the
    // file cannot be written.
    static std::optional<QString> downloadReceipt(const QString& fileName, const ReceiptDocument& document);

    // `fileName` with \ / : * ? " < > | each turned into "_", every ".pdf" taken out when it ends with
    // one, then "_", `epochMs` and ".pdf": "a/b:c.pdf" at 17 → "a_b_c_17.pdf".
    static QString savedFileName(const QString& fileName, qint64 epochMs);

private:
    ReceiptPrinter* m_printer;
};
