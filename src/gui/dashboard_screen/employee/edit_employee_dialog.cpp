/*
 * Edits a copy of a staff record in a modal form and hands the result to the employee provider.
 * The constructor fills the form from the copy, and save() merges the form back into that same
 * copy, so values the form has no field for, such as createdOn, reach the update unchanged. A
 * failed save leaves the dialog open with the input intact; only success accepts it.
 */
#include "gui/dashboard_screen/employee/edit_employee_dialog.h"

#include "core/app_notifier.h"
#include "core/pos_error.h"
#include "core/providers/employee_provider.h"
#include "gui/dashboard_screen/employee/employee_form.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/labels.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The panel is at least 640 wide, however small the scaled width gets.
EditEmployeeDialog::EditEmployeeDialog(QWidget* parent, EmployeeProvider& employees, Employee employee)
    : DimmedDialog(parent, qMax(640, Scaler::w(900))), m_employees(employees), m_employee(std::move(employee)),
      m_form(new EmployeeForm(QStringLiteral("dd/MM/yyyy"))), m_save(new BusyButton(QStringLiteral("Update"))),
      m_cancel(new QPushButton(QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("editEmployeeDialog"));
    QLabel* title = textLabel(QStringLiteral("Edit Employee"), 18, QFont::Bold, palette::darkTeal);
    title->setObjectName(QStringLiteral("titleLabel"));
    panelLayout()->addWidget(title);
    // Reads the member, not the parameter, which was moved from in the initialiser list.
    m_form->showEmployee(m_employee);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_form);
    // The smaller value wins, so the form can shrink on small windows: a scaled height of 310
    // gives a minimum of 310, while 620 gives 460.
    scroll->setMinimumHeight(qMin(460, Scaler::h(620)));
    panelLayout()->addWidget(scroll, 1);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    addButtonRow({m_cancel, m_save});
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
}

QCoro::Task<void> EditEmployeeDialog::save()
{
    if (m_save->isBusy())
        co_return;
    if (!m_form->hasRequired()) {
        AppNotifier::error(QStringLiteral("First name, last name and employee code are required"));
        co_return;
    }
    // The dialog may be destroyed during the wait, so a guarded pointer and a direct provider
    // reference are kept for use afterwards.
    QPointer<EditEmployeeDialog> self(this);
    EmployeeProvider& employees = m_employees;
    m_save->setBusy(true);
    bool saved = false;
    try {
        auto saving = employees.updateEmployee(m_form->read(m_employee));
        saved = co_await std::move(saving);
    } catch (const std::exception& error) {
        if (self) {
            m_save->setBusy(false);
            AppNotifier::error(QStringLiteral("Error: ") + PosError::textOf(error));
        }
        co_return;
    }
    if (!self)
        co_return;
    m_save->setBusy(false);
    if (!saved) {
        AppNotifier::error(employees.error().value_or(QStringLiteral("Failed to update employee")));
        co_return;
    }
    // The notification needs nothing from the dialog, so it can follow accept().
    accept();
    AppNotifier::success(QStringLiteral("Employee updated successfully"));
}
