/*
 * Prints a document once the user accepts the print dialog, and reports cancelling, failure or
 * success as an Outcome. shared() returns the installed printer, or one built-in instance when
 * none is set.
 */
#include "gui/platform/dialog_receipt_printer.h"

#include "core/pos_error.h"
#include "gui/widgets/awaited_dialog.h"

#include <QApplication>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace {

ReceiptPrinter* g_installed = nullptr;

// Being local to the function, the observer is built on first use, whatever the order in which
// static objects start.
std::function<void(QPrintDialog*)>& dialogObserver()
{
    static std::function<void(QPrintDialog*)> observer;
    return observer;
}

} // namespace

QCoro::Task<ReceiptPrinter::Outcome> DialogReceiptPrinter::printDocument(Printable document)
{
    // The printer outlives the dialog, which deletes itself when it closes.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("Document"));
    // Together with the zero margins this puts the origin at the paper's corner, so
    // document.paint() has to keep its own distance from the edge.
    printer->setFullPage(true);
    printer->setPageSize(document.pageSize);
    printer->setPageOrientation(document.orientation);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);

    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(document.dialogTitle);
    if (dialogObserver())
        dialogObserver()(dialog);
    const int answer = co_await AwaitedDialog::open(dialog);
    if (answer != QDialog::Accepted)
        co_return Outcome{Outcome::Kind::Cancelled, {}};
    try {
        // The accepted dialog has put the user's choices into this same printer. A std::exception
        // thrown while painting becomes a Failed outcome.
        document.paint(*printer);
    } catch (const std::exception& error) {
        co_return Outcome{Outcome::Kind::Failed, errorMessage(error)};
    }
    co_return Outcome{Outcome::Kind::Printed, {}};
}

ReceiptPrinter& DialogReceiptPrinter::shared()
{
    static DialogReceiptPrinter dialog;
    return g_installed ? *g_installed : dialog;
}

void DialogReceiptPrinter::setShared(ReceiptPrinter* printer)
{
    g_installed = printer;
}

void DialogReceiptPrinter::setDialogObserver(std::function<void(QPrintDialog*)> observer)
{
    dialogObserver() = std::move(observer);
}
