#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <optional>

// The Material Icons font, embedded in the application, addressed by the icons' Material names
// ("dashboard", "point_of_sale", "inventory_2" …). The font holds the filled style only: a name
// with the suffix "_outlined", "_rounded" or "_sharp" that the font does not know falls back to
// the plain name ("category_outlined" draws "category"); names of their own such as
// "people_outline" are looked up as they are.
class Icons
{
public:
    // The code point of `name`, or none for a name the font does not know.
    static std::optional<char32_t> codePoint(const QString& name);
    static bool contains(const QString& name) { return codePoint(name).has_value(); }

    // The icon's character, to be drawn with `font()`; empty for an unknown name.
    static QString glyph(const QString& name);
    // The icon font at a pixel size: an icon drawn with it is `pixelSize` pixels square.
    static QFont font(int pixelSize);
    static QString fontFamily();

    // The icon in `colour`, `size` logical pixels square, sharp on high-density screens; a null
    // pixmap for an unknown name.
    static QPixmap pixmap(const QString& name, int size, const QColor& colour);
    // The icon for buttons and menus, drawn at whatever size they ask for (greyed when disabled);
    // a null icon for an unknown name.
    static QIcon icon(const QString& name, const QColor& colour);
};
