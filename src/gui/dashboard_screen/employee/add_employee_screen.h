#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class AppContext;
class BusyButton;
class EmployeeForm;
class EmployeeProvider;
class UserProvider;

// The full-page form of a new staff record (dates as dd-MM-yyyy). Opened only with the employees add
// right: without it the user is told "You don't have permission to add employees." and sent back.
// After a save, "Back to List" and "Cancel" it returns to the employee list when the user may view it.
class AddEmployeeScreen : public QWidget
{
    Q_OBJECT

public:
    explicit AddEmployeeScreen(AppContext& context, QWidget* parent = nullptr);

    EmployeeForm* form() const { return m_form; }
    BusyButton* addButton() const { return m_add; }

    QCoro::Task<void> addEmployee();

private:
    void checkAccess();
    void backToList();

    EmployeeProvider& m_employees;
    UserProvider& m_users;
    EmployeeForm* m_form = nullptr;
    BusyButton* m_add = nullptr;
};
