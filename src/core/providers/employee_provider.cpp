/*
 * Keeps the employees, a search text for each at the same index, and the positions that pass the
 * current filters in step with one another. A load replaces the employees and texts together and
 * then recomputes the positions, so code that changes one of them must rebuild the others. Add,
 * edit and delete first ask for the right, then write through the local service or the sync step,
 * and end in a full reload instead of patching the lists. The holder may be destroyed while they
 * wait, so they carry a QPointer and test it before touching members again.
 */
#include "core/providers/employee_provider.h"

#include "core/providers/holder_steps.h"

#include "core/logging.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/providers/sync_run.h"
#include "core/providers/user_provider.h"
#include "core/services/local_employee_service.h"
#include "core/session_events.h"
#include "core/sync/employee_sync.h"

namespace {

const QString kModule = QStringLiteral("employees");
const QString kAll = QStringLiteral("All");
// 15,552,000 seconds. The cut-off is counted in elapsed time, so a clock change can shift its
// local hour.
constexpr qint64 kNewJoinerSeconds = 180LL * 24 * 60 * 60;
// Separates the searched fields, so that a search never matches across two of them.
const QChar kFieldBreak(0x1F);

// What one load reads, gathered outside the holder so that a failed or superseded read leaves the
// members as they were. The search text at index i belongs to the employee at index i.
struct Loaded
{
    QList<Employee> employees;
    QList<QString> searchTexts;
    QStringList designations;
};

// Touches no member of the holder, so it can run on after the holder is gone. A failure of either
// read fails the whole load, and no half-filled result gets out.
QCoro::Task<Loaded> readEmployees()
{
    LocalEmployeeService& store = LocalEmployeeService::instance();
    auto reading = store.getAllEmployees();
    Loaded loaded;
    loaded.employees = co_await std::move(reading);
    loaded.searchTexts.reserve(loaded.employees.size());
    for (const Employee& employee : loaded.employees) {
        // "Ann" and "Lee" become "ann", the break, "lee": a search for "lee" matches, one for
        // "annlee" does not. A missing designation adds an empty field.
        loaded.searchTexts.append(QStringList{employee.firstName, employee.lastName, employee.email, employee.empCode,
                                              employee.designation.value_or(QString())}
                                      .join(kFieldBreak)
                                      .toLower());
    }
    auto listing = store.getAllDesignations();
    const QStringList designations = co_await std::move(listing);
    // "All" is put in by hand, so the check for a vanished designation in loadEmployees() finds it
    // even when the table is empty.
    loaded.designations = QStringList{kAll} + designations;
    co_return loaded;
}

QCoro::Task<qint64> unsyncedEmployeeCount()
{
    auto reading = LocalEmployeeService::instance().getUnsyncedEmployees();
    const QList<Employee> unsynced = co_await std::move(reading);
    co_return unsynced.size();
}

} // namespace

EmployeeProvider::EmployeeProvider(UserProvider& users, QObject* parent)
    : QObject(parent), m_users(users), m_store(LocalEmployeeService::instance())
{
    // With this object as the receiver, Qt ends the connection when the holder is destroyed.
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &EmployeeProvider::resetData);
}

QList<Employee> EmployeeProvider::filteredEmployees() const
{
    return holderSteps::pick(m_employees, m_filtered);
}

qsizetype EmployeeProvider::activeEmployees() const
{
    qsizetype active = 0;
    for (const Employee& employee : m_employees)
        active += employee.status ? 1 : 0;
    return active;
}

qsizetype EmployeeProvider::newJoiners() const
{
    // The comparison below is strict: a joining date exactly at the cut-off is not counted, one a
    // second later is.
    const QDateTime since = Clock::current().now().addSecs(-kNewJoinerSeconds);
    qsizetype joiners = 0;
    for (const Employee& employee : m_employees)
        joiners += employee.joiningDate && *employee.joiningDate > since ? 1 : 0;
    return joiners;
}

QCoro::Task<void> EmployeeProvider::init()
{
    auto opening = m_store.init();
    co_await std::move(opening);
}

