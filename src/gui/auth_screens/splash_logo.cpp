/*
 * Paints a logo in a shadowed white circle, with all geometry derived from three pixel sizes.
 * setSizes() clamps and stores them and fixes the widget's size through sizeHint(). paintEvent()
 * then asks circleRect() and logoRect() for the places, so the picture follows a size change
 * without cached rectangles.
 */
#include "gui/auth_screens/splash_logo.h"

#include "gui/theme/app_images.h"
#include "gui/theme/palette.h"
#include "gui/widgets/svg_picture.h"

#include <QPainter>
#include <QRadialGradient>

SplashLogo::SplashLogo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("splashLogo"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSizes(m_logoSize, m_padding, m_shadow);
}

void SplashLogo::setSizes(int logoSize, int padding, int shadow)
{
    m_logoSize = qMax(1, logoSize);
    m_padding = qMax(0, padding);
    m_shadow = qMax(0, shadow);
    setFixedSize(sizeHint());
    update();
}

QSize SplashLogo::sizeHint() const
{
    // The shadow needs room on both sides: with the defaults the circle is 170 + 2 * 28 = 226 and
    // the side 226 + 2 * 24 = 274.
    const int side = circleDiameter() + 2 * m_shadow;
    return {side, side};
}

QRect SplashLogo::circleRect() const
{
    const int diameter = circleDiameter();
    return {(width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter};
}

QRect SplashLogo::logoRect() const
{
    const QRect circle = circleRect();
    return {circle.left() + m_padding, circle.top() + m_padding, m_logoSize, m_logoSize};
}

void SplashLogo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = circleRect();
    const double radius = circle.width() / 2.0;

    // A soft shadow: a blurred disc a little below the circle, fading out over the margin.
    if (m_shadow > 0) {
        const QPointF centre = circle.center() + QPointF(0, m_shadow / 4.0);
        const double reach = radius + m_shadow;
        QRadialGradient shade(centre, reach);
        const QColor dark = palette::tint(palette::darkTeal, 0.16);
        QColor clear = dark;
        // The same colour with no alpha, so the fade changes the opacity and not the hue.
        clear.setAlphaF(0.0);
        shade.setColorAt(0.0, dark);
        // With the defaults the radius is 113 and the reach 137, so the full tint holds for about
        // 104 pixels and fades from there.
        shade.setColorAt(radius / reach * 0.92, dark);
        shade.setColorAt(1.0, clear);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawEllipse(centre, reach, reach);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(palette::white));
    painter.drawEllipse(circle);

    const QRect logo = logoRect();
    painter.drawPixmap(logo, SvgPicture::pixmap(appImages::logo(), logo.size(), SvgPicture::Fit::Contain));
}
