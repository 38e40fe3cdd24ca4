#pragma once

#include "core/documents/report_bundle.h"
#include "core/services/receipt_printer.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

// Writes a report table to a CSV or PDF file, or prints it. Stateless: every operation stands alone
// and reports failure by its result, never by throwing.
//
// Files are named "<base>_<yyyy-MM-dd HH-mm-ss>.csv" (or ".pdf") and go into the downloads folder
// (created when missing), else the documents folder, else the application-data folder: the first
// one that takes the file. A name already taken gets " (2)", " (3)", … before the extension, so an
// export never replaces an earlier file. The bytes are written on a worker thread through a save
// file, so a failed export leaves nothing behind.
class ReportExporterService
{
public:
    ReportExporterService() = delete;

    // UTF-8 without a byte-order mark, the header line then one line per row, every line ending in LF;
    // rows keep as many fields as they hold. Cells of `numberColumns` are written as numbers; every
    // other cell as text, a leading = + - @, tab or CR taking an apostrophe. The path, or nothing.
    static QCoro::Task<std::optional<QString>> exportCsv(QString fileBase, QStringList headers, QList<QStringList> rows,
                                                         QSet<int> numberColumns = {});
    // The table on A4 landscape pages (see ReportDocument), with the subtitle under the title when
    // it is not empty. The path, or nothing.
    static QCoro::Task<std::optional<QString>> exportPdf(QString fileBase, QStringList headers, QList<QStringList> rows,
                                                         QString title, QString subtitle = {});
    // The same document through `printer`'s dialog. The outcome says whether it printed, was
    // cancelled or failed; it never throws.
    static QCoro::Task<ReceiptPrinter::Outcome> printReport(ReceiptPrinter& printer, QStringList headers,
                                                            QList<QStringList> rows, QString title,
                                                            QString subtitle = {});

    // A bundle's own base name, headers, rows, title and number columns.
    static QCoro::Task<std::optional<QString>> exportCsv(ReportBundle bundle);
    static QCoro::Task<std::optional<QString>> exportPdf(ReportBundle bundle, QString subtitle = {});
    static QCoro::Task<ReceiptPrinter::Outcome> printReport(ReceiptPrinter& printer, ReportBundle bundle,
                                                            QString subtitle = {});

    // The toast for a written file, naming the folder it went to: "Saved to Downloads/<file>",
    // "Saved to Documents/<file>", else "Saved to <folder>/<file>".
    static QString savedMessage(const QString& path);
    // The toast after a CSV or PDF export: savedMessage of the path, or "Export failed." without one.
    static QString exportMessage(const std::optional<QString>& path);
    // The toast after a print: "Print failed." for a failure; nothing for a print or a cancel.
    static QString printMessage(const ReceiptPrinter::Outcome& outcome);

    // The whole CSV file as exportCsv writes it.
    static QByteArray csvBytes(const QStringList& headers, const QList<QStringList>& rows,
                               const QSet<int>& numberColumns);
    // The folders tried for a file, in order; empty entries are skipped.
    static QStringList exportFolders();
    // The local time now, to the second, as yyyy-MM-dd HH-mm-ss.
    static QString timestamp();
};
