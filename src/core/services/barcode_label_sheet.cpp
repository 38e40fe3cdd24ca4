/*
 * Turns barcode records into a sheet of labels and writes it as a PDF. The constructor encodes the
 * barcodes; after that, measuring finds each label's height on a given device, the flow step turns
 * those heights into rectangles on pages, and painting draws into those rectangles. Measuring and
 * painting are two passes over the same fonts, widths and constants, so a change to the label's
 * make-up has to be made in both. Errors travel as exceptions up to the worker function, which
 * turns them into a text that the awaiting coroutine logs.
 */
#include "core/services/barcode_label_sheet.h"

#include "core/barcodes/barcode_rules.h"
#include "core/documents/document_font.h"
#include "core/documents/document_pages.h"
#include "core/documents/spaced_text.h"
#include "core/logging.h"
#include "core/platform/app_paths.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

// There are 72 points to an inch of 25.4 mm, so A4's 210 mm become about 595.3 points. The lengths
// below are in points too.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kFrame = 1;         // the grey frame's line
constexpr double kPadding = 6;       // free space inside the frame
constexpr double kBarcodeGap = 6;    // above the barcode
constexpr double kSkuGap = 4;        // below the barcode
constexpr double kSkuSpacing = 1;    // between the SKU's letters
constexpr double kLinearHeight = 40; // a linear symbol's height
constexpr double kQrSide = 60;       // a QR code's side
constexpr int kPdfResolution = 1200; // dots per inch of the PDF's painter units
const QColor kFrameColour(0xBD, 0xBD, 0xBD);

// Shared by the measuring and the drawing of text: with different flags the lines could wrap
// differently and outgrow the height reserved for them.
constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

QString priceText(double price)
{
    // Always two decimals and no thousands separator: 1250.5 gives "Rs 1250.50".
    return QStringLiteral("Rs ") + QString::number(price, 'f', 2);
}

QString skuText(const QString& sku)
{
    return QStringLiteral("SKU: ") + sku;
}

// The height `text` takes when wrapped at `width`. An empty text still counts as one line, so a
// record without a company name keeps its blank line.
double textHeight(const QFont& font, const QPaintDevice& device, double width, const QString& text)
{
    const QFontMetricsF metrics(font, &device);
    if (text.isEmpty())
        return metrics.height();
    // The rectangle's huge height leaves only the width to limit the text, so the result is the
    // full wrapped height.
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), kTextFlags, text).height();
}

// What the worker hands back: `path` on success, `failure` otherwise. An empty `failure` is what
// the caller reads as success.
struct WriteOutcome
{
    QString path;
    QString failure;
};

// Runs on a worker thread and works on its own sheet. Standard exceptions end here as text instead
// of crossing into the future.
WriteOutcome writeSheet(const QList<GeneratedBarcode>& barcodes, const LabelSheetOptions& options,
                        const QString& fileName)
{
    WriteOutcome outcome;
    try {
        // Every symbol is encoded before the file is opened: a value that cannot be drawn leaves no
        // file behind.
        const BarcodeLabelSheet sheet(barcodes, options);
        const QString path = QDir(BarcodeLabelSheet::outputFolder()).filePath(fileName);
        // QSaveFile writes to a temporary file and puts it under the real name only on commit, so
        // an exception on the way leaves no half-written PDF there.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw PosError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        {
            // The writer lives in its own block so that it is gone before the commit and cannot
            // write to the file any more.
            QPdfWriter writer(&file);
            writer.setResolution(kPdfResolution);
            writer.setCreator(QStringLiteral("VARNEK POS"));
            writer.setTitle(QStringLiteral("Barcodes"));
            sheet.paint(writer);
        }
        if (!file.commit())
            throw PosError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        outcome.path = path;
    } catch (const std::exception& error) {
        outcome.failure = errorMessage(error);
    }
    return outcome;
}

} // namespace

// The measured heights of one record's label, in points, shared by all its copies. A line switched
// off in the options keeps the height 0.
struct BarcodeLabelSheet::LabelContent
{
    double companyHeight = 0;
    double nameHeight = 0;
    double priceHeight = 0;
    // Laid out once while measuring and painted from here, so the drawn SKU matches its measured
    // height.
    SpacedText sku;
    double height = 0;
};

// The texts of a label, each with its font.
struct BarcodeLabelSheet::LabelFonts
{
    QFont company;
    QFont name;
    QFont price;
    QFont sku;

    explicit LabelFonts(const QPaintDevice& device)
        : company(DocumentFont::font(8, true, device)), name(DocumentFont::font(9, true, device)),
          price(DocumentFont::font(8, false, device)), sku(DocumentFont::font(7, true, device))
    {
    }
};

