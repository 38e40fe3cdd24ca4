/*
 * Turns a table of headers and rows into a CSV file, a PDF file or a print job. Both exports
 * settle the folder list and time stamp on the calling thread, then hand the data to a
 * QtConcurrent worker that builds all the bytes in memory and only then tries the folders in turn.
 * The worker answers with a path or a failure text, which finish() logs and narrows to an optional
 * path. Printing paints the same ReportDocument through the printer's callback. The ReportBundle
 * overloads only unpack their bundle into the longer ones.
 */
#include "core/services/report_exporter_service.h"

#include "core/csv/csv_writer.h"
#include "core/documents/document_font.h"
#include "core/documents/report_document.h"
#include "core/logging.h"
#include "core/platform/app_paths.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <functional>

namespace {

// In dots per inch, as QPdfWriter takes it: one point, 1/72 inch, spans about 16.7 device units.
constexpr int kPdfResolution = 1200;
// Past this many copies of one name in one second something else is wrong.
constexpr int kMaxCopies = 1000;

// What a worker hands back to finish(): a path when the file was saved, otherwise an empty path
// and the reason. An empty path is the only sign of failure.
struct Written
{
    QString path;
    QString failure;
};

// The base name with every character that a path gives a meaning to replaced by "_", so a name
// can never leave the folder.
QString safeBase(const QString& fileBase)
{
    QString base = fileBase;
    for (QChar& c : base) {
        // Replaced one for one, so "a/b:c" becomes "a_b_c"; control characters such as tab and
        // line feed count too.
        if (c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'_';
    }
    // Runs after the replacement, so "../x" is first ".._x" and then "_x". A name made only of
    // dots ends up empty and becomes "report" below.
    while (base.startsWith(u'.'))
        base.remove(0, 1);
    return base.isEmpty() ? QStringLiteral("report") : base;
}

// Creates `path` only when no file of that name exists, so two exports never take one name.
bool reserve(const QString& path)
{
    QFile file(path);
    // NewOnly makes the check and the creation one step, which a separate exists() test could not.
    // The file closes on return and stays behind empty, holding the name for writeInto().
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

// Writes `bytes` as `stem` + `suffix` into the first folder that takes it; a taken name gets
// " (2)", " (3)", …. A folder that fails keeps nothing of the attempt.
Written writeInto(const QStringList& folders, const QString& stem, const QString& suffix, const QByteArray& bytes)
{
    // One reason for each folder that failed; they are reported only when no folder takes the
    // file.
    QStringList failures;
    for (const QString& folder : folders) {
        // An empty entry must not reach QDir, where it would mean the current directory. mkpath()
        // also succeeds when the folder is already there.
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            failures.append(QStringLiteral("cannot create %1").arg(folder));
            continue;
        }
        const QDir dir(folder);
        QString path = dir.filePath(stem + suffix);
        bool reserved = reserve(path);
        // Only a taken name is worth another try: when reserve() fails and no such file exists,
        // the folder itself refuses and the loop ends at once. With "x.csv" and "x (2).csv"
        // present, copy 3 takes "x (3).csv".
        for (int copy = 2; !reserved && QFileInfo::exists(path) && copy <= kMaxCopies; ++copy) {
            path = dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(copy).arg(suffix));
            reserved = reserve(path);
        }
        if (!reserved) {
            failures.append(QStringLiteral("cannot create a file in %1").arg(folder));
            continue;
        }
        // QSaveFile writes to a temporary file and puts it in place of the reserved empty one at
        // commit(), so the final name never shows half a report. A short write skips commit() and
        // drops the temporary file.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            return {path, {}};
        failures.append(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        // The empty file from reserve() is still there after a failed save and has to go before
        // the next folder is tried.
        QFile::remove(path);
    }
    // Each pass either returns or records a failure, so an empty list here means there were no
    // folders at all.
    return {{}, failures.isEmpty() ? QStringLiteral("no folder to save into") : failures.join(QStringLiteral("; "))};
}

Written writeCsv(QStringList folders, QString stem, QStringList headers, QList<QStringList> rows,
                 QSet<int> numberColumns)
{
    return writeInto(folders, stem, QStringLiteral(".csv"),
                     ReportExporterService::csvBytes(headers, rows, numberColumns));
}

// The PDF is rendered whole before any folder is touched: a document that cannot be drawn writes
// nothing.
Written writePdf(QStringList folders, QString stem, ReportDocument document)
{
    QByteArray bytes;
    try {
        // The buffer and the writer live only inside the try block, so both are closed before the
        // bytes are read below.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("VARNEK POS"));
        document.paint(writer);
    } catch (const std::exception& error) {
        // An empty path makes finish() treat this like a failed save, though no folder was tried.
        return {{}, errorMessage(error)};
    }
    return writeInto(folders, stem, QStringLiteral(".pdf"), bytes);
}

// Takes the future by value, so the coroutine's own frame keeps it across the suspension.
QCoro::Task<std::optional<QString>> finish(QFuture<Written> writing)
{
    const Written written = co_await writing;
    if (written.path.isEmpty()) {
        qCWarning(lcStore).noquote() << QStringLiteral("Report export failed: ") + written.failure;
        co_return std::nullopt;
    }
    qCInfo(lcStore).noquote() << QStringLiteral("Report saved to: ") + written.path;
    co_return written.path;
}

// Only the base name needs cleaning; the time stamp separates its parts with dashes and a space,
// not colons.
QString stemOf(const QString& fileBase)
{
    return safeBase(fileBase) + u'_' + ReportExporterService::timestamp();
}

// Compares absolute paths as text without following links. An empty path matches nothing, not even
// another empty one.
bool sameFolder(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

QCoro::Task<std::optional<QString>> ReportExporterService::exportCsv(QString fileBase, QStringList headers,
                                                                     QList<QStringList> rows, QSet<int> numberColumns)
{
    // The folders and the stem are worked out here, before the worker starts, so the name carries
    // the time of the request and not of the write.
    auto writing = QtConcurrent::run(&writeCsv, exportFolders(), stemOf(fileBase), std::move(headers), std::move(rows),
                                     std::move(numberColumns));
    auto finishing = finish(std::move(writing));
    co_return co_await std::move(finishing);
}

QCoro::Task<std::optional<QString>> ReportExporterService::exportPdf(QString fileBase, QStringList headers,
                                                                     QList<QStringList> rows, QString title,
                                                                     QString subtitle)
{
    // The family is settled here, on the user-interface thread, before the worker paints with it.
    ReportDocument document(std::move(title), std::move(subtitle), std::move(headers), std::move(rows),
                            DocumentFont::reportFamily());
    auto writing = QtConcurrent::run(&writePdf, exportFolders(), stemOf(fileBase), std::move(document));
    auto finishing = finish(std::move(writing));
    co_return co_await std::move(finishing);
}

QCoro::Task<ReceiptPrinter::Outcome> ReportExporterService::printReport(ReceiptPrinter& printer, QStringList headers,
                                                                        QList<QStringList> rows, QString title,
                                                                        QString subtitle)
{
    ReceiptPrinter::Printable printable;
    printable.dialogTitle = QStringLiteral("Print Report");
    printable.pageSize = QPageSize(QPageSize::A4);
    printable.orientation = QPageLayout::Landscape;
    const ReportDocument document(std::move(title), std::move(subtitle), std::move(headers), std::move(rows),
                                  DocumentFont::reportFamily());
    // The callback holds its own copy of the document, so it stays valid however long the printer
    // keeps the Printable.
    printable.paint = [document](QPagedPaintDevice& device) { document.paint(device); };
    ReceiptPrinter::Outcome outcome;
    // An exception from the printer becomes a Failed outcome, so callers have one place to look. A
    // cancel passes through without a warning in the log.
    try {
        auto printing = printer.printDocument(std::move(printable));
        outcome = co_await std::move(printing);
    } catch (const std::exception& error) {
        outcome = {ReceiptPrinter::Outcome::Kind::Failed, errorMessage(error)};
    }
    if (outcome.kind == ReceiptPrinter::Outcome::Kind::Failed)
        qCWarning(lcStore).noquote() << QStringLiteral("Report print failed: ") + outcome.failure;
    co_return outcome;
}

// A CSV file has no place for a title, so the bundle's title is not used.
QCoro::Task<std::optional<QString>> ReportExporterService::exportCsv(ReportBundle bundle)
{
    auto exporting = exportCsv(std::move(bundle.fileBase), std::move(bundle.headers), std::move(bundle.rows),
                               std::move(bundle.numberColumns));
    co_return co_await std::move(exporting);
}

// The number columns are left behind: they matter only to the CSV writer.
QCoro::Task<std::optional<QString>> ReportExporterService::exportPdf(ReportBundle bundle, QString subtitle)
{
    auto exporting = exportPdf(std::move(bundle.fileBase), std::move(bundle.headers), std::move(bundle.rows),
                               std::move(bundle.title), std::move(subtitle));
    co_return co_await std::move(exporting);
}

QCoro::Task<ReceiptPrinter::Outcome> ReportExporterService::printReport(ReceiptPrinter& printer, ReportBundle bundle,
                                                                        QString subtitle)
{
    auto printing = printReport(printer, std::move(bundle.headers), std::move(bundle.rows), std::move(bundle.title),
                                std::move(subtitle));
    co_return co_await std::move(printing);
}

QString ReportExporterService::savedMessage(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    QString shown = folder;
    // Downloads is tested first, so it names the folder when both settings point to the same
    // place.
    if (sameFolder(folder, AppPaths::downloadsDir()))
        shown = QStringLiteral("Downloads");
    else if (sameFolder(folder, AppPaths::documentsDir()))
        shown = QStringLiteral("Documents");
    return QStringLiteral("Saved to %1/%2").arg(shown, file.fileName());
}

QString ReportExporterService::exportMessage(const std::optional<QString>& path)
{
    return path ? savedMessage(*path) : QStringLiteral("Export failed.");
}

QString ReportExporterService::printMessage(const ReceiptPrinter::Outcome& outcome)
{
    return outcome.kind == ReceiptPrinter::Outcome::Kind::Failed ? QStringLiteral("Print failed.") : QString();
}

QByteArray ReportExporterService::csvBytes(const QStringList& headers, const QList<QStringList>& rows,
                                           const QSet<int>& numberColumns)
{
    CsvWriter writer;
    for (const QString& header : headers)
        writer.addText(header);
    writer.endRecord();
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            // Column numbers count from 0 and are matched by position in each row; a number past
            // the end of a short row has no effect. Headers are text even above a number column.
            if (numberColumns.contains(int(c)))
                writer.addNumberText(row.at(c));
            else
                writer.addText(row.at(c));
        }
        writer.endRecord();
    }
    return writer.text().toUtf8();
}

QStringList ReportExporterService::exportFolders()
{
    QStringList folders{AppPaths::downloadsDir(), AppPaths::documentsDir()};
    try {
        folders.append(AppPaths::appDataDir());
    } catch (const std::exception&) {
        // Without an application-data folder the other two are all there is.
    }
    return folders;
}

QString ReportExporterService::timestamp()
{
    return Clock::current().now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}
