/*
 * Draws an SVG file either as a widget or into a pixmap. Both ways go through `target`, which
 * places the picture around the middle of the area, and a clip that cuts off whatever reaches
 * beyond it. For layouts, the view box proportions turn a width into a height.
 */
#include "gui/widgets/svg_picture.h"

#include "core/logging.h"

#include <QGuiApplication>
#include <QPainter>

SvgPicture::SvgPicture(const QString& file, Fit fit, QWidget* parent) : QWidget(parent), m_renderer(file), m_fit(fit)
{
    if (!m_renderer.isValid())
        qCWarning(lcUi).noquote() << "⚠️ Picture could not be read:" << file;
    // `target` already works out the proportions, so the renderer must fill the given rectangle
    // exactly.
    m_renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Only a contained picture ties its height to its width; a covering one accepts any shape and
    // is cropped.
    policy.setHeightForWidth(fit == Fit::Contain);
    setSizePolicy(policy);
}

double SvgPicture::aspectRatio() const
{
    const QSizeF size = m_renderer.viewBoxF().size();
    // Also keeps `heightForWidth` from dividing by zero.
    if (size.isEmpty())
        return 1.0;
    return size.width() / size.height();
}

void SvgPicture::setPreferredWidth(int pixels)
{
    m_preferredWidth = qMax(0, pixels);
    updateGeometry();
}

QSize SvgPicture::sizeHint() const
{
    if (m_preferredWidth > 0)
        return {m_preferredWidth, heightForWidth(m_preferredWidth)};
    return m_renderer.defaultSize();
}

bool SvgPicture::hasHeightForWidth() const
{
    return m_fit == Fit::Contain;
}

int SvgPicture::heightForWidth(int width) const
{
    return qRound(width / aspectRatio());
}

QRectF SvgPicture::target(const QSizeF& picture, const QRectF& area, Fit fit)
{
    if (picture.isEmpty() || area.isEmpty())
        return area;
    // A 200x100 picture in a 100x100 area becomes 100x50 at y = 25 when contained, and stays
    // 200x100 at x = -50 when covering.
    const QSizeF scaled =
        picture.scaled(area.size(), fit == Fit::Contain ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    return {area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2, scaled.width(),
            scaled.height()};
}

QPixmap SvgPicture::pixmap(const QString& file, const QSize& size, Fit fit)
{
    QSvgRenderer renderer(file);
    if (!renderer.isValid() || size.isEmpty())
        return {};
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The pixmap holds device pixels: at ratio 2, a size of 100x50 allocates 200x100, while the
    // painter still works in logical units.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRect(QPoint(0, 0), size));
    renderer.render(&painter, target(renderer.viewBoxF().size(), QRectF(QPoint(0, 0), size), fit));
    // Painting must end before the pixmap is handed out.
    painter.end();
    return picture;
}

void SvgPicture::paintEvent(QPaintEvent*)
{
    if (!m_renderer.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    m_renderer.render(&painter, target(m_renderer.viewBoxF().size(), rect(), m_fit));
}