BarcodeLabelSheet::BarcodeLabelSheet(QList<GeneratedBarcode> barcodes, LabelSheetOptions options)
    : m_barcodes(std::move(barcodes)), m_options(std::move(options))
{
    // Must come before the width check and the layout, which divide by the column count or step by
    // it.
    m_options.columns = qMax(1, m_options.columns);
    // Frame and padding take 2 * (1 + 6) = 14 points of the width, and something must remain for
    // the content. On A4, 20 columns leave labels of about 14.1 points and pass; 21 leave about
    // 12.9 and throw.
    if (labelWidth(m_options.paperSize, m_options.columns) <= 2 * (kFrame + kPadding))
        throw PosError(QStringLiteral("%1 columns do not fit on the page").arg(m_options.columns));
    m_symbols.reserve(m_barcodes.size());
    for (const GeneratedBarcode& barcode : std::as_const(m_barcodes)) {
        // Appended in record order, since a symbol is later found by its record's position.
        m_symbols.append(
            BarcodeSymbol::encode(BarcodeRules::getBarcodeType(barcode.barcodeFormat),
                                  BarcodeRules::sanitizeBarcodeValue(barcode.barcodeValue, barcode.barcodeFormat)));
    }
}

// The match is exact, including letter case. The height 0 is what marks the roll.
BarcodeLabelSheet::PaperFormat BarcodeLabelSheet::paperFormat(const QString& paperSize)
{
    if (paperSize == QLatin1String("A5"))
        return {148 * kPointsPerMm, 210 * kPointsPerMm, 20 * kPointsPerMm};
    if (paperSize == QLatin1String("Label"))
        return {80 * kPointsPerMm, 0, 5 * kPointsPerMm};
    return {210 * kPointsPerMm, 297 * kPointsPerMm, 20 * kPointsPerMm};
}

double BarcodeLabelSheet::labelWidth(const QString& paperSize, int columns)
{
    const PaperFormat format = paperFormat(paperSize);
    // The spacing is taken off every column, the last one included. Three columns on A4 give 481.9
    // / 3 - 10, about 150.6 points.
    return (format.width - 2 * format.margin) / qMax(1, columns) - kSpacing;
}

// Answers one entry per record, in record order, not one per copy.
QList<BarcodeLabelSheet::LabelContent> BarcodeLabelSheet::measure(const QPaintDevice& device, double width) const
{
    const LabelFonts fonts(device);
    const double inner = width - 2 * (kFrame + kPadding);
    QList<LabelContent> contents;
    contents.reserve(m_barcodes.size());
    for (qsizetype i = 0; i < m_barcodes.size(); ++i) {
        const GeneratedBarcode& barcode = m_barcodes.at(i);
        LabelContent content;
        if (m_options.showCompanyName)
            content.companyHeight = textHeight(fonts.company, device, inner, barcode.companyName);
        if (m_options.showProductName)
            content.nameHeight = textHeight(fonts.name, device, inner, barcode.productName);
        if (m_options.showPrice)
            content.priceHeight = textHeight(fonts.price, device, inner, priceText(barcode.price));
        content.sku = SpacedText(skuText(barcode.sku), fonts.sku, device, inner, kSkuSpacing);
        // A QR code shrinks with a narrow label, a linear symbol keeps its height. The painting
        // makes the same choice, and the two must agree.
        const double symbolHeight =
            m_symbols.at(i).symbology() == BarcodeSymbology::QrCode ? qMin(kQrSide, inner) : kLinearHeight;
        // Without its texts a label with a linear symbol takes 14 + 6 + 40 + 4 = 64 points.
        content.height = 2 * (kFrame + kPadding) + content.companyHeight + content.nameHeight + content.priceHeight +
                         kBarcodeGap + symbolHeight + kSkuGap + content.sku.height();
        contents.append(content);
    }
    return contents;
}

QList<BarcodeLabelSheet::Page> BarcodeLabelSheet::layout(const QPaintDevice& device) const
{
    return flow(measure(device, labelWidth(m_options.paperSize, m_options.columns)));
}

// Fills pages row by row from the measured heights. The page break is skipped while the page is
// empty, otherwise an oversized first row would leave a blank page before it.
QList<BarcodeLabelSheet::Page> BarcodeLabelSheet::flow(const QList<LabelContent>& contents) const
{
    const PaperFormat format = paperFormat(m_options.paperSize);
    const double width = labelWidth(m_options.paperSize, m_options.columns);
    const double bottomLimit = (format.isRoll() ? kMaxPageHeight : format.height) - format.margin;

    QList<Page> pages;
    Page page;
    double top = format.margin;
    double bottom = format.margin; // of the page's last row
    const auto finishPage = [&] {
        // A roll page ends one margin below its last row; `bottom` is used because `top` already
        // includes the spacing to a next row.
        page.size = QSizeF(format.width, format.isRoll() ? bottom + format.margin : format.height);
        pages.append(std::move(page));
        page = Page();
        top = format.margin;
        bottom = format.margin;
    };

    // Every copy of every record, in order: a quantity below one still prints one label.
    QList<qsizetype> labels;
    // Holds record positions, one per copy: quantities 3 and 0 give 0, 0, 0, 1.
    for (qsizetype i = 0; i < m_barcodes.size(); ++i)
        labels.insert(labels.size(), qMax<qint64>(1, m_barcodes.at(i).quantity), i);

    for (qsizetype first = 0; first < labels.size(); first += m_options.columns) {
        const qsizetype end = qMin(labels.size(), first + m_options.columns);
        double rowHeight = 0;
        for (qsizetype i = first; i < end; ++i)
            rowHeight = qMax(rowHeight, contents.at(labels.at(i)).height);
        // A row that does not fit starts the next page; a row taller than a whole page stands alone.
        if (!page.labels.isEmpty() && top + rowHeight > bottomLimit)
            finishPage();
        // Labels in a row share their top edge but keep their own heights; only the next row's
        // start follows the tallest.
        for (qsizetype i = first; i < end; ++i) {
            const double left = format.margin + double(i - first) * (width + kSpacing);
            page.labels.append({labels.at(i), QRectF(left, top, width, contents.at(labels.at(i)).height)});
        }
        bottom = top + rowHeight;
        top = bottom + kSpacing;
    }
    // Closes the page still being filled. With no records this still yields one empty page.
    finishPage();
    return pages;
}

