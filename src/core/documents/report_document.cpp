#include "core/documents/report_document.h"

#include "core/documents/document_font.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <numeric>

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kCellPaddingX = 4;
constexpr double kCellPaddingY = 3;
constexpr double kGridWidth = 0.5;
// No column takes more than this share of the table before scaling, so one long text does not
// squeeze every other column into wrapping.
constexpr double kWidestShare = 0.45;

const QColor kGrey(0x61, 0x61, 0x61);
const QColor kTeal(0x00, 0x89, 0x7B);
const QColor kZebra(0xF5, 0xF5, 0xF5);
const QColor kGrid(0xBD, 0xBD, 0xBD);

struct Fonts
{
    QFont title;
    QFont subtitle;
    QFont header;
    QFont cell;
    QFont total;
};

Fonts fontsFor(const QString& family, const QPaintDevice& device)
{
    return {DocumentFont::font(family, 18, true, device), DocumentFont::font(family, 10, false, device),
            DocumentFont::font(family, 9, true, device), DocumentFont::font(family, 8, false, device),
            DocumentFont::font(family, 9, false, device)};
}

// A text on one line in the Latin letters the font itself holds, so no fallback font changes
// the line's height.
bool isSimpleLine(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x250; });
}

// One row of the table laid out: its cells, fonts and height.
struct TableRow
{
    QStringList cells;
    QList<double> textHeights; // per column
    QList<bool> oneLine;       // per column: the text fits on one line without a fallback font
    double height = 0;
};

void paintRow(QPainter& painter, const QList<double>& widths, double top, const TableRow& row, const QFont& font,
              const QColor& fill, const QColor& text, Qt::Alignment alignment)
{
    double left = ReportDocument::kMargin;
    QPen grid(kGrid);
    grid.setWidthF(kGridWidth);
    for (qsizetype c = 0; c < widths.size(); ++c) {
        const QRectF cell(left, top, widths.at(c), row.height);
        if (fill.isValid())
            painter.fillRect(cell, fill);
        const QString content = c < row.cells.size() ? row.cells.at(c) : QString();
        const double inner = cell.width() - 2 * kCellPaddingX;
        const double textTop = top + qMax(kCellPaddingY, (row.height - row.textHeights.at(c)) / 2);
        if (row.oneLine.at(c)) {
            // The common case, drawn without a layout or a clip of its own: both cost much on
            // thousands of pages.
            painter.setFont(font);
            painter.setPen(text);
            painter.drawText(QRectF(left + kCellPaddingX, textTop, inner, row.textHeights.at(c)),
                             int(alignment | Qt::AlignTop | Qt::TextSingleLine), content);
        } else {
            painter.save();
            painter.setClipRect(cell);
            DocumentPages::drawText(painter, QRectF(left + kCellPaddingX, textTop, inner, row.height), alignment, font,
                                    text, content);
            painter.restore();
        }
        painter.setPen(grid);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell);
        left += widths.at(c);
    }
}

} // namespace

ReportDocument::ReportDocument(QString title, QString subtitle, QStringList headers, QList<QStringList> rows,
                               QString fontFamily)
    : m_title(std::move(title)), m_subtitle(std::move(subtitle)), m_headers(std::move(headers)),
      m_rows(std::move(rows)), m_fontFamily(std::move(fontFamily))
{
}

QList<double> ReportDocument::columnWidths(const QPaintDevice& device) const
{
    const Fonts fonts = fontsFor(m_fontFamily, device);
    const double tableWidth = kPageWidth - 2 * kMargin;
    QList<double> natural(m_headers.size(), 0.0);
    for (qsizetype c = 0; c < m_headers.size(); ++c)
        natural[c] = DocumentPages::textWidth(fonts.header, device, m_headers.at(c));
    for (const QStringList& row : m_rows) {
        for (qsizetype c = 0; c < qMin(row.size(), natural.size()); ++c) {
            // A cell broken into lines needs the width of its longest line.
            for (const QString& line : row.at(c).split(u'\n'))
                natural[c] = qMax(natural[c], DocumentPages::textWidth(fonts.cell, device, line));
        }
    }
    for (double& width : natural)
        width = qMin(width, tableWidth * kWidestShare) + 2 * kCellPaddingX;
    const double total = std::accumulate(natural.cbegin(), natural.cend(), 0.0);
    if (total > 0) {
        for (double& width : natural)
            width *= tableWidth / total;
    }
    return natural;
}

