/*
 * Drives LocalEmployeeService through its asynchronous calls, with await() turning each one into a
 * result or an exception. The fixture runs init() before each of its tests; a test then takes a
 * filled record from employee(), changes the fields it is about, stores it and reads it back.
 * expectFailure() judges refused calls by the text of their PosError, and execRaw() changes
 * columns past the service. The sizes expected here rely on a test starting with no employees
 * stored. The last test leaves the fixture out to see the calls fail before init().
 */
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/local_employee_service.h"
#include "support/await.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The default email is a null string, meaning no address. The default creation time carries 250
// milliseconds, so comparing whole records also catches a time cut to full seconds. Records stored
// in one test need different codes, since a repeated code is refused.
Employee employee(const QString& firstName, const QString& empCode, const QString& email = {},
                  const QDateTime& createdOn = QDateTime(QDate(2026, 2, 3), QTime(10, 15, 30, 250)))
{
    Employee e;
    e.firstName = firstName;
    e.lastName = "Iqbal";
    e.email = email;
    e.contactNumber = "0321-7654321";
    e.empCode = empCode;
    e.dateOfBirth = QDateTime(QDate(1995, 4, 20), QTime(0, 0));
    e.joiningDate = QDateTime(QDate(2024, 1, 15), QTime(0, 0));
    e.gender = "Female";
    e.shift = "Morning";
    e.department = "Sales";
    e.designation = "Cashier";
    e.emergencyName1 = "Hina";
    e.emergencyContact1 = "0300";
    e.bankName = "HBL";
    e.profileImagePath = "/pictures/" + firstName + ".png";
    e.status = true;
    e.createdOn = createdOn;
    return e;
}

// An empty cause is contained in any text, so leaving it out checks the prefix alone. An exception
// of another type passes this catch and fails the test through GoogleTest.
void expectFailure(const std::function<void()>& call, const QString& prefix, const QString& cause = {})
{
    try {
        call();
        ADD_FAILURE() << "no failure, expected " << prefix.toStdString();
    } catch (const PosError& error) {
        EXPECT_TRUE(error.message().startsWith(prefix)) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(cause)) << error.message().toStdString();
    }
}

// Goes straight to the connection to store text that the typed Employee dates can't hold, such as
// "yesterday". The lambda copies both arguments, so it doesn't depend on how long the caller's
// values live.
void execRaw(const QString& statement, const QVariantList& values)
{
    const DbHandle handle = await(DatabaseService::instance().database());
    await(handle->run([statement, values](QSqlDatabase& db) { sql::exec(db, statement, values); }));
}

class LocalEmployeeServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { await(service.init()); }
    LocalEmployeeService& service = LocalEmployeeService::instance();
};

TEST_F(LocalEmployeeServiceTest, AddStoresUnsyncedAndReadsBackEveryField)
{
    Employee e = employee("Sara", "EMP-1", "sara@shop.pk");
    e.serverId = 12;
    e.isSynced = 1;
    e.about = "Speaks Urdu and English";
    e.ifsc = "HBL-0042";
    const qint64 id = await(service.addEmployee(e));
    EXPECT_GT(id, 0);

    // The record goes in with isSynced 1 and comes back with 0: a new local row counts as unsynced
    // whatever the caller says, while the given serverId 12 is kept. An unknown id gives an empty
    // optional, not an exception.
    Employee expected = e;
    expected.id = id;
    expected.isSynced = 0;
    EXPECT_EQ(await(service.getEmployeeById(id)), expected);
    EXPECT_EQ(await(service.getEmployeeById(id + 1)), std::nullopt);
}

TEST_F(LocalEmployeeServiceTest, NoDateOfBirthIsStoredAsNull)
{
    Employee e = employee("Sara", "EMP-1");
    e.dateOfBirth.reset();
    const qint64 id = await(service.addEmployee(e));
    EXPECT_EQ(await(service.getEmployeeById(id))->dateOfBirth, std::nullopt);

    // A joining date typed in another form by an older writer reads as no date, not a failure.
    execRaw("UPDATE employees SET joiningDate = ? WHERE id = ?", {QString("15/01/2024"), id});
    EXPECT_EQ(await(service.getEmployeeById(id))->joiningDate, std::nullopt);
    EXPECT_EQ(await(service.getAllEmployees()).size(), 1);
}

TEST_F(LocalEmployeeServiceTest, EmployeesWithoutEmailNeverCollide)
{
    const qint64 a = await(service.addEmployee(employee("Sara", "EMP-1")));
    const qint64 b = await(service.addEmployee(employee("Hamza", "EMP-2")));
    // Two rows have no e-mail by now, yet the check answers false: a missing address is not a
    // value that can be taken.
    EXPECT_FALSE(await(service.emailExists(QString())));

    Employee edited = *await(service.getEmployeeById(a));
    // A missing address reads back as empty text. The update below sends that text in again and
    // must not be refused as a duplicate of the other row.
    EXPECT_EQ(edited.email, "");
    edited.department = "Store";
    EXPECT_EQ(await(service.updateEmployee(edited)), 1);
    EXPECT_EQ(await(service.getEmployeeById(b))->email, "");
    EXPECT_EQ(await(service.getAllEmployees()).size(), 2);
}

