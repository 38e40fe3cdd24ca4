#pragma once

#include <QFont>
#include <QRgb>
#include <QString>

class ElidedLabel;
class QLabel;

// The plain labels every screen builds: a text in a colour and design text size, and a Material
// icon. Colours go through the label's palette (the global style sheet leaves labels alone), sizes
// follow the scaler.

// A plain text label; `opacity` lightens the colour (a white title on a coloured card).
QLabel* textLabel(const QString& text, double size, QFont::Weight weight, QRgb colour, double opacity = 1.0);
// A one-line label that shortens its text with "…" where the room ends; its size hint is fixed in
// height and ignored in width, so a long name never widens its column.
ElidedLabel* elidedLabel(const QString& text, double size, QFont::Weight weight, QRgb colour);
// The icon of that Material name, `size` design units square (never under `minimumPixels`), in
// `colour`; it lets clicks through to what lies under it. Its "iconName" property names the icon.
QLabel* iconLabel(const QString& icon, double size, QRgb colour, int minimumPixels = 0);
// Gives `label` the colour `colour` at `opacity` through its palette.
void setTextColour(QLabel* label, QRgb colour, double opacity = 1.0);
