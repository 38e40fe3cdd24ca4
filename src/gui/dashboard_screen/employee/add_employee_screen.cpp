/*
 * Lets a user enter a new staff record and saves it through the employee provider. The constructor
 * builds the page around an EmployeeForm and leaves the permission check to a callback of the
 * frame. addEmployee() validates the form, takes a copy of its contents, asks the provider whether
 * the e-mail and the code are taken, and only then adds the record. As the screen can be destroyed
 * while a request is pending, the code after each wait works on local copies and touches widgets
 * only once a guarded pointer shows that the screen still exists.
 */
#include "gui/dashboard_screen/employee/add_employee_screen.h"

#include "core/app_notifier.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/providers/app_context.h"
#include "core/providers/employee_provider.h"
#include "core/providers/user_provider.h"
#include "gui/dashboard_screen/employee/employee_form.h"
#include "gui/shell/header.h"
#include "gui/shell/module_access.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"
#include "gui/shell/side_menu.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/date_field.h"
#include "gui/widgets/management_frame.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The module name shared by the "add" check on entry and the view check before going back to the
// list.
const QString kModule = QStringLiteral("employees");

} // namespace

AddEmployeeScreen::AddEmployeeScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), m_employees(context.employees()), m_users(context.users())
{
    setObjectName(QStringLiteral("addEmployeeScreen"));
    auto* frame =
        ManagementFrame::within(this, new SideMenu(QStringLiteral("Employees"), m_users), new Header(context));

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    auto* back = new QPushButton(QStringLiteral("Back to List"));
    back->setObjectName(QStringLiteral("backButton"));
    column->addWidget(
        ManagementFrame::titleRow(QStringLiteral("Add Employee"), QStringLiteral("Create new Employee"), back));
    m_form = new EmployeeForm(QStringLiteral("dd-MM-yyyy"));
    // The joining date starts at today; the date of birth stays empty until one is picked.
    m_form->joiningDate()->setDate(Clock::current().now().toLocalTime().date());
    column->addWidget(m_form);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    m_add = new BusyButton(QStringLiteral("Add Employee"));
    m_add->setObjectName(QStringLiteral("addEmployeeButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_add);
    column->addLayout(buttons);
    frame->setPage(page);

    connect(back, &QPushButton::clicked, this, &AddEmployeeScreen::backToList);
    connect(cancel, &QPushButton::clicked, this, &AddEmployeeScreen::backToList);
    // The returned task is dropped on purpose-free terms: a QCoro task starts at once and runs on
    // without its handle. No one awaits it, so addEmployee() has to report its failures itself.
    connect(m_add, &QPushButton::clicked, this, [this] { addEmployee(); });
    frame->onFirstFrame([this] { checkAccess(); });
}

// Tests the "add" right, which is separate from the view right that backToList() asks for. It
// leaves with goBack(), so the user returns to the page they came from and not necessarily to the
// employee list.
void AddEmployeeScreen::checkAccess()
{
    if (m_users.hasPermission(kModule, QStringLiteral("add")))
        return;
    AppNotifier::error(QStringLiteral("You don't have permission to add employees."));
    if (Navigator* navigator = Navigator::of(this))
        navigator->goBack();
}

void AddEmployeeScreen::backToList()
{
    if (!ModuleAccess::allowOrWarn(m_users, kModule))
        return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(QString::fromUtf8(routeNames::employees));
}

// A second click while a save is running returns at once, because the button stays busy until an
// outcome is known. Every exit after setBusy(true) clears that state if the screen still exists,
// so the user can correct the input and try again.
QCoro::Task<void> AddEmployeeScreen::addEmployee()
{
    if (m_add->isBusy())
        co_return;
    if (!m_form->hasRequired()) {
        AppNotifier::error(QStringLiteral("First name, last name and employee code are required"));
        co_return;
    }
    // Both locals stay usable when the screen is destroyed during a wait: `self` then turns null,
    // and `employees` is reached without going through `this`.
    QPointer<AddEmployeeScreen> self(this);
    EmployeeProvider& employees = m_employees;
    const QString email = m_form->text(QStringLiteral("email"))->text();
    const QString code = m_form->text(QStringLiteral("empCode"))->text();
    // The form is read before the first wait, so edits made while the checks run don't reach the
    // saved record.
    Employee employee = m_form->read(Employee{});
    employee.createdOn = Clock::current().now().toLocalTime();
    m_add->setBusy(true);
    try {
        // The e-mail is optional, so an empty one is not looked up; otherwise records without an
        // e-mail could count as duplicates of each other.
        if (!email.isEmpty()) {
            auto checking = employees.emailExists(email);
            if (co_await std::move(checking)) {
                if (self) {
                    m_add->setBusy(false);
                    AppNotifier::error(QStringLiteral("Email already registered"));
                }
                co_return;
            }
        }
        auto checkingCode = employees.empCodeExists(code);
        if (co_await std::move(checkingCode)) {
            if (self) {
                m_add->setBusy(false);
                AppNotifier::error(QStringLiteral("Employee code already exists"));
            }
            co_return;
        }
        auto adding = employees.addEmployee(employee);
        const bool added = co_await std::move(adding);
        // When the screen has gone, the request has already finished and only the message and the
        // navigation are skipped.
        if (!self)
            co_return;
        m_add->setBusy(false);
        if (!added) {
            AppNotifier::error(employees.error().value_or(QStringLiteral("Failed to add employee")));
            co_return;
        }
        AppNotifier::success(QStringLiteral("Employee added successfully!"));
        // Leaving comes last because it may take this screen down; no member is used afterwards.
        backToList();
    } catch (const std::exception& error) {
        if (self) {
            m_add->setBusy(false);
            AppNotifier::error(QStringLiteral("Error: ") + PosError::textOf(error));
        }
    }
}
