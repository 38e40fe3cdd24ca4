/*
 * Rebuilds a combo box's items only when they differ from the wanted list, then selects the value,
 * with the box's signals blocked meanwhile.
 */
#include "gui/widgets/choice_box.h"

#include <QComboBox>
#include <QSignalBlocker>

void ChoiceBox::show(QComboBox* box, const QStringList& choices, const std::optional<QString>& value)
{
    QStringList items = choices;
    if (value && !items.contains(*value))
        items << *value;
    const QSignalBlocker quiet(box);
    QStringList current;
    for (int index = 0; index < box->count(); ++index)
        current << box->itemText(index);
    if (current != items) {
        box->clear();
        box->addItems(items);
    }
    // An index of -1 clears the selection.
    box->setCurrentIndex(value ? int(items.indexOf(*value)) : -1);
}
