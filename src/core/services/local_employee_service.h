#pragma once

#include "core/models/employee.h"
#include "core/services/local_store.h"

#include <QStringList>

// The local store of staff records. Employees are never fetched from the server, so there is no
// insert of server rows.
class LocalEmployeeService : public LocalStore
{
public:
    static LocalEmployeeService& instance();

    // Plain INSERT with isSynced 0; a stored e-mail or employee code fails. The new local id.
    QCoro::Task<qint64> addEmployee(Employee employee);
    // Every column of the record's row, isSynced 0; the stored serverId wins. Rows changed.
    QCoro::Task<int> updateEmployee(Employee employee);
    // Rows deleted.
    QCoro::Task<int> deleteEmployee(qint64 id);
    // Newest createdOn first.
    QCoro::Task<QList<Employee>> getAllEmployees();
    QCoro::Task<std::optional<Employee>> getEmployeeById(qint64 id);
    // Each designation in use once, leaving out none and the empty text; in no particular order.
    QCoro::Task<QStringList> getAllDesignations();
    // Exact, case-sensitive comparisons with the stored value.
    QCoro::Task<bool> empCodeExists(QString empCode);
    QCoro::Task<bool> emailExists(QString email);
    // Rows still waiting for the server, in table order.
    QCoro::Task<QList<Employee>> getUnsyncedEmployees();
    QCoro::Task<void> updateSyncStatus(qint64 id);
    QCoro::Task<void> updateServerId(qint64 id, qint64 serverId);

private:
    LocalEmployeeService() : LocalStore(QStringLiteral("employees")) {}

    QCoro::Task<int> updateStored(Employee employee);
    QCoro::Task<QStringList> selectDesignations();
};