QList<DocumentPages::Page> ReportDocument::pages(const QPaintDevice& device) const
{
    const Fonts fonts = fontsFor(m_fontFamily, device);
    const double tableWidth = kPageWidth - 2 * kMargin;
    const double bottom = kPageHeight - kMargin;
    const QList<double> widths = columnWidths(device);

    const auto rowOf = [&](const QStringList& cells, const QFont& font) {
        // Most cells fit their column on one line: those are measured by their width alone, which
        // is far cheaper than laying them out (a year of invoices is 200,000 rows).
        const QFontMetricsF metrics(font, &device);
        TableRow row{cells, {}, {}, 0};
        double tallest = 0;
        for (qsizetype c = 0; c < widths.size(); ++c) {
            const QString content = c < cells.size() ? cells.at(c) : QString();
            const double inner = widths.at(c) - 2 * kCellPaddingX;
            row.oneLine.append(isSimpleLine(content) && metrics.horizontalAdvance(content) <= inner);
            row.textHeights.append(row.oneLine.last() ? metrics.height()
                                                      : DocumentPages::textHeight(font, device, inner, content));
            tallest = qMax(tallest, row.textHeights.last());
        }
        // A row taller than a page is cut at the page's foot.
        row.height = qMin(tallest + 2 * kCellPaddingY, bottom - kMargin - 60);
        return row;
    };

    QList<DocumentPages::Page> pages;
    pages.append({QSizeF(kPageWidth, kPageHeight), {}});
    double top = kMargin;

    // The heading: the title, the subtitle under it, a rule and the space after it.
    const double titleHeight = DocumentPages::textHeight(fonts.title, device, tableWidth, m_title);
    const QString title = m_title;
    const QFont titleFont = fonts.title;
    const double titleTop = top;
    pages.last().paintings.append([title, titleFont, titleTop, tableWidth, titleHeight](QPainter& painter) {
        DocumentPages::drawText(painter, QRectF(kMargin, titleTop, tableWidth, titleHeight), Qt::AlignLeft, titleFont,
                                Qt::black, title);
    });
    top += titleHeight;
    if (!m_subtitle.isEmpty()) {
        top += 4;
        const double height = DocumentPages::textHeight(fonts.subtitle, device, tableWidth, m_subtitle);
        const QString subtitle = m_subtitle;
        const QFont font = fonts.subtitle;
        const double at = top;
        pages.last().paintings.append([subtitle, font, at, tableWidth, height](QPainter& painter) {
            DocumentPages::drawText(painter, QRectF(kMargin, at, tableWidth, height), Qt::AlignLeft, font, kGrey,
                                    subtitle);
        });
        top += height;
    }
    top += 1 * kPointsPerMm;
    const double ruleAt = top + 0.5;
    pages.last().paintings.append([ruleAt, tableWidth](QPainter& painter) {
        QPen pen(Qt::black);
        pen.setWidthF(1);
        painter.setPen(pen);
        painter.drawLine(QPointF(kMargin, ruleAt), QPointF(kMargin + tableWidth, ruleAt));
    });
    top += 1 + 5 * kPointsPerMm + 12;

    // The table, its header row at the top of every page it reaches.
    const TableRow header = rowOf(m_headers, fonts.header);
    const QFont headerFont = fonts.header;
    const auto addHeader = [&] {
        const double at = top;
        pages.last().paintings.append([widths, at, header, headerFont](QPainter& painter) {
            paintRow(painter, widths, at, header, headerFont, kTeal, Qt::white, Qt::AlignHCenter);
        });
        top += header.height;
    };
    const auto newPage = [&] {
        pages.append({QSizeF(kPageWidth, kPageHeight), {}});
        top = kMargin;
    };
    addHeader();
    const QFont cellFont = fonts.cell;
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const TableRow row = rowOf(m_rows.at(r), cellFont);
        if (top + row.height > bottom) {
            newPage();
            addHeader();
        }
        const double at = top;
        const QColor fill = r % 2 == 1 ? kZebra : QColor();
        pages.last().paintings.append([widths, at, row, cellFont, fill](QPainter& painter) {
            paintRow(painter, widths, at, row, cellFont, fill, Qt::black, Qt::AlignLeft);
        });
        top += row.height;
    }

    // The count of rows, once, after the last one.
    const QString total = QStringLiteral("Total records: %1").arg(m_rows.size());
    const double totalHeight = DocumentPages::textHeight(fonts.total, device, tableWidth, total);
    top += 12;
    if (top + totalHeight > bottom)
        newPage();
    const double totalTop = top;
    const QFont totalFont = fonts.total;
    pages.last().paintings.append([total, totalFont, totalTop, tableWidth, totalHeight](QPainter& painter) {
        DocumentPages::drawText(painter, QRectF(kMargin, totalTop, tableWidth, totalHeight), Qt::AlignLeft, totalFont,
                                kGrey, total);
    });
    return pages;
}

void ReportDocument::paint(QPagedPaintDevice& device) const
{
    DocumentPages::paint(device, pages(device));
}
