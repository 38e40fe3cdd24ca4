/*
 * Registers the embedded faces with Qt on first need and builds fonts whose size is corrected for
 * the device's resolution. Both font overloads end in the one taking a family, which loads the
 * faces first, so callers need no set-up call.
 */
#include "core/documents/document_font.h"

#include <QFontDatabase>
#include <QPaintDevice>

#include <mutex>

namespace {

const QString kFamily = QStringLiteral("DejaVu Sans");

} // namespace

void DocumentFont::ensureLoaded()
{
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        QFontDatabase::addApplicationFont(QStringLiteral(":/document-fonts/DejaVuSans.ttf"));
        QFontDatabase::addApplicationFont(QStringLiteral(":/document-fonts/DejaVuSans-Bold.ttf"));
    });
}

QString DocumentFont::family()
{
    return kFamily;
}

QString DocumentFont::reportFamily()
{
    static const QString liberation = QStringLiteral("Liberation Sans");
    ensureLoaded();
    return QFontDatabase::hasFamily(liberation) ? liberation : kFamily;
}

QFont DocumentFont::font(double points, bool bold, const QPaintDevice& device)
{
    return font(kFamily, points, bold, device);
}

QFont DocumentFont::font(const QString& family, double points, bool bold, const QPaintDevice& device)
{
    ensureLoaded();
    QFont font(family);
    font.setBold(bold);
    // Unhinted outlines keep widths proportional, so a layout measured once holds at any resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    // Cancels the device's dots per inch: 10 points at 1200 dpi gives 0.6, which Qt turns back
    // into 10 painter units (0.6 * 1200 / 72).
    font.setPointSizeF(points * 72.0 / device.logicalDpiY());
    return font;
}
