// The employee holder on a real database, offline, with the clock held still.
#include "core/providers/employee_provider.h"
#include "core/services/local_employee_service.h"
#include "core/session_events.h"
#include "support/user_provider_fixture.h"

namespace {

using namespace session_testing;

// Builds an unsaved employee with no id. The last name and contact number are the same each time,
// so empCode and firstName are what tell two of them apart. Without a designation the field stays
// nullopt, not an empty string, and such an employee adds no entry to the designation filter.
Employee staffMember(const QString& firstName, const QString& empCode, std::optional<QString> designation = {})
{
    Employee e;
    e.firstName = firstName;
    e.lastName = QStringLiteral("Khan");
    e.contactNumber = QStringLiteral("0300-1234567");
    e.empCode = empCode;
    e.designation = std::move(designation);
    e.createdOn = kStart;
    return e;
}

class EmployeeProviderTest : public UserProviderTestBase
{
protected:
    void SetUp() override
    {
        UserProviderTestBase::SetUp();
        await(LocalEmployeeService::instance().init());
        // Reporting no connection keeps the whole suite offline, which is why
        // syncUnsyncedEmployees answers notSent in the last test.
        network.report({"none"});
    }

    // Signs in a user of `role` holding, for a sub-user, the employees rights given.
    void signIn(const QString& role, bool add = false, bool edit = false, bool del = false)
    {
        // The address is built from the role, so a test that signs in the same role twice would
        // seed the same email again.
        const qint64 id = seedUser(makeUser(role + "@shop.pk", std::nullopt, "Pass-Word 1", role));
        // An owner gets no permission row and may still change everything. Any other role gets the
        // view right always, and add, edit and delete only as asked.
        if (role != "owner")
            await(LocalPermissionService::instance().addPermissionsBulk(
                {permission(id, "employees", true, add, edit, del)}));
        // The session has to be stored before users.init(), which is where the holder picks up the
        // signed-in user.
        storeSession(id);
        await(users.init());
        // A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(users.currentUser().has_value());
    }

