/*
 * Carries one packed report to a printer, a PDF or a CSV file and turns the outcome into a toast.
 * Printing ends early and speaks up just when there is a message to show, while a file export
 * reports success or failure by whether a path came back.
 */
#include "gui/dashboard_screen/reports/report_export.h"

#include "core/app_notifier.h"
#include "core/services/report_exporter_service.h"
#include "gui/platform/dialog_receipt_printer.h"

#include <optional>

namespace reportExport {

QCoro::Task<void> run(ReportBundle bundle, Kind kind, QString subtitle, QPointer<QWidget> page)
{
    // Asked again after each await, since the page can be deleted or hidden while the coroutine is
    // suspended; `page` lives in the coroutine's frame, so the reference stays valid.
    const auto pageShown = [&page] { return page && page->isVisible(); };
    if (kind == Kind::print) {
        auto printing = ReportExporterService::printReport(DialogReceiptPrinter::shared(), std::move(bundle), subtitle);
        const ReceiptPrinter::Outcome outcome = co_await std::move(printing);
        const QString message = ReportExporterService::printMessage(outcome);
        if (pageShown() && !message.isEmpty())
            AppNotifier::error(message);
        co_return;
    }
    auto writing = kind == Kind::pdf ? ReportExporterService::exportPdf(std::move(bundle), subtitle)
                                     : ReportExporterService::exportCsv(std::move(bundle));
    const std::optional<QString> path = co_await std::move(writing);
    if (!pageShown())
        co_return;
    if (path)
        AppNotifier::success(ReportExporterService::exportMessage(path));
    else
        AppNotifier::error(ReportExporterService::exportMessage(path));
}

} // namespace reportExport
