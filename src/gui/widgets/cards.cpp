/*
 * Builds the small styled widgets that cards and lists are put together from. Each function
 * returns a new widget without a parent, so the caller must add it to a layout or give it one.
 * Sizes are scaled once, while building, and written into style sheets and fixed sizes. Object
 * names and properties are the handles by which style rules and lookups find the parts.
 */
#include "gui/widgets/cards.h"

#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/elided_label.h"
#include "gui/widgets/labels.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Alpha is written on the 0 to 255 range that `QColor::alpha` returns: half-transparent black
// becomes "rgba(0, 0, 0, 128)".
QString rgba(const QColor& colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

} // namespace

// The corner radii follow the scale, which a fixed rule of the global style sheet cannot do; the
// colours and borders that do not scale live there.
QFrame* whiteCard(const QString& title)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("dashboardCard"));
    card->setProperty("cardTitle", title);
    // The selector names this card's object name, so widgets placed inside do not inherit its
    // background and radius. Name and selector must change together.
    card->setStyleSheet(QStringLiteral("QFrame#dashboardCard { background: %1; border-radius: %2px; }")
                            .arg(palette::css(palette::white))
                            .arg(Scaler::w(12)));
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(Scaler::w(18));
    shadow->setOffset(0, Scaler::h(3));
    shadow->setColor(QColor(0, 96, 100, 28));
    card->setGraphicsEffect(shadow);
    return card;
}

QLabel* chip(const QString& text, double size, QRgb colour, const QColor& ground)
{
    QLabel* label = textLabel(text, size, QFont::Bold, colour);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; padding: %3px %4px;")
                             .arg(rgba(ground))
                             .arg(Scaler::w(8))
                             .arg(Scaler::h(4))
                             .arg(Scaler::w(10)));
    // Holds the chip at its size hint; a layout would otherwise stretch the coloured ground along
    // with it.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

QLabel* syncChip(bool synced)
{
    // One colour drives both the text and its 14 per cent ground, so the two always belong to the
    // same state.
    const QRgb colour = synced ? palette::success : palette::warning;
    QLabel* label =
        chip(synced ? QStringLiteral("Synced") : QStringLiteral("Pending"), 11, colour, palette::tint(colour, 0.14));
    label->setObjectName(QStringLiteral("syncBadge"));
    return label;
}

QLabel* iconTile(const QString& icon, double iconSize, QRgb colour, double side, const QColor& ground, bool round)
{
    // Both sides use the horizontal scale, so the tile stays square even where the vertical scale
    // differs.
    const int pixels = Scaler::w(side);
    auto* tile = new QLabel;
    tile->setFixedSize(pixels, pixels);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(Icons::pixmap(icon, Scaler::sp(iconSize), QColor(colour)));
    tile->setProperty("iconName", icon);
    // Half the side makes a circle: a 40-pixel tile gets a radius of 20.
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                            .arg(rgba(ground))
                            .arg(round ? pixels / 2 : Scaler::w(10)));
    return tile;
}

QWidget* listRow(QWidget* leading, const QString& title, const QString& subtitle, QWidget* trailing)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("listRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Scaler::w(12));
    layout->addWidget(leading);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(Scaler::h(2));
    ElidedLabel* name = elidedLabel(title, 14, QFont::Medium, palette::darkTeal);
    name->setObjectName(QStringLiteral("rowTitle"));
    texts->addWidget(name);
    ElidedLabel* detail = elidedLabel(subtitle, 12, QFont::Normal, palette::blueGrey);
    detail->setObjectName(QStringLiteral("rowSubtitle"));
    texts->addWidget(detail);
    // The texts take the spare width, which pushes a badge to the right edge and gives long titles
    // the most room before they are elided.
    layout->addLayout(texts, 1);

    if (trailing) {
        // Replaces whatever name the widget had: a chip from `syncChip` is no longer found as
        // "syncBadge" once it is in a row.
        trailing->setObjectName(QStringLiteral("rowBadge"));
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return row;
}

QLabel* emptyText(const QString& text, double size)
{
    QLabel* label = textLabel(text, size, QFont::Normal, palette::blueGrey);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, Scaler::h(16), 0, Scaler::h(16));
    return label;
}

QFrame* divider()
{
    auto* line = new QFrame;
    // Marks the line for a style rule, as no colour is set here. The height below stays one pixel
    // at every scale.
    line->setProperty("divider", true);
    line->setFixedHeight(1);
    return line;
}
