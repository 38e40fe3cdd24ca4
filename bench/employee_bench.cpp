// The employee register's holder over 5,000 employees. A keystroke in the employees screen's search
// refilters the loaded list in memory (goal: 50 ms); its twin is one LIKE query over the same five
// columns on a bare sqlite3 handle, which a screen searching in SQL would run per keystroke.
#include "bench_support.h"

#include "core/models/employee.h"
#include "core/platform/app_paths.h"
#include "core/providers/employee_provider.h"
#include "core/providers/user_provider.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_employee_service.h"

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

namespace {

constexpr int kEmployees = 5000;
const QStringList kDesignations = {"Admin", "Manager", "Cashier", "Other"};
// Typed one letter at a time; each step is one keystroke.
const QStringList kKeystrokes = {"a", "al", "ali", "ali 4", "e-12", "cash", "manager", "khan@"};

// Stores the employees once, in one transaction, as the store writes them.
void seedEmployees()
{
    static bool seeded = false;
    if (seeded)
        return;
    seeded = true;
    const DbHandle db = QCoro::waitFor(DatabaseService::instance().database());
    QCoro::waitFor(db->transaction([](QSqlDatabase& connection) {
        for (int i = 0; i < kEmployees; ++i) {
            Employee e;
            e.firstName = QStringLiteral("Ali %1").arg(i);
            e.lastName = QStringLiteral("Khan");
            e.email = QStringLiteral("ali.%1@khan@shop.pk").arg(i);
            e.contactNumber = QStringLiteral("0300-%1").arg(i, 7, 10, QLatin1Char('0'));
            e.empCode = QStringLiteral("E-%1").arg(i);
            e.designation = kDesignations.at(i % kDesignations.size());
            e.createdOn = QDateTime(QDate(2025, 1, 1), QTime(9, 0)).addSecs(i);
            sql::insert(connection, QStringLiteral("employees"), sql::withoutId(e.toMap(), 0));
        }
    }));
}

struct Register
{
    Register()
    {
        seedEmployees();
        QCoro::waitFor(employees.init());
        QCoro::waitFor(employees.loadEmployees());
    }

    UserProvider users;
    EmployeeProvider employees{users};
};

void BM_SearchKeystroke_awaited(benchmark::State& state)
{
    Register staff;
    if (staff.employees.totalEmployees() != kEmployees)
        state.SkipWithError("the holder did not load every seeded employee");
    qsizetype i = 0;
    for (auto _ : state) {
        staff.employees.setSearchQuery(kKeystrokes.at(i++ % kKeystrokes.size()));
        benchmark::DoNotOptimize(staff.employees.filteredPositions().size());
    }
}

void BM_SearchKeystroke_direct(benchmark::State& state)
{
    seedEmployees();
    bench::likeKeystrokes(state, AppPaths::appDataFile(DatabaseService::fileName()),
                          "SELECT id FROM employees WHERE lower(firstName) LIKE ?1 OR lower(lastName) LIKE ?1 "
                          "OR lower(email) LIKE ?1 OR lower(empCode) LIKE ?1 OR lower(designation) LIKE ?1 "
                          "ORDER BY createdOn DESC",
                          kKeystrokes);
}

} // namespace

BENCHMARK(BM_SearchKeystroke_awaited)
    ->Name("Employees5k/SearchKeystroke/awaited")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke_direct)
    ->Name("Employees5k/SearchKeystroke/direct")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
