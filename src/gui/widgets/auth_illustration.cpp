/*
 * Paints a scalable panel whose contents are laid out in design units and mapped to pixels only at
 * the end. parts() measures the texts and places the scene, title, subtitle and chips in a column
 * 360 units wide. columnScale() and columnRect() then fit that column into the widget. Painting
 * applies this mapping once to the painter, while the rectangle getters apply it through
 * toPanel(), so both describe the same places. The layout is not stored but worked out again on
 * each call, so it follows the current size, window factor and application font.
 */
#include "gui/widgets/auth_illustration.h"

#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <numbers>

namespace {

// Design units of the middle column.
constexpr double columnWidth = 360;
// Narrower than the column by 60 units, which leaves 30 on either side for a badge that reaches
// beyond the scene.
constexpr double sceneWidth = 300;
constexpr double sceneHeight = 280;
constexpr double titleWidth = 360;
constexpr double subtitleWidth = 340;
constexpr double titleSize = 26;
constexpr double subtitleSize = 13;
constexpr double gapBelowScene = 28;
constexpr double gapBelowTitle = 10;
constexpr double gapBelowSubtitle = 24;
// Room kept free around the column when it has to shrink into a small panel.
constexpr double panelMargin = 32;

// The feature chips.
constexpr double chipTextSize = 12;
constexpr double chipIconSize = 14;
constexpr double chipPaddingX = 12;
constexpr double chipHeight = 30;
constexpr double chipIconGap = 6;
constexpr double chipSpacing = 10;

// The cards and badges of the scene, in the scene's units.
constexpr double receiptWidth = 168;
constexpr double receiptHeight = 146;
constexpr QPointF receiptTopLeft(126, 10);
constexpr double receiptTurn = -0.05; // radians, the other way from the chart
constexpr double chartWidth = 150;
constexpr double chartHeight = 116;
constexpr QPointF chartTopLeft(6, 152);
constexpr double chartTurn = 0.06; // radians, clockwise
constexpr double cardRadius = 14;
constexpr double cardPadding = 14;
constexpr double badgeDiameter = 46;
constexpr double badgeIconSize = 22;

constexpr double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// The size stays in design units because the painter is already scaled when texts are drawn.
// Scaler::font() would apply the window factor a second time, and its minimum pixel size would
// upset the measured proportions.
QFont textFont(double pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
    return font;
}

QFont titleFont()
{
    return textFont(titleSize, QFont::Bold);
}

QFont subtitleFont()
{
    return textFont(subtitleSize);
}

QFont chipFont()
{
    return textFont(chipTextSize, QFont::DemiBold);
}

// Measuring and drawing share these flags, so a text breaks into the same kind of lines in both
// and the height reserved by parts() fits what is painted.
constexpr int wrapFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
// Drawn texts are never cut at their boxes: a glyph a little wider at a small scale stays whole.
constexpr int drawFlags = wrapFlags | Qt::TextDontClip;

// The height `text` takes wrapped at `width` in `font`.
double wrappedHeight(const QString& text, const QFont& font, double width)
{
    if (text.isEmpty())
        return 0;
    // The width forces the wrapping, while the box is tall enough never to limit the number of
    // lines.
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), wrapFlags, text).height();
}

// A shadow that fades out around `rect`, a little below it: rings of faint colour that add up
// under the shape and thin out beyond its edge.
void paintSoftShadow(QPainter& painter, const QRectF& rect, double radius)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::tint(palette::darkTeal, 0.035));
    for (int ring = 7; ring >= 1; --ring) {
        // The 5 units move each ring downwards: the largest reaches 7 units out at the sides, 2
        // above the shape and 12 below. Where all seven overlap, their 3.5 % layers add up to
        // about 22 %. The corner radius grows with the ring so that the outlines stay parallel.
        const QRectF spread = rect.adjusted(-ring, -ring + 5, ring, ring + 5);
        painter.drawRoundedRect(spread, radius + ring, radius + ring);
    }
    painter.restore();
}

