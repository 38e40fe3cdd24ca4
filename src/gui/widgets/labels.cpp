/*
 * Builds parentless labels, which their callers put into a layout. The colour goes into the
 * palette at once, while the font or pixmap is set in a callback registered with the scaler, so
 * that it can be redone at another scale. On an elided label the new font also triggers a new cut
 * through its change event.
 */
#include "gui/widgets/labels.h"

#include "gui/theme/icons.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/elided_label.h"

#include <QLabel>

void setTextColour(QLabel* label, QRgb colour, double opacity)
{
    QColor shade = QColor::fromRgb(colour);
    // `fromRgb()` ignores any alpha in the packed colour, so `opacity` alone decides: 1.0 is
    // solid, 0.5 half transparent.
    shade.setAlphaF(float(opacity));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, shade);
    label->setPalette(colours);
}

QLabel* textLabel(const QString& text, double size, QFont::Weight weight, QRgb colour, double opacity)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    setTextColour(label, colour, opacity);
    Scaler::onRescale(label, [label, size, weight] { label->setFont(Scaler::font(size, weight)); });
    return label;
}

ElidedLabel* elidedLabel(const QString& text, double size, QFont::Weight weight, QRgb colour)
{
    auto* label = new ElidedLabel(text);
    setTextColour(label, colour);
    // Replaces the Preferred width policy set by the label's constructor.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Scaler::onRescale(label, [label, size, weight] { label->setFont(Scaler::font(size, weight)); });
    return label;
}

QLabel* iconLabel(const QString& icon, double size, QRgb colour, int minimumPixels)
{
    auto* label = new QLabel;
    label->setProperty("iconName", icon);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Scaler::onRescale(label, [label, icon, size, colour, minimumPixels] {
        // With a minimum of 24, a scaled size of 18 gives 24 and one of 30 gives 30.
        const int pixels = qMax(minimumPixels, Scaler::sp(size));
        label->setPixmap(Icons::pixmap(icon, pixels, QColor(colour)));
        label->setFixedSize(pixels, pixels);
    });
    return label;
}
