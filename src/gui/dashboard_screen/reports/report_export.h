#pragma once

#include "core/documents/report_bundle.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

// Writing or printing one packed report from a report page, with the toasts the pages share.
namespace reportExport {

enum class Kind { csv, pdf, print };

// Exports `bundle` as its title and base name say (the PDF and the print with `subtitle` under the
// title) and tells the outcome: the saved file, "Export failed." or "Print failed." (a cancelled
// print says nothing). Nothing is shown once `page` is gone or hidden.
QCoro::Task<void> run(ReportBundle bundle, Kind kind, QString subtitle, QPointer<QWidget> page);

} // namespace reportExport
