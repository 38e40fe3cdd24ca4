#include "gui/pos/style_state.h"

#include <QStyle>
#include <QWidget>

bool styleState::set(QWidget* widget, const char* property, const QVariant& value)
{
    if (widget->property(property) == value)
        return false;
    widget->setProperty(property, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
    return true;
}