QCoro::Task<void> EmployeeProvider::loadEmployees()
{
    // Earlier tickets are voided before the new one is taken. When two loads overlap, the older
    // one then finds its ticket out of date and publishes nothing, whichever finishes first.
    m_loads.invalidate();
    const ResultGuard::Ticket ticket = m_loads.ticket();
    m_isLoading = true;
    m_error.reset();
    Q_EMIT changed();
    std::optional<Loaded> loaded;
    std::optional<QString> failure;
    try {
        auto reading = readEmployees();
        loaded = co_await std::move(reading);
    } catch (const std::exception& error) {
        failure = QStringLiteral("Failed to load employees: ") + PosError::textOf(error);
        qCWarning(lcStore).noquote() << *failure;
    }
    // A superseded load leaves m_isLoading alone, because the flag now belongs to the newer load
    // or was already cleared by resetData().
    if (!ticket.isCurrent())
        co_return;
    if (loaded) {
        m_employees = std::move(loaded->employees);
        m_searchTexts = std::move(loaded->searchTexts);
        m_designations = std::move(loaded->designations);
        // This must come before applyFilters(), which reads the selection: a designation that no
        // longer exists would otherwise filter out every employee.
        if (!m_designations.contains(m_selectedDesignation))
            m_selectedDesignation = kAll;
        applyFilters();
    }
    m_error = failure;
    m_isLoading = false;
    Q_EMIT changed();
}

void EmployeeProvider::setSearchQuery(const QString& text)
{
    m_searchQuery = text;
    applyFilters();
    Q_EMIT changed();
}

void EmployeeProvider::setSelectedDesignation(const QString& designation)
{
    m_selectedDesignation = designation;
    applyFilters();
    Q_EMIT changed();
}

// Recomputes the positions without notifying; callers emit changed() once their own state is
// complete. It must run after each change of m_employees, since old positions could point past the
// end of the new list.
void EmployeeProvider::applyFilters()
{
    const QString query = m_searchQuery.toLower();
    const bool all = m_selectedDesignation == kAll;
    m_filtered.clear();
    for (qsizetype i = 0; i < m_employees.size(); ++i) {
        // An employee without a designation compares unequal to any text and so appears under
        // "All" alone.
        if (!all && m_employees.at(i).designation != m_selectedDesignation)
            continue;
        if (!query.isEmpty() && !m_searchTexts.at(i).contains(query))
            continue;
        m_filtered.append(i);
    }
}

QCoro::Task<bool> EmployeeProvider::emailExists(QString email)
{
    return m_store.emailExists(std::move(email));
}

QCoro::Task<bool> EmployeeProvider::empCodeExists(QString empCode)
{
    return m_store.empCodeExists(std::move(empCode));
}

// Also clears the previous error and notifies when the right is given, so an old message goes as
// soon as a new operation starts.
bool EmployeeProvider::begin(const QString& action, const QString& refusal)
{
    return holderSteps::begin(*this, m_error, m_users, kModule, action, refusal);
}

void EmployeeProvider::fail(const QString& text)
{
    m_error = text;
    Q_EMIT changed();
}

// Takes the employee by value because the coroutine outlives the call; a reference could dangle
// after the first wait.
QCoro::Task<bool> EmployeeProvider::addEmployee(Employee employee)
{
    if (!begin(QStringLiteral("add"), QStringLiteral("You don't have permission to add employees.")))
        co_return false;
    QPointer<EmployeeProvider> self(this);
    // A local reference to the store: reading m_store after a wait would go through a holder that
    // may be gone.
    LocalEmployeeService& store = m_store;
    try {
        // An empty e-mail is not checked, so several employees can be stored without one. The code
        // is checked even when it is empty.
        const bool withEmail = !employee.email.isEmpty();
        bool emailTaken = false;
        if (withEmail) {
            auto checking = store.emailExists(employee.email);
            emailTaken = co_await std::move(checking);
        }
        auto checkingCode = store.empCodeExists(employee.empCode);
        const bool codeTaken = co_await std::move(checkingCode);
        if (emailTaken || codeTaken) {
            if (self)
                fail(emailTaken ? QStringLiteral("Employee email already exists")
                                : QStringLiteral("Employee code already exists"));
            co_return false;
        }
        // Ids carried over from a copied employee are dropped, so the row is stored as a new one,
        // and marked for the push.
        employee.id.reset();
        employee.serverId.reset();
        employee.isSynced = 0;
        auto adding = store.addEmployee(employee);
        co_await std::move(adding);
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("Failed to add employee: ") + PosError::textOf(error));
        co_return false;
    }
    // Outside the try block, since the employee is already stored: a failed push must not turn the
    // answer into false.
    auto finishing = pushAndReload(self);
    co_await std::move(finishing);
    co_return true;
}

