/*
 * Pushes unsynchronised employees to the server and deletes single employees; there is no fill
 * from the server here. The shared loop lists the rows, but only the id of each is used: the
 * employee is read again, turned into the server's fields, sent, and marked when that succeeds.
 * Request failures are logged for each row, while a failing local read ends the push and reaches
 * the caller.
 */
#include "core/sync/employee_sync.h"

#include "core/logging.h"
#include "core/services/local_employee_service.h"
#include "core/sync/family_steps.h"
#include "core/sync/push_step.h"

#include <QJsonObject>

namespace {

// Keeps absent and empty apart: no value gives a null QVariant, while a stored empty text stays a
// text.
QVariant optionalText(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

void logFailure(const Employee& employee, const QString& reason)
{
    qCWarning(lcSync).noquote() << QStringLiteral("❌ Sync failed for %1: %2").arg(employee.firstName, reason);
}

// Takes the id instead of the row, so that no outdated fields can be sent by mistake. The read
// stands outside the try on purpose: its exception passes through pushRow and the shared loop.
QCoro::Task<void> pushOne(qint64 localId, QString token)
{
    LocalEmployeeService& store = LocalEmployeeService::instance();
    // Read again: an edit made since the list was read is what goes. A failing read ends the push.
    auto reading = store.getEmployeeById(localId);
    const std::optional<Employee> fresh = co_await std::move(reading);
    // The employee was deleted after the list was read, so there is nothing to send or mark.
    if (!fresh)
        co_return;
    // Refers into the local optional, which lives in the coroutine's frame and so stays valid
    // across the waits below and in the catch.
    const Employee& employee = *fresh;
    try {
        const RemoteEmployeeService::Fields fields = EmployeeSync::serverPayload(employee);
        // An employee without a picture passes an empty path, not a missing argument.
        const QString picture = employee.profileImagePath.value_or(QString());
        if (!employee.serverId) {
            auto creating = RemoteEmployeeService::createEmployee(fields, picture, token);
            const QJsonObject reply = co_await std::move(creating);
            const std::optional<qint64> serverId = PushStep::createdId(reply);
            // A reply without an id is treated as a failed row: it is logged, nothing is stored or
            // marked, and the loop goes on.
            if (!serverId) {
                logFailure(employee, QStringLiteral("the server answered no id"));
                co_return;
            }
            // The id must be stored before the row is marked. Marked without it, the row would
            // count as synchronised while a later edit would create the employee again.
            auto storing = store.updateServerId(localId, *serverId);
            co_await std::move(storing);
        } else {
            auto updating = RemoteEmployeeService::updateEmployee(fields, *employee.serverId, picture, token);
            co_await std::move(updating);
        }
        auto marking = store.updateSyncStatus(localId);
        co_await std::move(marking);
    } catch (const std::exception& error) {
        logFailure(employee, PushStep::reason(error));
    }
}

// Adapts the row and token that the shared loop passes to the id that pushOne expects. Rows
// without an id are passed over, since they could be neither read again nor marked.
QCoro::Task<void> pushRow(Employee employee, QString token)
{
    if (!employee.id)
        co_return;
    auto sending = pushOne(*employee.id, token);
    co_await std::move(sending);
}

} // namespace

QCoro::Task<void> EmployeeSync::push()
{
    // No failure text is given, so an exception that escapes the loop is rethrown to the caller
    // instead of being logged.
    return familySteps::pushEach(QStringLiteral("employees"), LocalEmployeeService::instance(),
                                 &LocalEmployeeService::getUnsyncedEmployees, &pushRow);
}

QCoro::Task<void> EmployeeSync::deleteRecord(qint64 localId)
{
    // The row's server id is read before the local delete, because afterwards nothing here would
    // know which server record to remove.
    return familySteps::deleteRecord(LocalEmployeeService::instance(), &LocalEmployeeService::getEmployeeById,
                                     &LocalEmployeeService::deleteEmployee, QStringLiteral("employee"), localId);
}

RemoteEmployeeService::Fields EmployeeSync::serverPayload(const Employee& employee)
{
    // The dates in exactly the form the table keeps them.
    const QVariantMap row = employee.toMap();
    // The null check keeps an absent date null, where toString alone would turn it into an empty
    // text. A key that is not in the map also gives null, so a misspelt name would drop the date
    // silently. The lambda borrows the map and must not outlive this function.
    const auto date = [&row](const char* name) {
        const QVariant value = row.value(QLatin1String(name));
        return value.isNull() ? QVariant() : QVariant(value.toString());
    };
    // The first five texts go without optionalText, so they are sent even when empty. The status
    // keeps its own type here and is not turned into text.
    return {
        {QStringLiteral("firstName"), employee.firstName},
        {QStringLiteral("lastName"), employee.lastName},
        {QStringLiteral("email"), employee.email},
        {QStringLiteral("contactNumber"), employee.contactNumber},
        {QStringLiteral("empCode"), employee.empCode},
        {QStringLiteral("dateOfBirth"), date("dateOfBirth")},
        {QStringLiteral("gender"), optionalText(employee.gender)},
        {QStringLiteral("nationality"), optionalText(employee.nationality)},
        {QStringLiteral("joiningDate"), date("joiningDate")},
        {QStringLiteral("shift"), optionalText(employee.shift)},
        {QStringLiteral("department"), optionalText(employee.department)},
        {QStringLiteral("designation"), optionalText(employee.designation)},
        {QStringLiteral("bloodGroup"), optionalText(employee.bloodGroup)},
        {QStringLiteral("about"), optionalText(employee.about)},
        {QStringLiteral("address"), optionalText(employee.address)},
        {QStringLiteral("country"), optionalText(employee.country)},
        {QStringLiteral("state"), optionalText(employee.state)},
        {QStringLiteral("city"), optionalText(employee.city)},
        {QStringLiteral("zipcode"), optionalText(employee.zipcode)},
        {QStringLiteral("emergencyContact1"), optionalText(employee.emergencyContact1)},
        {QStringLiteral("emergencyRelation1"), optionalText(employee.emergencyRelation1)},
        {QStringLiteral("emergencyName1"), optionalText(employee.emergencyName1)},
        {QStringLiteral("emergencyContact2"), optionalText(employee.emergencyContact2)},
        {QStringLiteral("emergencyRelation2"), optionalText(employee.emergencyRelation2)},
        {QStringLiteral("emergencyName2"), optionalText(employee.emergencyName2)},
        {QStringLiteral("bankName"), optionalText(employee.bankName)},
        {QStringLiteral("accountNumber"), optionalText(employee.accountNumber)},
        {QStringLiteral("ifsc"), optionalText(employee.ifsc)},
        {QStringLiteral("branch"), optionalText(employee.branch)},
        {QStringLiteral("status"), employee.status},
    };
}
