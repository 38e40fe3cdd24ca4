#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

// Every colour the screens use, as ARGB constants, so a shade is changed in one place. Screens take
// `QColor(palette::accent)` or, for the translucent tints of the design ("#00ACC1 at 10 %"),
// `palette::tint(palette::accent, 0.10)`.
namespace palette {

// The application's accent colour: highlighted menu entries, progress rings, filled buttons.
inline constexpr QRgb accent = 0xFF00ACC1;
// The light and dark ends of the sign-in gradient; the dark one also fills the "POS" button.
inline constexpr QRgb accentLight = 0xFF26C6DA;
inline constexpr QRgb accentDark = 0xFF00838F;
// Pale teal: thin borders, dividers, table lines and the placeholder bars of the illustration.
inline constexpr QRgb paleTeal = 0xFFB2EBF2;
// Light cyan: the management screens' background and the ground of small icon squares.
inline constexpr QRgb lightCyan = 0xFFE0F7FA;
// Dark teal: headings, values and the labels of unselected menu entries.
inline constexpr QRgb darkTeal = 0xFF006064;
// Blue grey: secondary text, captions and unselected icons.
inline constexpr QRgb blueGrey = 0xFF455A64;
// Cyan: the avatars of the customer lists.
inline constexpr QRgb cyan = 0xFF00BCD4;

// States.
inline constexpr QRgb success = 0xFF00C853; // "Synced", "Online", "Success", rising trends
inline constexpr QRgb danger = 0xFFEF4444;  // "Offline", low stock, "Logout", falling trends
inline constexpr QRgb pending = 0xFFFFB74D; // amber: "Pending", changes waiting for the server
inline constexpr QRgb warning = 0xFFFF9800; // orange: the business-setup alert and notes

// The home dashboard's sales cards.
inline constexpr QRgb blue = 0xFF2196F3;
inline constexpr QRgb purple = 0xFF9C27B0;
inline constexpr QRgb teal = 0xFF009688;

// Neutrals.
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb greyLight = 0xFFF5F5F5; // the ground of unavailable rows
inline constexpr QRgb grey = 0xFFBDBDBD;      // disabled controls, the off track of a switch
inline constexpr QRgb greyText = 0xFF9E9E9E;  // disabled labels and hints

// The colour at the given opacity (0 … 1), for the design's "<colour> at N %" tints.
inline QColor tint(QRgb rgb, double opacity)
{
    QColor colour = QColor::fromRgb(rgb);
    colour.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return colour;
}

// The colour as a style-sheet value: "#RRGGBB", or "rgba(r, g, b, a)" below full opacity.
inline QString css(QRgb rgb, double opacity = 1.0)
{
    const QColor colour = QColor::fromRgb(rgb);
    if (opacity >= 1.0)
        return colour.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(qRound(qBound(0.0, opacity, 1.0) * 255));
}

} // namespace palette
