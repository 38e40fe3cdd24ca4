/*
 * Stores staff records through the inherited table operations and wraps each failure with a label
 * for the operation. Public methods return the wrapped task directly. Where more than one
 * inherited call is needed, a private coroutine does the work and its public partner wraps it, so
 * exceptions thrown in that work get the label too.
 */
#include "core/services/local_employee_service.h"

#include "core/models/contact_fields.h"

#include <stdexcept>

LocalEmployeeService& LocalEmployeeService::instance()
{
    static LocalEmployeeService service;
    return service;
}

QCoro::Task<qint64> LocalEmployeeService::addEmployee(Employee employee)
{
    return wrapFailure(QStringLiteral("Add employee"), insertNew(employee.toMap()));
}

QCoro::Task<int> LocalEmployeeService::updateEmployee(Employee employee)
{
    return wrapFailure(QStringLiteral("Update employee"), updateStored(std::move(employee)));
}

// Kept apart from updateEmployee because that one is no coroutine: a throw there would reach the
// caller before wrapFailure had a task to watch. Thrown here, the missing id is stored in the task
// and comes out when it is awaited.
QCoro::Task<int> LocalEmployeeService::updateStored(Employee employee)
{
    if (!employee.id)
        throw std::invalid_argument("the record has no local id");
    // The id goes in separately to pick the row, and has to be checked first because it is
    // dereferenced here.
    auto updating = updateRow(*employee.id, employee.toMap(), ServerIdRule::StoredElseOwn);
    co_return co_await std::move(updating);
}

QCoro::Task<int> LocalEmployeeService::deleteEmployee(qint64 id)
{
    return wrapFailure(QStringLiteral("Delete employee"), deleteRow(id));
}

QCoro::Task<QList<Employee>> LocalEmployeeService::getAllEmployees()
{
    return wrapFailure(QStringLiteral("Get employees"),
                       selectRecords<Employee>(QStringLiteral("ORDER BY createdOn DESC")));
}

QCoro::Task<std::optional<Employee>> LocalEmployeeService::getEmployeeById(qint64 id)
{
    return wrapFailure(QStringLiteral("Get employee"), selectById<Employee>(id));
}

QCoro::Task<QStringList> LocalEmployeeService::getAllDesignations()
{
    return wrapFailure(QStringLiteral("Get designations"), selectDesignations());
}

// Reads one column instead of whole records, so it runs its own query on the worker. Stored
// designations of Cashier, Cashier, NULL and an empty text give a list with the single entry
// Cashier; a table without designations gives an empty list.
QCoro::Task<QStringList> LocalEmployeeService::selectDesignations()
{
    auto reading = db()->run([](QSqlDatabase& connection) {
        QStringList designations;
        const QList<QVariantMap> rows =
            sql::select(connection, QStringLiteral("SELECT DISTINCT designation FROM employees "
                                                   "WHERE designation IS NOT NULL AND designation != ''"));
        for (const QVariantMap& row : rows)
            designations.append(row.value(QStringLiteral("designation")).toString());
        return designations;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<bool> LocalEmployeeService::empCodeExists(QString empCode)
{
    return wrapFailure(QStringLiteral("Employee code check"), existsWhere(QStringLiteral("empCode"), empCode));
}

QCoro::Task<bool> LocalEmployeeService::emailExists(QString email)
{
    return wrapFailure(QStringLiteral("Email check"), existsWhere(QStringLiteral("email"), email));
}

QCoro::Task<QList<Employee>> LocalEmployeeService::getUnsyncedEmployees()
{
    return wrapFailure(QStringLiteral("Get unsynced employees"), selectUnsynced<Employee>());
}

QCoro::Task<void> LocalEmployeeService::updateSyncStatus(qint64 id)
{
    return wrapFailure(QStringLiteral("Update sync status"), markSynced(id));
}

// Wrapped, unlike the same operation for customers and products, so callers see the labelled
// failure here.
QCoro::Task<void> LocalEmployeeService::updateServerId(qint64 id, qint64 serverId)
{
    return wrapFailure(QStringLiteral("Update serverId"), storeServerId(id, serverId));
}
