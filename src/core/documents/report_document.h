#pragma once

#include "core/documents/document_pages.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPaintDevice;

// A report table as a document: A4 landscape pages with a heading, the table with its teal header
// row repeated on every page, zebra rows and a grid, and "Total records: N" after the last row. The
// same layout paints the PDF file and any printer.
class ReportDocument
{
public:
    static constexpr double kPageWidth = 841.89; // A4 landscape, in points
    static constexpr double kPageHeight = 595.28;
    static constexpr double kMargin = 24;

    // `fontFamily` must be registered already (see DocumentFont::reportFamily); an empty subtitle
    // gives the title alone.
    ReportDocument(QString title, QString subtitle, QStringList headers, QList<QStringList> rows, QString fontFamily);

    // The pages as laid out with the text measured on `device`.
    QList<DocumentPages::Page> pages(const QPaintDevice& device) const;
    // Paints every page on `device`, which must not be painted on yet. Throws a PosError on failure.
    void paint(QPagedPaintDevice& device) const;

private:
    // Each column's width: what its widest text needs, scaled so the table spans the page.
    QList<double> columnWidths(const QPaintDevice& device) const;

    QString m_title;
    QString m_subtitle;
    QStringList m_headers;
    QList<QStringList> m_rows;
    QString m_fontFamily;
};
