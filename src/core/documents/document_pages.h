#pragma once

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QRectF;

// Pages of a document laid out in points (1/72 inch), each a list of paintings, painted on any paged
// device: the PDF writer or a printer. Each page keeps its own size, so a roll can be as tall as its
// content.
class DocumentPages
{
public:
    // Paints with the painter's unit set to one point.
    using Painting = std::function<void(QPainter&)>;

    struct Page
    {
        QSizeF size; // points
        QList<Painting> paintings;
    };

    // PDF viewers refuse pages taller than 200 inches.
    static constexpr double kMaxPageHeight = 14400;

    DocumentPages() = delete;

    // Paints every page on `device`, which must not be painted on yet: no margins, each page's own
    // size. Throws a PosError when the device cannot be painted on or take another page.
    static void paint(QPagedPaintDevice& device, const QList<Page>& pages);

    // The height `text` takes in `font` when broken into lines no wider than `width`, measured on
    // `device` in points; an empty text takes one line.
    static double textHeight(const QFont& font, const QPaintDevice& device, double width, const QString& text);
    static double textWidth(const QFont& font, const QPaintDevice& device, const QString& text);
    // Draws `text` as plain text broken into lines inside `rect`.
    static void drawText(QPainter& painter, const QRectF& rect, int alignment, const QFont& font, const QColor& colour,
                         const QString& text);
};
