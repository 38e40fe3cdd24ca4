/*
 * Changes a control's look by turning a dynamic property that its style sheet selects on, and
 * builds such a sheet for choice buttons.
 */
#include "gui/pos/style_state.h"

#include "gui/theme/palette.h"

#include <QStyle>
#include <QWidget>

bool styleState::set(QWidget* widget, const char* property, const QVariant& value)
{
    if (widget->property(property) == value)
        return false;
    widget->setProperty(property, value);
    // Qt matches property selectors when it polishes a widget, so without this pair the control
    // would keep its old look.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
    return true;
}

QString styleState::selectedTintSheet(QRgb colour, double tint, const QString& padding)
{
    return QStringLiteral("QPushButton { background: white; border: 1px solid %1; color: %2; border-radius: 8px;%3 }"
                          " QPushButton[selected=\"true\"] { background: %4; border: 2px solid %5; color: %5;"
                          " font-weight: 700; }")
        .arg(palette::css(palette::grey), palette::css(palette::blueGrey),
             padding.isEmpty() ? QString() : QStringLiteral(" padding: ") + padding + QLatin1Char(';'),
             palette::css(colour, tint), palette::css(colour));
}