// The icon is a character of the icon font, drawn as text and centred in `box`. Saving the painter
// keeps this font and pen from leaking into the caller's next text.
void paintIcon(QPainter& painter, const QRectF& box, const QString& name, double size, const QColor& colour)
{
    painter.save();
    painter.setFont(Icons::font(qMax(1, qRound(size))));
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, Icons::glyph(name));
    painter.restore();
}

// A short rounded strip standing for a line of text.
void paintPlaceholder(QPainter& painter, double x, double y, double width, double height = 8)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(palette::paleTeal));
    painter.drawRoundedRect(QRectF(x, y, width, height), height / 2, height / 2);
    painter.restore();
}

void paintCard(QPainter& painter, const QRectF& card)
{
    // The shadow goes first, because its rings also cover the area of the card and the white fill
    // has to hide them there.
    paintSoftShadow(painter, card, cardRadius);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(palette::white));
    painter.drawRoundedRect(card, cardRadius, cardRadius);
    painter.restore();
}

} // namespace

AuthIllustration::AuthIllustration(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent), m_title(title), m_subtitle(subtitle)
{
    setObjectName(QStringLiteral("authIllustration"));
    // Qt does not clear the widget before painting with this attribute, so paintBackground() has
    // to fill the whole rectangle on every paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A new window factor changes the drawing even when the panel's own size stays the same, so a
    // repaint is requested here.
    connect(&Scaler::instance(), &Scaler::changed, this, qOverload<>(&QWidget::update));
}

// The order of this list is the order of the rectangles in Parts::chips; paintEvent() pairs the
// two by index.
const QList<AuthIllustration::Chip>& AuthIllustration::chips()
{
    static const QList<Chip> features = {
        {QStringLiteral("inventory_2"), QStringLiteral("Inventory")},
        {QStringLiteral("bar_chart"), QStringLiteral("Reports")},
        {QStringLiteral("receipt_long"), QStringLiteral("Receipts")},
    };
    return features;
}

// Works from top to bottom with `y` as the next free position. Text heights come from the wrapped
// texts, so a longer title pushes everything below it down and makes the column taller, which may
// in turn lower columnScale().
AuthIllustration::Parts AuthIllustration::parts() const
{
    Parts parts;
    double y = 0;
    parts.scene = QRectF((columnWidth - sceneWidth) / 2, y, sceneWidth, sceneHeight);
    y += sceneHeight + gapBelowScene;

    const double titleHeight = wrappedHeight(m_title, titleFont(), titleWidth);
    parts.title = QRectF((columnWidth - titleWidth) / 2, y, titleWidth, titleHeight);
    y += titleHeight + gapBelowTitle;

    const double subtitleHeight = wrappedHeight(m_subtitle, subtitleFont(), subtitleWidth);
    parts.subtitle = QRectF((columnWidth - subtitleWidth) / 2, y, subtitleWidth, subtitleHeight);
    y += subtitleHeight + gapBelowSubtitle;

    // The chips flow left to right and start a new line when the next one does not fit; each line
    // is centred.
    const QFontMetricsF metrics(chipFont());
    // A chip is its label plus 44 units: 12 of padding, 14 of icon, 6 of gap and 12 of padding.
    // paintChip() divides the rectangle by the same constants.
    QList<double> widths;
    for (const Chip& chip : chips())
        widths << chipPaddingX + chipIconSize + chipIconGap + metrics.horizontalAdvance(chip.label) + chipPaddingX;
    int first = 0;
    while (first < widths.size()) {
        int last = first;
        double lineWidth = widths[first];
        // Chips of 102, 92 and 94 units, for example, take 102 + 10 + 92 + 10 + 94 = 308, which
        // fits into 360, so they share one line starting at x = 26. The first chip of a line is
        // taken without this test, so one wider than the column still gets a line and the loop
        // moves on.
        while (last + 1 < widths.size() && lineWidth + chipSpacing + widths[last + 1] <= columnWidth) {
            ++last;
            lineWidth += chipSpacing + widths[last];
        }
        double x = (columnWidth - lineWidth) / 2;
        for (int index = first; index <= last; ++index) {
            parts.chips << QRectF(x, y, widths[index], chipHeight);
            x += widths[index] + chipSpacing;
        }
        // Spacing is added only when another line follows, so the column ends exactly at the last
        // chip and is centred without a stray gap.
        y += chipHeight + (last + 1 < widths.size() ? chipSpacing : 0);
        first = last + 1;
    }

    parts.size = QSizeF(columnWidth, y);
    return parts;
}

