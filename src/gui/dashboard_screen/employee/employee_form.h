#pragma once

#include "core/models/employee.h"

#include <QMap>
#include <QWidget>

class ChoiceMenu;
class DateField;
class ImagePickerFrame;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// The fields of a staff record, shared by the add-employee screen and the edit-employee dialog: the
// photo (kept through the picture store, so the push attaches it), the employee, address, emergency
// and bank sections. Dates are written only by the calendar, in the given format; an empty date
// stays empty.
class EmployeeForm : public QWidget
{
    Q_OBJECT

public:
    explicit EmployeeForm(const QString& dateFormat, QWidget* parent = nullptr);

    // Shows `employee`; `read` answers it with the form's values written over it.
    void showEmployee(const Employee& employee);
    Employee read(Employee base) const;

    // The text input of a field by its record key ("firstName", "email", "empCode", …).
    QLineEdit* text(const QString& key) const { return m_texts.value(key); }
    ChoiceMenu* choice(const QString& key) const { return m_choices.value(key); }
    DateField* dateOfBirth() const { return m_dateOfBirth; }
    DateField* joiningDate() const { return m_joiningDate; }
    ImagePickerFrame* picture() const { return m_picture; }
    QCheckBox* active() const { return m_active; }

    // First name, last name and employee code, trimmed, are all given.
    bool hasRequired() const;

private:
    QMap<QString, QLineEdit*> m_texts;
    QMap<QString, ChoiceMenu*> m_choices;
    DateField* m_dateOfBirth = nullptr;
    DateField* m_joiningDate = nullptr;
    ImagePickerFrame* m_picture = nullptr;
    QPlainTextEdit* m_about = nullptr;
    QCheckBox* m_active = nullptr;
};
