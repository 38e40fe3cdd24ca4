/*
 * Grabs a widget as a pixmap, flattens it onto an opaque image and saves that as a PNG.
 */
#include "support/gui/screenshots.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

QString saveScreenshot(QWidget* widget, const QString& name)
{
    if (!widget || qgetenv("VARNEK_SCREENSHOTS") != "1")
        return {};
    const QDir directory(QStringLiteral(VARNEK_BUILD_DIR "/screenshots"));
    if (!directory.mkpath(QStringLiteral(".")))
        return {};

    const QPixmap shot = widget->grab();
    QImage image(shot.size(), QImage::Format_RGB32);
    // With another ratio the grab would not fill the image: 200 pixels at ratio 2 draw as 100
    // units.
    image.setDevicePixelRatio(shot.devicePixelRatio());
    image.fill(QColor(0xF1, 0xF5, 0xF9));
    {
        QPainter painter(&image);
        painter.drawPixmap(0, 0, shot);
    }
    const QString path = directory.filePath(name + QStringLiteral(".png"));
    return image.save(path, "PNG") ? path : QString();
}
