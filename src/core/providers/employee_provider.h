#pragma once

#include "core/models/employee.h"
#include "core/providers/result_guard.h"
#include "core/sync/sync_outcome.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class LocalEmployeeService;
class UserProvider;

// The employee register's state holder: every employee newest first, narrowed by a search text and a
// designation, the designations in use, and the figures of the employees screen. Changes are stored
// locally first and then sent by the employees' push (the step the synchronisation pass runs);
// deletes tell the server now or queue. Rights are asked of the user holder when an operation runs;
// a refusal stores nothing.
class EmployeeProvider : public QObject
{
    Q_OBJECT

public:
    explicit EmployeeProvider(UserProvider& users, QObject* parent = nullptr);

    const QList<Employee>& employees() const { return m_employees; }
    // Positions into `employees()` of the employees that pass both filters, in list order.
    const QList<qsizetype>& filteredPositions() const { return m_filtered; }
    QList<Employee> filteredEmployees() const;
    // "All", then each designation in use.
    const QStringList& designations() const { return m_designations; }
    QString searchQuery() const { return m_searchQuery; }
    QString selectedDesignation() const { return m_selectedDesignation; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }

    qsizetype totalEmployees() const { return m_employees.size(); }
    qsizetype activeEmployees() const;
    qsizetype inactiveEmployees() const { return totalEmployees() - activeEmployees(); }
    // Employees whose joining date lies after 180 days before now (the clock's); a date in the
    // future counts, none never does.
    qsizetype newJoiners() const;

    QCoro::Task<void> init();
    // Reads every employee and the designations; a designation filter no employee has any more
    // falls back to "All". A failure keeps the lists and leaves its text in `error()`.
    QCoro::Task<void> loadEmployees();
    // Matched in lower case against first and last name, e-mail, code and designation; as typed.
    void setSearchQuery(const QString& text);
    // "All" or one designation, compared exactly.
    void setSelectedDesignation(const QString& designation);

    // Exact comparisons with the stored values.
    QCoro::Task<bool> emailExists(QString email);
    QCoro::Task<bool> empCodeExists(QString empCode);

    QCoro::Task<bool> addEmployee(Employee employee);
    // False with no error when no stored row has the employee's id.
    QCoro::Task<bool> updateEmployee(Employee employee);
    QCoro::Task<bool> deleteEmployee(qint64 id);
    // The employees' push, for the screen's Sync; answers what it did.
    QCoro::Task<SyncOutcome> syncUnsyncedEmployees();

Q_SIGNALS:
    void changed();

private:
    void applyFilters();
    // After a save: the employees' push, then a reload unless the holder is gone by then.
    static QCoro::Task<void> pushAndReload(QPointer<EmployeeProvider> self);
    void resetData();
    bool begin(const QString& action, const QString& refusal);
    void fail(const QString& text);

    UserProvider& m_users;
    LocalEmployeeService& m_store;
    ResultGuard m_loads{this};

    QList<Employee> m_employees;
    QList<QString> m_searchTexts; // per employee: the five searched fields in lower case, made once per load
    QList<qsizetype> m_filtered;
    QStringList m_designations{QStringLiteral("All")};
    QString m_searchQuery;
    QString m_selectedDesignation = QStringLiteral("All");
    bool m_isLoading = false;
    std::optional<QString> m_error;
};
