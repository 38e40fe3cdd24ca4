#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;

// Fills the settings' drop-downs so that they show exactly what the working copy holds.
class ChoiceBox
{
public:
    ChoiceBox() = delete;

    // `box` offers `choices` and shows `value`; a value that is none of the choices (written by
    // another installation) is offered too, after them, so the box never shows what is not held.
    // Nothing shows when the value is none.
    static void show(QComboBox* box, const QStringList& choices, const std::optional<QString>& value);
};
