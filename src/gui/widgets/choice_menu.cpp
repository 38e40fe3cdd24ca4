/*
 * Keeps each entry's value in its item data and the label in its item text, so reading a value
 * never depends on the labeller.
 */
#include "gui/widgets/choice_menu.h"

#include "gui/widgets/choice_box.h"

#include <QSignalBlocker>

ChoiceMenu::ChoiceMenu(QWidget* parent) : QComboBox(parent)
{
    // `activated` also fires when the user picks the entry already shown, so `chosen` can repeat
    // the held value.
    connect(this, &QComboBox::activated, this, [this](int index) { Q_EMIT chosen(itemData(index).toString()); });
}

void ChoiceMenu::showChoices(const QStringList& entries, const QString& held)
{
    const QSignalBlocker quiet(this);
    // Values first, as the settings' drop-downs are filled, then each entry takes its label.
    for (int index = 0; index < count(); ++index)
        setItemText(index, itemData(index).toString());
    // `ChoiceBox` compares item texts with the entries, so labels left in place would force a
    // rebuild. An empty `held` selects nothing.
    ChoiceBox::show(this, entries, held.isEmpty() ? std::nullopt : std::optional<QString>(held));
    for (int index = 0; index < count(); ++index) {
        const QString entry = itemText(index);
        setItemData(index, entry);
        setItemText(index, m_labeller ? m_labeller(entry) : entry);
    }
}

QString ChoiceMenu::value() const
{
    return currentIndex() < 0 ? QString() : itemData(currentIndex()).toString();
}

QStringList ChoiceMenu::values() const
{
    QStringList all;
    for (int index = 0; index < count(); ++index)
        all << itemData(index).toString();
    return all;
}
