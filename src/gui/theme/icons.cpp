/*
 * Turns icon names into drawn glyphs of an embedded font. A name is resolved to a code point
 * through a table loaded on first use; the glyph is then returned as text, painted into a cached
 * pixmap, or wrapped in an icon engine that paints at the size requested. Pixmaps and engine icons
 * share one drawing routine and one cache, so equal requests reuse the same picture. Unknown names
 * give empty results and a single warning each.
 */
#include "gui/theme/icons.h"

#include "core/logging.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QTextStream>

namespace {

const char* const fontResource = ":/fonts/MaterialIcons-Regular.ttf";
// "name hex" per line, made at build time from the code-point list that ships with the font.
const char* const codePointResource = ":/fonts/material_icons.codepoints";

struct IconFont
{
    QString family;
    QHash<QString, char32_t> codePoints;
};

const IconFont& iconFont()
{
    // Runs once, on the first call, and the result is kept for the life of the process. A failed
    // load is kept too, so it is logged once and not retried. The first call needs a running
    // QGuiApplication, because fonts are registered here.
    static const IconFont loaded = [] {
        IconFont font;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(fontResource));
        if (id >= 0)
            font.family = QFontDatabase::applicationFontFamilies(id).value(0);
        if (font.family.isEmpty())
            qCCritical(lcUi) << "❌ The icon font could not be loaded";

        QFile list(QString::fromLatin1(codePointResource));
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qCCritical(lcUi) << "❌ The icon code points could not be read";
            // The family may still be set here, but with an empty table every name counts as
            // unknown.
            return font;
        }
        QTextStream lines(&list);
        QString name;
        QString hex;
        while (!lines.atEnd()) {
            lines >> name >> hex;
            bool ok = false;
            const uint value = hex.toUInt(&ok, 16);
            // A pair such as "foo e001" is stored as 57345. A newline at the end of the list
            // causes one more pass with empty strings, which this check drops.
            if (ok && !name.isEmpty())
                font.codePoints.insert(name, char32_t(value));
        }
        return font;
    }();
    return loaded;
}

void warnUnknown(const QString& name)
{
    // Remembers the names already logged, so an icon requested on every repaint does not flood the
    // log.
    static QSet<QString> reported;
    if (!reported.contains(name)) {
        reported.insert(name);
        qCWarning(lcUi).noquote() << "⚠️ Unknown icon:" << name;
    }
}

void paintGlyph(QPainter& painter, const QRect& rect, char32_t codePoint, const QColor& colour)
{
    const int size = qMin(rect.width(), rect.height());
    if (size <= 0)
        return;
    QFont font(iconFont().family);
    font.setPixelSize(size);
    // Keeps Qt from taking a missing glyph from some other font.
    font.setStyleStrategy(QFont::NoFontMerging);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(colour);
    // The largest centred square: a 40x24 rectangle at the origin gives size 24 and the square (8,
    // 0, 24, 24).
    const QRect square(rect.x() + (rect.width() - size) / 2, rect.y() + (rect.height() - size) / 2, size, size);
    painter.drawText(square, Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
    painter.restore();
}

// The glyph drawn once per code point, colour, size and pixel ratio: buttons and cards repaint
// their icons often, and shaping a glyph costs far more than copying a small pixmap.
QPixmap glyphPixmap(char32_t codePoint, const QColor& colour, const QSize& size, qreal ratio)
{
    // Everything that changes the pixels must be part of the key, or a wrong picture would be
    // reused. The colour includes its alpha, which keeps faded disabled icons apart from normal
    // ones.
    const QString key = QStringLiteral("varnek-glyph:%1:%2:%3x%4@%5")
                            .arg(quint32(codePoint))
                            .arg(colour.rgba())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Allocated in device pixels but painted in logical ones: 24x24 at ratio 1.5 gives a 36x36
    // pixmap, still addressed as 24x24.
    pixmap = QPixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintGlyph(painter, QRect(QPoint(0, 0), size), codePoint, colour);
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Draws the glyph at any size a button or menu asks for; disabled icons are drawn faded.
class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine(char32_t codePoint, const QColor& colour) : m_codePoint(codePoint), m_colour(colour) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        if (rect.width() <= 0 || rect.height() <= 0)
            return;
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect.topLeft(), glyphPixmap(m_codePoint, colourFor(mode), rect.size(), ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
            return {};
        // With ratio 1.0 the size is taken as real pixels, unlike in paint(), which follows the
        // target device.
        return glyphPixmap(m_codePoint, colourFor(mode), size, 1.0);
    }

    QIconEngine* clone() const override { return new GlyphIconEngine(m_codePoint, m_colour); }

private:
    QColor colourFor(QIcon::Mode mode) const
    {
        QColor colour = m_colour;
        // Scales the existing alpha, so an opaque colour drops to 0.38 and a half-transparent one
        // to 0.19.
        if (mode == QIcon::Disabled)
            colour.setAlphaF(colour.alphaF() * 0.38f);
        return colour;
    }

    char32_t m_codePoint;
    QColor m_colour;
};

} // namespace

std::optional<char32_t> Icons::codePoint(const QString& name)
{
    const auto& codePoints = iconFont().codePoints;
    if (const auto found = codePoints.constFind(name); found != codePoints.cend())
        return *found;
    // Reached after the exact name has failed, so a styled name present in the table wins.
    // "home_rounded" loses its 8-character suffix and is looked up as "home".
    for (const auto style : {QLatin1String("_outlined"), QLatin1String("_rounded"), QLatin1String("_sharp")}) {
        if (name.endsWith(style)) {
            const auto plain = codePoints.constFind(name.chopped(style.size()));
            if (plain != codePoints.cend())
                return *plain;
        }
    }
    return std::nullopt;
}

QString Icons::glyph(const QString& name)
{
    const auto point = codePoint(name);
    if (!point) {
        warnUnknown(name);
        return {};
    }
    const char32_t value = *point;
    return QString::fromUcs4(&value, 1);
}

QFont Icons::font(int pixelSize)
{
    QFont font(iconFont().family);
    // QFont rejects pixel sizes of zero or less, so these are raised to 1.
    font.setPixelSize(qMax(1, pixelSize));
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QString Icons::fontFamily()
{
    return iconFont().family;
}

QPixmap Icons::pixmap(const QString& name, int size, const QColor& colour)
{
    const auto point = codePoint(name);
    if (!point) {
        warnUnknown(name);
        return {};
    }
    if (size <= 0)
        return {};
    // The application-wide ratio is the highest among the screens, so the pixmap is sharp on the
    // densest one.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return glyphPixmap(*point, colour, QSize(size, size), ratio);
}

QIcon Icons::icon(const QString& name, const QColor& colour)
{
    const auto point = codePoint(name);
    if (!point) {
        warnUnknown(name);
        return {};
    }
    // QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(*point, colour));
}
