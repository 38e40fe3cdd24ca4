#pragma once

#include "core/models/employee.h"
#include "gui/widgets/dimmed_dialog.h"

#include <qcoro/qcorotask.h>

class BusyButton;
class EmployeeForm;
class EmployeeProvider;
class QPushButton;

// Edits a staff record with the fields of the add screen (dates as dd/MM/yyyy). It requires the
// same set the add screen does (first name, last name, employee code); the e-mail is optional and a
// blank e-mail clears it. Accepted after a successful save.
class EditEmployeeDialog : public DimmedDialog
{
    Q_OBJECT

public:
    EditEmployeeDialog(QWidget* parent, EmployeeProvider& employees, Employee employee);

    EmployeeForm* form() const { return m_form; }
    BusyButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

    QCoro::Task<void> save();

private:
    EmployeeProvider& m_employees;
    Employee m_employee;
    EmployeeForm* m_form;
    BusyButton* m_save;
    QPushButton* m_cancel;
};
