#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The command-line PDF and barcode tools of the test machine (poppler-utils, zbar-tools), run on
// files a test wrote, so a document is checked as a reader of the file would see it.
namespace pdfTools {

// Each page's size in points, in page order, as pdfinfo reports them. Empty when pdfinfo fails.
QList<QSizeF> pageSizes(const QString& pdfPath);

// The text of every page as pdftotext reads it, laid out as on the page (form feeds between pages).
// Empty when pdftotext fails.
QString text(const QString& pdfPath);

// Whether the machine has `program` (pdfinfo, pdftotext, pdftoppm, zbarimg).
bool has(const QString& program);

// Renders every page at `dpi` into PNG files next to `outputPrefix` and answers their paths.
QStringList render(const QString& pdfPath, const QString& outputPrefix, int dpi);

// Every barcode zbarimg finds in the images, one value per symbol found.
QStringList scan(const QStringList& imagePaths);

// Where a test keeps renders for review ("<build dir>/screenshots"), only when VARNEK_SCREENSHOTS=1;
// otherwise empty.
QString reviewDir();

} // namespace pdfTools