void BarcodeLabelSheet::paint(QPagedPaintDevice& device) const
{
    const QList<LabelContent> contents = measure(device, labelWidth(m_options.paperSize, m_options.columns));
    const LabelFonts fonts(device);
    QList<DocumentPages::Page> pages;
    for (const Page& page : flow(contents)) {
        DocumentPages::Page painted{page.size, {}};
        for (const PlacedLabel& label : page.labels) {
            // Fonts and contents are captured by reference and so must outlive the painting calls,
            // which is why the pages are painted before this method returns. The label is copied
            // because the loop variable is gone by then.
            painted.paintings.append([this, &fonts, &contents, label](QPainter& painter) {
                paintLabel(painter, fonts, label, contents.at(label.record));
            });
        }
        pages.append(std::move(painted));
    }
    DocumentPages::paint(device, pages);
}

void BarcodeLabelSheet::paintLabel(QPainter& painter, const LabelFonts& fonts, const PlacedLabel& label,
                                   const LabelContent& content) const
{
    const GeneratedBarcode& barcode = m_barcodes.at(label.record);
    const BarcodeSymbol& symbol = m_symbols.at(label.record);
    const QRectF& frame = label.rect;
    painter.setPen(QPen(kFrameColour, kFrame));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so moving it in by half a line keeps the whole frame inside
    // the label's rectangle.
    painter.drawRect(frame.adjusted(kFrame / 2, kFrame / 2, -kFrame / 2, -kFrame / 2));

    const double inset = kFrame + kPadding;
    const double left = frame.left() + inset;
    const double inner = frame.width() - 2 * inset;
    double top = frame.top() + inset;
    painter.setPen(Qt::black);
    // Draws one text and moves `top` below it; the calls must follow the label's order from top to
    // bottom.
    const auto line = [&](const QFont& font, double height, const QString& text) {
        painter.setFont(font);
        painter.drawText(QRectF(left, top, inner, height), kTextFlags, text);
        top += height;
    };
    if (m_options.showCompanyName)
        line(fonts.company, content.companyHeight, barcode.companyName);
    if (m_options.showProductName)
        line(fonts.name, content.nameHeight, barcode.productName);
    if (m_options.showPrice)
        line(fonts.price, content.priceHeight, priceText(barcode.price));
    top += kBarcodeGap;
    if (symbol.symbology() == BarcodeSymbology::QrCode) {
        const double side = qMin(kQrSide, inner);
        // Centred in the inner width: with 136.6 points inside, a 60 point code starts about 38.3
        // points in.
        symbol.paint(painter, QRectF(left + (inner - side) / 2, top, side, side), fonts.sku);
        top += side;
    } else {
        symbol.paint(painter, QRectF(left, top, inner, kLinearHeight), fonts.sku);
        top += kLinearHeight;
    }
    top += kSkuGap;
    content.sku.paint(painter, QPointF(left, top));
}

// Throws rather than answering an empty path, which would make the file name relative to the
// working directory.
QString BarcodeLabelSheet::outputFolder()
{
    const QString folder = AppPaths::savedFilesDir();
    if (folder.isEmpty())
        throw PosError(QStringLiteral("There is no downloads or documents folder to save into"));
    return folder;
}

QCoro::Task<std::optional<QString>> BarcodeLabelSheet::generate(QList<GeneratedBarcode> barcodes,
                                                                LabelSheetOptions options)
{
    // Fonts are registered here, on the user-interface thread, before the worker paints with them.
    DocumentFont::ensureLoaded();
    const QString fileName = QStringLiteral("barcodes_%1.pdf").arg(Clock::current().nowMs());
    // The records and options are moved into the task, so the worker shares no data with the
    // caller while it runs.
    auto writing = QtConcurrent::run(&writeSheet, std::move(barcodes), std::move(options), fileName);
    const WriteOutcome outcome = co_await writing;
    if (!outcome.failure.isEmpty()) {
        qCWarning(lcStore).noquote() << QStringLiteral("PDF ERROR: ") + outcome.failure;
        co_return std::nullopt;
    }
    co_return outcome.path;
}
