/*
 * Checks the path from an icon name to a code point, then to a glyph string, a pixmap or a QIcon.
 * Lookups are compared with the embedded font itself, so a name that maps to a character the font
 * lacks is caught as well as a name that is missing. Unknown names must give empty results and a
 * single log line. The drawing tests inspect pixels, because a non-null image alone would not show
 * that the right colour, size or fading was used.
 */
#include "gui/theme/icons.h"

#include "support/log_capture.h"

#include <QFile>
#include <QImage>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

// The icons of the shell's screens (splash, sign-in and recovery pages, illustration, side menu,
// header, home dashboard and settings), by the names the screens use.
const char* const shellIcons[] = {
    // sign-in, registration and recovery fields
    "person",
    "alternate_email",
    "email",
    "visibility",
    "visibility_off",
    // sign-in illustration
    "qr_code",
    "shopping_cart_checkout",
    "payment",
    "point_of_sale",
    "trending_up",
    "inventory_2",
    "bar_chart",
    "receipt_long",
    // side menu
    "dashboard_outlined",
    "inventory_2_outlined",
    "timelapse",
    "low_priority",
    "category_outlined",
    "qr_code_scanner",
    "phone_android",
    "people_outline",
    "person_outline",
    "bar_chart_rounded",
    "app_registration_rounded",
    "settings",
    "logout",
    "expand_more",
    "expand_less",
    // header
    "add_circle",
    "add_box_outlined",
    "badge_outlined",
    "wifi",
    "wifi_off",
    "cloud_done",
    "cloud_upload",
    // home dashboard
    "warning_amber",
    "warning_amber_rounded",
    "calendar_today",
    "info_outline",
    "calendar_month",
    "today",
    "access_time",
    "shopping_bag",
    "people",
    "more_horiz",
    "check_circle",
    "sync_problem",
    // settings screen
    "cloud_off",
    "lock_outline",
    // placeholder screens
    "construction",
};

QRawFont embeddedFont()
{
    // Loading the raw resource bypasses the font database, so no substitute font can claim support
    // for a character the embedded one lacks. If the resource can't be opened the result is an
    // invalid font, which the caller asserts on.
    QFile file(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QRawFont(file.readAll(), 24);
}

int pixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only nearly opaque pixels of exactly the given colour count. The blended edge of a
            // glyph has low alpha, and its colour channels may be rounded away from the requested
            // values.
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 200 && pixel.red() == colour.red() && pixel.green() == colour.green() &&
                pixel.blue() == colour.blue())
                ++count;
        }
    }
    return count;
}

} // namespace

TEST(Icons, EveryShellIconHasAGlyphInTheEmbeddedFont)
{
    const QRawFont font = embeddedFont();
    ASSERT_TRUE(font.isValid());
    EXPECT_FALSE(Icons::fontFamily().isEmpty());
    for (const char* name : shellIcons) {
        SCOPED_TRACE(name);
        const auto point = Icons::codePoint(QString::fromLatin1(name));
        // Has to be a fatal check, since the next line dereferences the optional. The trace above
        // names the icon that stopped the loop.
        ASSERT_TRUE(point.has_value());
        EXPECT_TRUE(font.supportsCharacter(uint(*point)));
        EXPECT_FALSE(Icons::glyph(QString::fromLatin1(name)).isEmpty());
    }
}

TEST(Icons, KnownCodePointsOfTheFont)
{
    // The optional is compared directly with a value: an empty one is unequal, so a missing name
    // fails the expectation without being dereferenced.
    EXPECT_EQ(Icons::codePoint(QStringLiteral("dashboard")), char32_t(0xe871));
    EXPECT_EQ(Icons::codePoint(QStringLiteral("point_of_sale")), char32_t(0xf17e));
    EXPECT_EQ(Icons::codePoint(QStringLiteral("inventory_2")), char32_t(0xe1a1));
}

TEST(Icons, StyleSuffixesFallBackToThePlainGlyphButOutlineNamesAreTheirOwn)
{
    EXPECT_EQ(Icons::codePoint(QStringLiteral("category_outlined")), Icons::codePoint(QStringLiteral("category")));
    EXPECT_EQ(Icons::codePoint(QStringLiteral("bar_chart_rounded")), Icons::codePoint(QStringLiteral("bar_chart")));
    EXPECT_EQ(Icons::codePoint(QStringLiteral("settings_sharp")), Icons::codePoint(QStringLiteral("settings")));
    // Asserted first because an empty code point would also differ from that of "people", and the
    // inequality below would then prove nothing. The ending here is "_outline", part of the icon's
    // own name, unlike the style suffix "_outlined".
    ASSERT_TRUE(Icons::contains(QStringLiteral("people_outline")));
    EXPECT_NE(Icons::codePoint(QStringLiteral("people_outline")), Icons::codePoint(QStringLiteral("people")));
}

TEST(Icons, AnUnknownNameGivesNothingAndIsReportedOnce)
{
    // Must exist before the first lookup so that it sees the report.
    LogCapture log;
    const QString name = QStringLiteral("no_such_icon");
    EXPECT_FALSE(Icons::codePoint(name).has_value());
    EXPECT_FALSE(Icons::codePoint(QStringLiteral("no_such_icon_outlined")).has_value());
    EXPECT_TRUE(Icons::glyph(name).isEmpty());
    EXPECT_TRUE(Icons::pixmap(name, 24, Qt::red).isNull());
    EXPECT_TRUE(Icons::icon(name, Qt::red).isNull());
    // The filter matches substrings, so a line with the same wording for the suffixed name would
    // count too. The five lookups above must together leave exactly one such line.
    EXPECT_EQ(log.lines().filter(QStringLiteral("Unknown icon: no_such_icon")).size(), 1);
}

TEST(Icons, PixmapIsDrawnInTheGivenColourAndSize)
{
    const QColor colour(0x00, 0xAC, 0xC1);
    const QPixmap pixmap = Icons::pixmap(QStringLiteral("dashboard"), 48, colour);
    ASSERT_FALSE(pixmap.isNull());
    // Compared in device-independent units, because on a high-density screen the pixmap holds more
    // than 48 physical pixels per side.
    EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(48, 48));
    const QImage image = pixmap.toImage();
    // The dashboard glyph is four solid tiles: a good share of the square is the icon's colour.
    EXPECT_GT(pixelsOf(image, colour), 48 * 48 / 4);
    // A transparent corner shows that the glyph is drawn on a clear background and not on a filled
    // square.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

TEST(Icons, IconIsDrawnAtTheAskedSizeAndFadedWhenDisabled)
{
    const QColor colour(0x45, 0x5A, 0x64);
    const QIcon icon = Icons::icon(QStringLiteral("settings"), colour);
    ASSERT_FALSE(icon.isNull());
    const QImage normal = icon.pixmap(QSize(32, 32), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
    EXPECT_EQ(normal.size(), QSize(32, 32));
    EXPECT_GT(pixelsOf(normal, colour), 50);
    // The highest alpha in the image is used because soft edges are faint even in a normal icon.
    // Between 1 and 127 out of 255 means the disabled icon is still visible but at less than half
    // strength.
    int strongest = 0;
    for (int y = 0; y < disabled.height(); ++y) {
        for (int x = 0; x < disabled.width(); ++x)
            strongest = qMax(strongest, disabled.pixelColor(x, y).alpha());
    }
    EXPECT_GT(strongest, 0);
    EXPECT_LT(strongest, 128);
}