QCoro::Task<bool> EmployeeProvider::updateEmployee(Employee employee)
{
    if (!begin(QStringLiteral("edit"), QStringLiteral("You don't have permission to edit employees.")))
        co_return false;
    QPointer<EmployeeProvider> self(this);
    LocalEmployeeService& store = m_store;
    try {
        if (!employee.id)
            throw PosError(QStringLiteral("The employee has no id"));
        auto reading = store.getEmployeeById(*employee.id);
        const std::optional<Employee> stored = co_await std::move(reading);
        if (!stored)
            co_return false;
        // The server id and creation time come from the stored row, so an outdated copy from the
        // caller cannot cut the row's link to the server's record.
        employee.serverId = stored->serverId;
        employee.createdOn = stored->createdOn;
        auto saving = store.updateEmployee(employee);
        co_await std::move(saving);
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("Failed to update employee: ") + PosError::textOf(error));
        co_return false;
    }
    auto finishing = pushAndReload(self);
    co_await std::move(finishing);
    co_return true;
}

// Runs no push of its own, because deleteRecord() covers the local row and the server; a reload is
// all that remains.
QCoro::Task<bool> EmployeeProvider::deleteEmployee(qint64 id)
{
    if (!begin(QStringLiteral("delete"), QStringLiteral("You don't have permission to delete employees.")))
        co_return false;
    QPointer<EmployeeProvider> self(this);
    try {
        auto deleting = EmployeeSync::deleteRecord(id);
        co_await std::move(deleting);
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("Failed to delete employee: ") + PosError::textOf(error));
        co_return false;
    }
    // The delete has succeeded even if the holder is gone, so the answer stays true and just the
    // reload is skipped.
    if (!self)
        co_return true;
    auto reloading = loadEmployees();
    co_await std::move(reloading);
    co_return true;
}

// Static and given the pointer by value, so waiting for the push does not depend on the holder
// being alive.
QCoro::Task<void> EmployeeProvider::pushAndReload(QPointer<EmployeeProvider> self)
{
    try {
        auto pushing = EmployeeSync::push();
        co_await std::move(pushing);
    } catch (const std::exception& error) {
        qCWarning(lcSync).noquote() << QStringLiteral("⚠️ Employee sync failed: ") + PosError::textOf(error);
    }
    if (!self)
        co_return;
    auto reloading = self->loadEmployees();
    co_await std::move(reloading);
}

QCoro::Task<SyncOutcome> EmployeeProvider::syncUnsyncedEmployees()
{
    // Both steps are passed as functions, not started tasks, so syncRun::run decides when each one
    // starts.
    return syncRun::run(QStringLiteral("employees"), &EmployeeSync::push, &unsyncedEmployeeCount);
}

void EmployeeProvider::resetData()
{
    // Comes first so that a load still reading cannot put the previous tenant's employees back
    // into the cleared lists.
    m_loads.invalidate();
    m_employees.clear();
    m_searchTexts.clear();
    m_filtered.clear();
    m_designations = QStringList{kAll};
    m_searchQuery.clear();
    m_selectedDesignation = kAll;
    m_isLoading = false;
    m_error.reset();
    Q_EMIT changed();
}
