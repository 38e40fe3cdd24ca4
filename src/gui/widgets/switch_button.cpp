/*
 * Paints a sliding on/off switch on top of Qt's checkable button. A change of the check state,
 * from code or by a click, ends in `slideTo`, which moves the thumb position towards 0 (off) or 1
 * (on). Each step passes through `setThumbPosition` and asks for a repaint, and `paintEvent`
 * derives both the thumb's place and the track's colour from that one number.
 */
#include "gui/widgets/switch_button.h"

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"

#include <QPainter>

namespace {

// The switch's size in design units; both follow the width factor so it keeps its shape.
constexpr double trackWidth = 44.0;
constexpr double trackHeight = 24.0;
constexpr int slideMs = 120;
// Room around the track for the focus ring.
constexpr int ringRoom = 2;

} // namespace

SwitchButton::SwitchButton(QWidget* parent) : QAbstractButton(parent), m_onColor(palette::accent), m_slide(this)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The animation finds its property by name at run time, so this string must match the property
    // exactly; the compiler does not check it.
    m_slide.setTargetObject(this);
    m_slide.setPropertyName("thumbPosition");
    m_slide.setDuration(slideMs);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
}

void SwitchButton::setOnColor(const QColor& color)
{
    m_onColor = color;
    update();
}

void SwitchButton::setThumbPosition(qreal position)
{
    // The blend and the thumb's travel both rely on a position within 0 to 1.
    m_thumbPosition = qBound<qreal>(0.0, position, 1.0);
    update();
}

QSize SwitchButton::sizeHint() const
{
    return {Scaler::w(trackWidth) + 2 * ringRoom, Scaler::w(trackHeight) + 2 * ringRoom};
}

QSize SwitchButton::minimumSizeHint() const
{
    return sizeHint();
}

void SwitchButton::checkStateSet()
{
    // setChecked() from code: the thumb follows without waiting for a click.
    slideTo(isChecked());
}

void SwitchButton::nextCheckState()
{
    // The base class flips the state first; before that, `isChecked()` would still give the old
    // value.
    QAbstractButton::nextCheckState();
    slideTo(isChecked());
}

void SwitchButton::slideTo(bool checked)
{
    const qreal target = checked ? 1.0 : 0.0;
    // Stopping keeps the current position, so a second click halfway turns the thumb back from
    // where it is.
    m_slide.stop();
    // A hidden switch jumps straight to its end position, so it does not slide when it is first
    // shown.
    if (!isVisible()) {
        setThumbPosition(target);
        return;
    }
    m_slide.setStartValue(m_thumbPosition);
    m_slide.setEndValue(target);
    m_slide.start();
}

void SwitchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The track never grows beyond its design size; in a larger widget it is centred, in a smaller
    // one it shrinks.
    const QSize hint = sizeHint() - QSize(2 * ringRoom, 2 * ringRoom);
    const qreal trackW = qMin<qreal>(width() - 2 * ringRoom, hint.width());
    const qreal trackH = qMin<qreal>(height() - 2 * ringRoom, hint.height());
    if (trackW <= 0 || trackH <= 0)
        return;
    const QRectF track((width() - trackW) / 2.0, (height() - trackH) / 2.0, trackW, trackH);
    const qreal radius = trackH / 2.0;

    // The track blends from grey to the "on" colour as the thumb travels.
    const QColor off(palette::grey);
    QColor on = m_onColor;
    const qreal t = m_thumbPosition;
    // Each channel is interpolated separately: from 0.2 to 0.8, a position of 0.5 gives 0.5.
    QColor trackColour =
        QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * t, off.greenF() + (on.greenF() - off.greenF()) * t,
                         off.blueF() + (on.blueF() - off.blueF()) * t);
    QColor thumbColour(palette::white);
    // The disabled colours replace the blend, so only the thumb's place still tells on from off.
    if (!isEnabled()) {
        trackColour = QColor(palette::grey);
        trackColour.setAlphaF(0.5f);
        thumbColour = QColor(palette::greyLight);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColour);
    painter.drawRoundedRect(track, radius, radius);

    // For a 44x24 track the margin is 2.88, the thumb 18.24 and the travel 20, so the thumb's left
    // edge runs from 2.88 to 22.88.
    const qreal margin = qMax<qreal>(2.0, trackH * 0.12);
    const qreal thumb = trackH - 2 * margin;
    const qreal travel = trackW - 2 * margin - thumb;
    const QRectF thumbRect(track.left() + margin + travel * t, track.top() + margin, thumb, thumb);
    // A faint shadow one pixel lower, drawn first so that the thumb covers most of it.
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(thumbRect.translated(0, 1));
    painter.setBrush(thumbColour);
    painter.drawEllipse(thumbRect);

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette::tint(palette::accent, 0.45), 1.5));
        // The radius grows by as much as the rectangle, which keeps the ring evenly spaced around
        // the rounded ends.
        painter.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    }
}