TEST_F(LocalEmployeeServiceTest, TakenEmailOrCodeIsRefused)
{
    const qint64 first = await(service.addEmployee(employee("Sara", "EMP-1", "sara@shop.pk")));
    struct Case
    {
        const char* label;
        Employee candidate;
    };
    // Each candidate repeats one unique column and differs in the other, so a refusal can be
    // traced to that column.
    const std::vector<Case> cases = {
        {"same e-mail", employee("Other", "EMP-9", "sara@shop.pk")},
        {"same code", employee("Other", "EMP-1", "other@shop.pk")},
    };
    for (const auto& c : cases) {
        const Employee candidate = c.candidate;
        expectFailure([this, candidate] { await(service.addEmployee(candidate)); }, "Add employee failed: ", "UNIQUE");
    }
    EXPECT_EQ(await(service.getAllEmployees()).size(), 1);

    const qint64 second = await(service.addEmployee(employee("Hamza", "EMP-2", "hamza@shop.pk")));
    Employee edited = *await(service.getEmployeeById(second));
    edited.empCode = "EMP-1";
    expectFailure([this, edited] { await(service.updateEmployee(edited)); }, "Update employee failed: ", "UNIQUE");
    EXPECT_EQ(await(service.getEmployeeById(second))->empCode, "EMP-2");
    EXPECT_EQ(await(service.getEmployeeById(first))->empCode, "EMP-1");
}

TEST_F(LocalEmployeeServiceTest, EmptyEmployeeCodeIsAValueLikeAnyOther)
{
    // The forms require a code; the store keeps an empty one as the empty text, so it is taken
    // once, however the empty text was made.
    await(service.addEmployee(employee("Sara", QString())));
    // A null and an empty QString must find the same row. SQL equality matches nothing against
    // NULL, and a SQLite UNIQUE column accepts many NULLs, so a null code stored as NULL would
    // break both this check and the refusal below.
    EXPECT_TRUE(await(service.empCodeExists(QString())));
    EXPECT_TRUE(await(service.empCodeExists(QStringLiteral(""))));
    expectFailure([this] { await(service.addEmployee(employee("Hamza", QStringLiteral("")))); },
                  "Add employee failed: ", "UNIQUE");
    EXPECT_EQ(await(service.getAllEmployees()).size(), 1);
}