QSizeF AuthIllustration::columnSize() const
{
    return parts().size;
}

double AuthIllustration::columnScale() const
{
    const double windowScale = Scaler::instance().widthFactor();
    const QSizeF natural = columnSize() * windowScale;
    const double margin = 2 * panelMargin * windowScale;
    const double room = qMin((width() - margin) / natural.width(), (height() - margin) / natural.height());
    // Scaled down to fit, never up.
    return windowScale * qBound(0.0, room, 1.0);
}

QRectF AuthIllustration::columnRect() const
{
    const QSizeF size = columnSize() * columnScale();
    return QRectF((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}

// The same step as the translate and scale in paintEvent(); if one changes, the other has to
// follow, or the reported rectangles no longer match the drawing.
QRectF AuthIllustration::toPanel(const QRectF& columnUnits) const
{
    const QRectF column = columnRect();
    const double scale = columnScale();
    return QRectF(column.x() + columnUnits.x() * scale, column.y() + columnUnits.y() * scale,
                  columnUnits.width() * scale, columnUnits.height() * scale);
}

// The whole wrapping box, 360 units wide before scaling, not just the area the letters cover.
QRectF AuthIllustration::titleRect() const
{
    return toPanel(parts().title);
}

QRectF AuthIllustration::subtitleRect() const
{
    return toPanel(parts().subtitle);
}

QList<QRectF> AuthIllustration::chipRects() const
{
    QList<QRectF> rects;
    for (const QRectF& chip : parts().chips)
        rects << toPanel(chip);
    return rects;
}

// Half of the design frame, 720 x 1024 pixels when both factors are 1.
QSize AuthIllustration::sizeHint() const
{
    return {Scaler::w(Scaler::designWidth / 2), Scaler::h(Scaler::designHeight)};
}

QSize AuthIllustration::minimumSizeHint() const
{
    // It shrinks to any size: the column scales down.
    return {0, 0};
}

void AuthIllustration::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    paintBackground(painter);

    const Parts layout = parts();
    const QRectF column = columnRect();
    const double scale = columnScale();
    // With no room for the column only the background is shown. The test has to stay below
    // paintBackground(), which fills the widget even then.
    if (scale <= 0)
        return;
    painter.save();
    // The offset is in panel pixels, so it comes before the scaling; the other way round it would
    // be multiplied by the scale. From here until the restore, coordinates are design units of the
    // column.
    painter.translate(column.topLeft());
    painter.scale(scale, scale);

    paintScene(painter, layout.scene);

    painter.setPen(QColor(palette::white));
    painter.setFont(titleFont());
    painter.drawText(layout.title, drawFlags, m_title);
    painter.setPen(palette::tint(palette::white, 0.85));
    painter.setFont(subtitleFont());
    painter.drawText(layout.subtitle, drawFlags, m_subtitle);

    for (qsizetype index = 0; index < layout.chips.size() && index < chips().size(); ++index)
        paintChip(painter, layout.chips[index], chips()[index]);
    painter.restore();
}

void AuthIllustration::paintBackground(QPainter& painter) const
{
    // Runs from corner to corner of the panel, so the colours stretch with its size.
    QLinearGradient ground(QPointF(0, 0), QPointF(width(), height()));
    ground.setColorAt(0.0, QColor(palette::accentLight));
    ground.setColorAt(0.5, QColor(palette::accent));
    ground.setColorAt(1.0, QColor(palette::accentDark));
    painter.fillRect(rect(), ground);

    // Round circles at the window's scale, placed from the corners; the two large ones reach past
    // the edges.
    const double unit = Scaler::instance().widthFactor();
    struct Circle
    {
        // In design units, unlike `centre`, which is already in pixels; the loop below converts
        // the diameter.
        double diameter;
        double opacity;
        QPointF centre;
    };
    // The first circle has a radius of 115 units and its centre 50 from the right edge and 30 from
    // the top, so it passes them by 65 and 85. The second passes the left and bottom edges by 100
    // each.
    const Circle circles[] = {
        {230, 0.10, QPointF(width() - 50 * unit, 30 * unit)},
        {280, 0.08, QPointF(40 * unit, height() - 40 * unit)},
        {80, 0.12, QPointF(80 * unit, 130 * unit)},
        {60, 0.12, QPointF(width() - 90 * unit, height() - 130 * unit)},
    };
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const Circle& circle : circles) {
        const double radius = circle.diameter * unit / 2;
        painter.setBrush(palette::tint(palette::white, circle.opacity));
        painter.drawEllipse(circle.centre, radius, radius);
    }
    painter.restore();
}

