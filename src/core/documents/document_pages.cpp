#include "core/documents/document_pages.h"

#include "core/pos_error.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace {

// Lays `text` out in lines no wider than `width`, broken between words and, for a word longer than a
// line, inside it. Answers the height taken; an empty text takes one line.
double layOut(QTextLayout& layout, double width, Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// A page wider than tall is its paper turned to landscape, so a printer is asked for A4, not for
// a custom sheet of A4's size turned round.
void setPage(QPagedPaintDevice& device, const QSizeF& points)
{
    const bool landscape = points.width() > points.height();
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageSize(
        QPageSize(landscape ? points.transposed() : points, QPageSize::Point, QString(), QPageSize::FuzzyMatch));
    device.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

} // namespace

void DocumentPages::paint(QPagedPaintDevice& device, const QList<Page>& pages)
{
    if (pages.isEmpty())
        throw PosError(QStringLiteral("The document has no page"));
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    setPage(device, pages.first().size);

    QPainter painter;
    if (!painter.begin(&device))
        throw PosError(QStringLiteral("The document cannot be painted"));
    const double toDevice = device.logicalDpiX() / 72.0;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const Page& page = pages.at(p);
        if (p > 0) {
            setPage(device, page.size);
            if (!device.newPage())
                throw PosError(QStringLiteral("The document cannot take another page"));
        }
        painter.save();
        painter.scale(toDevice, toDevice);
        for (const Painting& painting : page.paintings) {
            painter.save();
            painting(painter);
            painter.restore();
        }
        painter.restore();
    }
    if (!painter.end())
        throw PosError(QStringLiteral("The document cannot be finished"));
}

double DocumentPages::textHeight(const QFont& font, const QPaintDevice& device, double width, const QString& text)
{
    QTextLayout layout(text, font, &device);
    return layOut(layout, width, Qt::AlignLeft);
}

double DocumentPages::textWidth(const QFont& font, const QPaintDevice& device, const QString& text)
{
    return QFontMetricsF(font, &device).horizontalAdvance(text);
}

void DocumentPages::drawText(QPainter& painter, const QRectF& rect, int alignment, const QFont& font,
                             const QColor& colour, const QString& text)
{
    QTextLayout layout(text, font, painter.device());
    layOut(layout, rect.width(), Qt::Alignment(alignment) & Qt::AlignHorizontal_Mask);
    painter.setPen(colour);
    layout.draw(&painter, rect.topLeft());
}
