/*
 * Draws report column titles with a sort arrow after the text and keeps which column is sorted and
 * in what direction. It sorts nothing itself: the owner hears sectionClicked, sorts, and calls
 * showSorted(), which repaints the arrows.
 */
#include "gui/dashboard_screen/reports/report_header_view.h"

#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"

#include <QPainter>

ReportHeaderView::ReportHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // A QHeaderView is not clickable by default and would not emit sectionClicked.
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setCursor(Qt::PointingHandCursor);
}

void ReportHeaderView::showSorted(int column, bool ascending)
{
    m_sorted = column;
    m_ascending = ascending;
    viewport()->update();
}

ReportHeaderView::Arrow ReportHeaderView::arrow(int column) const
{
    if (column != m_sorted)
        return Arrow::neutral;
    return m_ascending ? Arrow::up : Arrow::down;
}

void ReportHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const int side = qMax(12, Scaler::h(14));
    const int gap = Scaler::w(4);
    // The title as the style draws it; the style leaves the painter clipped, so its state is kept.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();

    const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // The titles are bold at the table's scaled size, padded by 6 pixels on each side.
    const int textEnd = rect.left() + 6 + QFontMetrics(Scaler::font(12, QFont::Bold)).horizontalAdvance(title);
    // The arrow follows the text but stays inside the section. With rect 0 to 99, side 14 and gap
    // 4, a 60 pixel title gives min(70, 81) = 70; a 90 pixel one gives min(100, 81) = 81, over the
    // title's end.
    const int x = qMin(textEnd + gap, rect.right() - side - gap);
    const QRect place(x, rect.center().y() - side / 2, side, side);

    const Arrow shown = arrow(logicalIndex);
    const QString icon = shown == Arrow::up     ? QStringLiteral("arrow_upward")
                         : shown == Arrow::down ? QStringLiteral("arrow_downward")
                                                : QStringLiteral("unfold_more");
    const QColor colour(shown == Arrow::neutral ? palette::greyText : palette::accent);
    painter->drawPixmap(place, Icons::pixmap(icon, side, colour));
}