    UserProvider users;
};

TEST_F(EmployeeProviderTest, NewJoinersCountAgainstTheClock)
{
    signIn("owner");
    EmployeeProvider employees(users);
    await(employees.init());
    const QDateTime now = kStart.toLocalTime();
    struct Case
    {
        const char* code;
        std::optional<QDateTime> joined;
    };
    // The cases sit on both sides of the 180-day mark, with a missing date and a date still to
    // come as the two edge cases.
    const Case cases[] = {{"E-179", now.addDays(-179)},
                          {"E-181", now.addDays(-181)},
                          {"E-none", std::nullopt},
                          {"E-future", now.addDays(30)}};
    for (const Case& c : cases) {
        Employee e = staffMember("Joiner", c.code);
        e.joiningDate = c.joined;
        ASSERT_TRUE(await(employees.addEmployee(e))) << employees.error().value_or(QString()).toStdString();
    }
    EXPECT_EQ(employees.totalEmployees(), 4);
    EXPECT_EQ(employees.newJoiners(), 2) << "179 days ago and the future count; 181 days and none do not";
    // Two days later E-179 joined 181 days ago and drops out, while E-future is still 28 days
    // ahead and counts, which leaves one. Nothing is reloaded in between, so the count has to be
    // worked out from the clock at each call.
    clock.advanceMs(2LL * 24 * 60 * 60 * 1000);
    EXPECT_EQ(employees.newJoiners(), 1) << "two days on, the 179-day joiner is past the boundary";
}

TEST_F(EmployeeProviderTest, TheDesignationFilterFallsBackToAllWhenItsLastEmployeeIsGone)
{
    signIn("owner");
    EmployeeProvider employees(users);
    await(employees.init());
    ASSERT_TRUE(await(employees.addEmployee(staffMember("Ali", "E-1", QStringLiteral("Cashier")))));
    ASSERT_TRUE(await(employees.addEmployee(staffMember("Sara", "E-2", QStringLiteral("Manager")))));
    ASSERT_TRUE(await(employees.addEmployee(staffMember("Omar", "E-3"))));
    EXPECT_EQ(employees.designations().first(), "All");
    // The three entries are "All", "Cashier" and "Manager"; Omar has no designation and adds none.
    EXPECT_EQ(employees.designations().size(), 3);

    employees.setSelectedDesignation("cashier");
    EXPECT_TRUE(employees.filteredEmployees().isEmpty()) << "the designation compares exactly";
    employees.setSelectedDesignation("Cashier");
    ASSERT_EQ(employees.filteredEmployees().size(), 1);
    // Search and designation narrow the list together: Omar exists, but he is not a Cashier, so
    // nothing is left.
    employees.setSearchQuery("OMAR");
    EXPECT_TRUE(employees.filteredEmployees().isEmpty());
    employees.setSearchQuery("");

    // The query had to be cleared first, because first() needs a list that is not empty. Only Ali
    // is a Cashier, so deleting him takes the selected designation away, and the filter returns to
    // "All" with Sara and Omar left.
    ASSERT_TRUE(await(employees.deleteEmployee(*employees.filteredEmployees().first().id)));
    EXPECT_EQ(employees.selectedDesignation(), "All");
    EXPECT_EQ(employees.filteredEmployees().size(), 2);
    EXPECT_FALSE(employees.designations().contains("Cashier"));
    employees.setSearchQuery("manager");
    EXPECT_EQ(employees.filteredEmployees().size(), 1) << "a search finds the designation in any case";
}

TEST_F(EmployeeProviderTest, AnEmptyBirthDateAndEmailStayEmptyAndAnEditNeedsNoEmail)
{
    signIn("owner");
    EmployeeProvider employees(users);
    await(employees.init());
    ASSERT_TRUE(await(employees.addEmployee(staffMember("Ali", "E-1"))));
    ASSERT_TRUE(await(employees.addEmployee(staffMember("Sara", "E-2"))));
    // The columns are read raw because an employee's email compares equal to QString() whether it
    // is null or empty. Here an empty string stored in place of NULL would fail.
    const QList<QVariantMap> rows = rawRows("employees");
    ASSERT_EQ(rows.size(), 2);
    for (const QVariantMap& row : rows) {
        EXPECT_TRUE(row.value("dateOfBirth").isNull());
        EXPECT_TRUE(row.value("email").isNull());
    }

    Employee edited = employees.employees().first();
    // The email is first set and then cleared, so the second update has a stored value to remove.
    edited.email = QStringLiteral("ali@shop.pk");
    ASSERT_TRUE(await(employees.updateEmployee(edited)));
    edited.email.clear();
    edited.lastName = QStringLiteral("Raza");
    ASSERT_TRUE(await(employees.updateEmployee(edited))) << employees.error().value_or(QString()).toStdString();
    const std::optional<Employee> stored = await(LocalEmployeeService::instance().getEmployeeById(*edited.id));
    EXPECT_EQ(stored->email, QString());
    EXPECT_EQ(stored->lastName, "Raza");
    EXPECT_EQ(stored->createdOn, edited.createdOn);
}

TEST_F(EmployeeProviderTest, EveryChangeNeedsItsRightAndARefusalWritesNothing)
{
    signIn("staff", /*add=*/false, /*edit=*/false, /*delete=*/false);
    EmployeeProvider employees(users);
    await(employees.init());
    // The row goes in through the service because the holder would refuse this user. The holder
    // learns of it only from the load that follows.
    const qint64 id = await(LocalEmployeeService::instance().addEmployee(staffMember("Ali", "E-1")));
    await(employees.loadEmployees());
    // Whole rows are compared at the end, so an extra row, a missing row or one changed column
    // would show.
    const QList<QVariantMap> before = rawRows("employees");

    EXPECT_FALSE(await(employees.addEmployee(staffMember("Sara", "E-2"))));
    EXPECT_EQ(employees.error(), "You don't have permission to add employees.");
    Employee edited = employees.employees().first();
    edited.firstName = QStringLiteral("Changed");
    EXPECT_FALSE(await(employees.updateEmployee(edited)));
    EXPECT_EQ(employees.error(), "You don't have permission to edit employees.");
    EXPECT_FALSE(await(employees.deleteEmployee(id)));
    EXPECT_EQ(employees.error(), "You don't have permission to delete employees.");
    EXPECT_EQ(rawRows("employees"), before);
}

TEST_F(EmployeeProviderTest, ATakeoverEmptiesTheHolderAndAnOfflineSyncSendsNothing)
{
    signIn("owner");
    EmployeeProvider employees(users);
    await(employees.init());
    ASSERT_TRUE(await(employees.addEmployee(staffMember("Ali", "E-1", QStringLiteral("Cashier")))));
    employees.setSearchQuery("ali");
    EXPECT_EQ(await(employees.syncUnsyncedEmployees()).kind, SyncOutcome::Kind::notSent) << "offline";

    // The checks follow without an await, so the holder must have emptied itself by the time the
    // signal returns. The employee, the search text and the designation set above give each check
    // something to clear.
    Q_EMIT SessionEvents::instance().tenantDataReset();
    EXPECT_EQ(employees.totalEmployees(), 0);
    EXPECT_EQ(employees.searchQuery(), "");
    EXPECT_EQ(employees.designations(), QStringList({"All"}));
}

} // namespace
