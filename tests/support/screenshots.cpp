/*
 * Renders a widget to a PNG only when the environment variable asks for it, so ordinary runs write
 * nothing. The folder is looked up again on each call, and a failed write ends in a logged
 * warning, not in an error to the caller.
 */
#include "support/screenshots.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace {

// The build tree is the nearest folder above the test program that holds a CMakeCache.txt.
QString screenshotDir()
{
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("CMakeCache.txt"))))
            return dir.filePath(QStringLiteral("screenshots"));
    } while (dir.cdUp());
    // Reached when no folder up to the root matched.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
}

} // namespace

void saveScreenshot(QWidget* widget, const QString& name)
{
    if (!widget || qEnvironmentVariable("VARNEK_SCREENSHOTS") != QLatin1String("1"))
        return;
    const QString dir = screenshotDir();
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(file, "PNG"))
        qWarning().noquote() << "Screenshot not written:" << file;
}
