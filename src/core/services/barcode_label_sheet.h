#pragma once

#include "core/barcodes/barcode_symbol.h"
#include "core/documents/document_pages.h"
#include "core/models/generated_barcode.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QPaintDevice;
class QPagedPaintDevice;

// How the label sheet is laid out: the barcode holder's label options.
struct LabelSheetOptions
{
    int columns = 3;
    QString paperSize = QStringLiteral("A4"); // "A4", "A5" or "Label"; anything else lays out as A4
    bool showPrice = true;
    bool showProductName = true;
    bool showCompanyName = true;
};

// The printable sheet of product labels: one label per copy of each barcode record, each with the
// company name, the product name, the price, the barcode and the SKU. One layout, painted on any
// paged device (the PDF writer, a printer). A4 and A5 continue on further pages when the labels do
// not fit; the 80 mm roll grows with its labels up to the PDF page limit, then continues likewise.
class BarcodeLabelSheet
{
public:
    struct PaperFormat
    {
        double width = 0;  // points
        double height = 0; // points; 0 for the roll, whose pages are as tall as their labels
        double margin = 0; // on each of the four sides
        bool isRoll() const { return height <= 0; }
    };

    struct PlacedLabel
    {
        qsizetype record = 0; // position in the records given
        QRectF rect;          // on its page, in points
    };

    struct Page
    {
        QSizeF size; // points
        QList<PlacedLabel> labels;
    };

    static constexpr double kMaxPageHeight = DocumentPages::kMaxPageHeight;
    static constexpr double kSpacing = 10;

    // Encodes every record's barcode (value rule and symbology rule); throws a PosError when a value
    // cannot be encoded. Columns below one count as one.
    BarcodeLabelSheet(QList<GeneratedBarcode> barcodes, LabelSheetOptions options);

    static PaperFormat paperFormat(const QString& paperSize);
    // (page width − both margins) ÷ columns − the spacing.
    static double labelWidth(const QString& paperSize, int columns);

    // Where every label goes, its text measured on `device`. The pages' sizes are in points.
    QList<Page> layout(const QPaintDevice& device) const;
    // Paints every page on `device`, which must not be painted on yet; sets each page's size.
    void paint(QPagedPaintDevice& device) const;

    // The folder label sheets go into: the downloads folder, created when missing, else documents.
    static QString outputFolder();

    // Writes the sheet as "barcodes_<epoch ms>.pdf" into outputFolder(), off the user-interface
    // thread, and answers the file's path; any failure logs "PDF ERROR: " and the reason and
    // answers nothing.
    static QCoro::Task<std::optional<QString>> generate(QList<GeneratedBarcode> barcodes, LabelSheetOptions options);

private:
    struct LabelContent;
    struct LabelFonts;

    QList<LabelContent> measure(const QPaintDevice& device, double width) const;
    QList<Page> flow(const QList<LabelContent>& contents) const;
    void paintLabel(QPainter& painter, const LabelFonts& fonts, const PlacedLabel& label,
                    const LabelContent& content) const;

    QList<GeneratedBarcode> m_barcodes;
    LabelSheetOptions m_options;
    QList<BarcodeSymbol> m_symbols; // one per record
};
