#include "gui/widgets/spinner.h"

#include "gui/theme/palette.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr int frameMs = 16;
constexpr double turnMs = 1400.0;   // one full turn of the ring
constexpr double breathMs = 1330.0; // the arc grows and shrinks once in this time
constexpr double shortestArc = 20.0;
constexpr double longestArc = 270.0;
// The first frame already shows a fair arc rather than a dot.
constexpr double startPhaseMs = 450.0;

} // namespace

Spinner::Spinner(QWidget* parent) : QWidget(parent), m_color(palette::accent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(frameMs);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_clock.start();
}

void Spinner::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void Spinner::setDiameter(int pixels)
{
    m_diameter = qMax(4, pixels);
    updateGeometry();
    update();
}

void Spinner::setLineWidth(qreal pixels)
{
    m_lineWidth = qMax<qreal>(1.0, pixels);
    update();
}

QSize Spinner::sizeHint() const
{
    return {m_diameter, m_diameter};
}

QSize Spinner::minimumSizeHint() const
{
    return sizeHint();
}

void Spinner::paintEvent(QPaintEvent*)
{
    const double elapsed = double(m_clock.elapsed()) + startPhaseMs;
    const double rotation = std::fmod(elapsed / turnMs, 1.0) * 360.0;
    const double breath = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * std::fmod(elapsed / breathMs, 1.0));
    const double span = shortestArc + (longestArc - shortestArc) * breath;

    const qreal side = qMin(width(), height()) - m_lineWidth;
    if (side <= 0)
        return;
    const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, m_lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts angles anticlockwise in sixteenths of a degree; the ring turns clockwise.
    painter.drawArc(ring, int(-rotation * 16), int(-span * 16));
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void Spinner::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
