#pragma once

#include "core/models/employee.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class AppContext;
class CardGrid;
class ChoiceMenu;
class EmployeeProvider;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class UserProvider;

// The employee register: four figures, a search field and a designation filter, and a grid of
// cards, each with a menu to view, edit or delete the record as the user's rights allow.
class EmployeesScreen : public QWidget
{
    Q_OBJECT

public:
    explicit EmployeesScreen(AppContext& context, QWidget* parent = nullptr);

    CardGrid* grid() const { return m_grid; }
    QLineEdit* searchField() const { return m_search; }
    ChoiceMenu* designationMenu() const { return m_designation; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* syncButton() const { return m_sync; }
    // The figure shown on the card titled `title`.
    QString figure(const QString& title) const;

    // The keys of a card's menu ("view", then "edit" and "delete" by the rights).
    QStringList menuKeys() const;
    QCoro::Task<void> runMenu(const QString& key, int row);
    QCoro::Task<void> sync();

private:
    void refresh();
    QCoro::Task<void> open();
    QCoro::Task<void> showDetails(Employee employee);
    QCoro::Task<void> editEmployee(Employee employee);
    QCoro::Task<void> deleteEmployee(Employee employee);

    EmployeeProvider& m_employees;
    UserProvider& m_users;
    CardGrid* m_grid = nullptr;
    QLineEdit* m_search = nullptr;
    ChoiceMenu* m_designation = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_sync = nullptr;
    QStackedWidget* m_content = nullptr;
    QList<QLabel*> m_figures;
    QList<Employee> m_rows;
};