TEST_F(LocalEmployeeServiceTest, ChecksCompareExactly)
{
    await(service.addEmployee(employee("Sara", "EMP-1", "sara@shop.pk")));
    struct Case
    {
        const char* value;
        bool code;
        bool email;
    };
    // Each value is asked of both columns. A change of case or the trailing space in "EMP-1 "
    // makes a different value, and a code is not found as an e-mail, nor the reverse.
    const std::vector<Case> cases = {
        {"EMP-1", true, false},        {"emp-1", false, false},        {"EMP-1 ", false, false},
        {"sara@shop.pk", false, true}, {"Sara@shop.pk", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(await(service.empCodeExists(c.value)), c.code) << c.value;
        EXPECT_EQ(await(service.emailExists(c.value)), c.email) << c.value;
    }
}

TEST_F(LocalEmployeeServiceTest, DesignationsInUseOnceEach)
{
    const std::vector<std::optional<QString>> designations = {
        QString("Cashier"), QString("Manager"), QString("Cashier"), std::nullopt, QString(""), QString("cashier"),
    };
    int n = 0;
    for (const auto& designation : designations) {
        Employee e = employee(QString("E%1").arg(n), QString("EMP-%1").arg(n));
        e.designation = designation;
        await(service.addEmployee(e));
        ++n;
    }
    QStringList found = await(service.getAllDesignations());
    // Sorting frees the check from the order returned and puts capitals first. Of the six rows,
    // the repeated Cashier appears once, the unset and empty designations drop out, and cashier
    // stays apart from Cashier.
    found.sort();
    EXPECT_EQ(found, QStringList({"Cashier", "Manager", "cashier"}));
}

TEST_F(LocalEmployeeServiceTest, UpdateKeepsTheStoredServerIdAndClearsTheSyncFlag)
{
    const qint64 id = await(service.addEmployee(employee("Sara", "EMP-1")));
    await(service.updateServerId(id, 55));
    await(service.updateSyncStatus(id));
    EXPECT_TRUE(await(service.getUnsyncedEmployees()).isEmpty());

    Employee edited = *await(service.getEmployeeById(id));
    // The edit drops the server id and claims to be synced. The stored 55 must win over the
    // missing value, and the flag must fall back to 0, since the changed row no longer matches
    // what was synced.
    edited.serverId.reset();
    edited.designation = "Manager";
    edited.isSynced = 1;
    EXPECT_EQ(await(service.updateEmployee(edited)), 1);
    const Employee stored = *await(service.getEmployeeById(id));
    EXPECT_EQ(stored.serverId, 55);
    EXPECT_EQ(stored.designation, QString("Manager"));
    EXPECT_EQ(stored.isSynced, 0);
    EXPECT_EQ(stored.createdOn, edited.createdOn);

    // A row without a server id takes the record's own.
    const qint64 fresh = await(service.addEmployee(employee("Hamza", "EMP-2")));
    Employee withServerId = *await(service.getEmployeeById(fresh));
    withServerId.serverId = 66;
    await(service.updateEmployee(withServerId));
    EXPECT_EQ(await(service.getEmployeeById(fresh))->serverId, 66);

    Employee stranger = employee("Nobody", "EMP-X");
    // Id 9999 matches no row, which is reported as 0 changed rows. A record without an id can't
    // name a row at all and raises an exception instead.
    stranger.id = 9999;
    EXPECT_EQ(await(service.updateEmployee(stranger)), 0);
    expectFailure([this] { await(service.updateEmployee(employee("No id", "EMP-Y"))); },
                  "Update employee failed: ", "no local id");
}

TEST_F(LocalEmployeeServiceTest, DeleteListAndSyncState)
{
    const qint64 older =
        await(service.addEmployee(employee("Older", "E1", {}, QDateTime(QDate(2026, 1, 1), QTime(9, 0)))));
    const qint64 newest =
        await(service.addEmployee(employee("Newest", "E3", {}, QDateTime(QDate(2026, 1, 3), QTime(9, 0)))));
    const qint64 middle =
        await(service.addEmployee(employee("Middle", "E2", {}, QDateTime(QDate(2026, 1, 2), QTime(9, 0)))));

    // The rows were added as Older, Newest, Middle, so newest first by creation time differs from
    // both the rising and the falling order of ids.
    QStringList names;
    for (const Employee& e : await(service.getAllEmployees()))
        names << e.firstName;
    EXPECT_EQ(names, QStringList({"Newest", "Middle", "Older"}));

    await(service.updateSyncStatus(middle));
    QList<qint64> unsynced;
    for (const Employee& e : await(service.getUnsyncedEmployees()))
        unsynced << *e.id;
    // Unsynced rows come oldest first, the reverse of the full list: 1 January before 3 January.
    EXPECT_EQ(unsynced, QList<qint64>({older, newest}));

    EXPECT_EQ(await(service.deleteEmployee(newest)), 1);
    EXPECT_EQ(await(service.deleteEmployee(newest)), 0);
    EXPECT_EQ(await(service.getAllEmployees()).size(), 2);
}

TEST_F(LocalEmployeeServiceTest, ARowWithABadCreationTimeFailsTheRead)
{
    const qint64 id = await(service.addEmployee(employee("Sara", "EMP-1")));
    // Unlike joiningDate, an unreadable createdOn is an error that names the column, and one such
    // row makes the whole list read fail.
    execRaw("UPDATE employees SET createdOn = ? WHERE id = ?", {QString("yesterday"), id});
    expectFailure([this] { await(service.getAllEmployees()); }, "Get employees failed: ", "createdOn");
    expectFailure([this, id] { await(service.getEmployeeById(id)); }, "Get employee failed: ", "createdOn");
}

TEST(LocalEmployeeServiceBeforeInitTest, EveryOperationFailsWithItsText)
{
    // Each test runs in a process of its own, so nothing has called init() here.
    LocalEmployeeService& service = LocalEmployeeService::instance();
    Employee withId = employee("Sara", "EMP-1");
    // With an id set, the missing-id error can't stand in for the not-ready one.
    withId.id = 1;
    const std::vector<std::pair<QString, std::function<void()>>> cases = {
        {"Add employee", [&] { await(service.addEmployee(employee("Sara", "EMP-1"))); }},
        {"Update employee", [&] { await(service.updateEmployee(withId)); }},
        {"Delete employee", [&] { await(service.deleteEmployee(1)); }},
        {"Get employees", [&] { await(service.getAllEmployees()); }},
        {"Get employee", [&] { await(service.getEmployeeById(1)); }},
        {"Get designations", [&] { await(service.getAllDesignations()); }},
        {"Employee code check", [&] { await(service.empCodeExists("EMP-1")); }},
        {"Email check", [&] { await(service.emailExists("sara@shop.pk")); }},
        {"Get unsynced employees", [&] { await(service.getUnsyncedEmployees()); }},
        {"Update sync status", [&] { await(service.updateSyncStatus(1)); }},
        {"Update serverId", [&] { await(service.updateServerId(1, 2)); }},
    };
    for (const auto& [operation, call] : cases)
        expectFailure(call, operation + " failed: ", "not ready");
}

} // namespace