void AuthIllustration::paintScene(QPainter& painter, const QRectF& scene) const
{
    painter.save();
    painter.translate(scene.topLeft());

    // The receipt at the upper right, turned slightly anticlockwise.
    painter.save();
    // Rotation turns around the origin, so the origin moves to the card's centre, here (210, 83),
    // and back by half the card's size afterwards. The card can then be painted from (0, 0) as if
    // it were upright.
    painter.translate(receiptTopLeft + QPointF(receiptWidth / 2, receiptHeight / 2));
    painter.rotate(degrees(receiptTurn));
    painter.translate(-receiptWidth / 2, -receiptHeight / 2);
    paintReceiptCard(painter);
    painter.restore();

    // The chart at the lower left, turned slightly clockwise.
    painter.save();
    painter.translate(chartTopLeft + QPointF(chartWidth / 2, chartHeight / 2));
    painter.rotate(degrees(chartTurn));
    painter.translate(-chartWidth / 2, -chartHeight / 2);
    paintChartCard(painter);
    painter.restore();

    // Drawn after both cards, so the badges lie on top of them, and outside their save and restore
    // pairs, so the icons stay upright.
    paintBadge(painter, QPointF(34, 44), QStringLiteral("qr_code"));
    // Its right edge is at 292 + 23 = 315, 15 units outside the scene but still inside the column.
    paintBadge(painter, QPointF(sceneWidth - 8, sceneHeight / 3), QStringLiteral("payment"));
    paintBadge(painter, QPointF(262, 250), QStringLiteral("shopping_cart_checkout"));
    painter.restore();
}

void AuthIllustration::paintReceiptCard(QPainter& painter) const
{
    paintCard(painter, QRectF(0, 0, receiptWidth, receiptHeight));

    // The header: a point-of-sale icon on a pale accent square and a short bar beside it.
    const QRectF square(cardPadding, cardPadding, 28, 28);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::tint(palette::accent, 0.12));
    painter.drawRoundedRect(square, 7, 7);
    painter.restore();
    paintIcon(painter, square, QStringLiteral("point_of_sale"), 16, QColor(palette::accent));
    // The strip is 8 units high, so starting 4 above the square's centre lines up their middles.
    paintPlaceholder(painter, square.right() + 10, square.center().y() - 4, 64);

    // Three lines of the receipt, a divider and the total.
    double y = square.bottom() + 14;
    for (const double length : {120.0, 96.0, 110.0}) {
        paintPlaceholder(painter, cardPadding, y, length);
        y += 16;
    }
    // The strips start at 56, 72 and 88, which leaves `y` at 104 and puts the divider at 106. The
    // total row then covers 114 to 132, just the padding of 14 above the card's lower edge of 146.
    y += 2;
    painter.save();
    painter.setPen(QPen(QColor(palette::paleTeal), 1));
    painter.drawLine(QPointF(cardPadding, y), QPointF(receiptWidth - cardPadding, y));
    painter.restore();

    // Both texts of the row use this one box, one aligned left and the other right, so they share
    // a vertical centre despite their different sizes.
    const QRectF totalRow(cardPadding, y + 8, receiptWidth - 2 * cardPadding, 18);
    painter.save();
    painter.setFont(textFont(11, QFont::Bold));
    painter.setPen(QColor(palette::blueGrey));
    painter.drawText(totalRow, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, QStringLiteral("TOTAL"));
    painter.setFont(textFont(12, QFont::Bold));
    painter.setPen(QColor(palette::darkTeal));
    painter.drawText(totalRow, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, QStringLiteral("Rs 1,250"));
    painter.restore();
}

void AuthIllustration::paintChartCard(QPainter& painter) const
{
    paintCard(painter, QRectF(0, 0, chartWidth, chartHeight));

    const QRectF icon(cardPadding - 2, cardPadding - 4, 20, 20);
    paintIcon(painter, icon, QStringLiteral("trending_up"), 18, QColor(palette::success));
    paintPlaceholder(painter, icon.right() + 8, icon.center().y() - 4, 52);

    // Five bars standing on one base line, spread across the card.
    const double heights[] = {26, 44, 34, 58, 40};
    constexpr double barWidth = 14;
    const double base = chartHeight - cardPadding;
    const double inner = chartWidth - 2 * cardPadding;
    // Spreads the bars so that the outer ones touch the padding: (122 - 14) / 4 = 27, so they
    // start at 14, 41, 68, 95 and 122, and the last ends at 136 = 150 - 14. Another height in the
    // list narrows the step by itself.
    const double step = (inner - barWidth) / (std::size(heights) - 1);
    painter.save();
    painter.setPen(Qt::NoPen);
    for (size_t index = 0; index < std::size(heights); ++index) {
        const QRectF bar(cardPadding + index * step, base - heights[index], barWidth, heights[index]);
        // Made anew for each bar, so a short bar also reaches the light colour at its own top.
        QLinearGradient fill(bar.bottomLeft(), bar.topLeft());
        fill.setColorAt(0.0, QColor(palette::accent));
        fill.setColorAt(1.0, QColor(palette::accentLight));
        painter.setBrush(fill);
        painter.drawRoundedRect(bar, 4, 4);
    }
    painter.restore();
}

void AuthIllustration::paintBadge(QPainter& painter, const QPointF& centre, const QString& icon) const
{
    const QRectF badge(centre.x() - badgeDiameter / 2, centre.y() - badgeDiameter / 2, badgeDiameter, badgeDiameter);
    // Half the diameter as the radius turns the shadow's rounded rectangles into circles.
    paintSoftShadow(painter, badge, badgeDiameter / 2);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(palette::white));
    painter.drawEllipse(badge);
    painter.restore();
    paintIcon(painter, badge, icon, badgeIconSize, QColor(palette::accent));
}

void AuthIllustration::paintChip(QPainter& painter, const QRectF& rect, const Chip& chip) const
{
    painter.save();
    painter.setPen(QPen(palette::tint(palette::white, 0.35), 1));
    painter.setBrush(palette::tint(palette::white, 0.16));
    // The half unit taken off each side keeps the outline, 1 unit wide and centred on the edge,
    // inside the chip's rectangle.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), rect.height() / 2, rect.height() / 2);
    const QRectF icon(rect.x() + chipPaddingX, rect.center().y() - chipIconSize / 2, chipIconSize, chipIconSize);
    paintIcon(painter, icon, chip.icon, chipIconSize, QColor(palette::white));
    painter.setFont(chipFont());
    painter.setPen(QColor(palette::white));
    // What remains after padding, icon and gap is the label's measured width, so the label needs
    // the same chipFont() that parts() measured with.
    const QRectF label(icon.right() + chipIconGap, rect.y(), rect.right() - chipPaddingX - icon.right() - chipIconGap,
                       rect.height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, chip.label);
    painter.restore();
}
