/*
 * Checks how EmployeeSync turns an employee into form fields, and how its push and delete behave
 * against a scripted fake server. Rows go into the local store first; a push then creates those
 * without a server id and updates the others, and the tests compare the stored flags with the
 * recorded requests. A push needs both a network and a token, and a failed row does not hold up
 * the rest. Deletes take effect locally at once and are queued for the server when offline.
 */
#include "support/sync_test_kit.h"
#include "core/services/local_employee_service.h"
#include "support/log_capture.h"
#include "core/sync/employee_sync.h"

namespace {

using namespace sync_test;

Employee employee(const QString& firstName, const QString& empCode)
{
    Employee e;
    e.firstName = firstName;
    e.lastName = QStringLiteral("Raza");
    e.email = firstName.toLower() + QStringLiteral("@shop.pk");
    e.contactNumber = QStringLiteral("0300-7654321");
    e.empCode = empCode;
    e.createdOn = QDateTime(QDate(2026, 1, 10), QTime(9, 0));
    return e;
}

class EmployeeSyncTest : public SyncTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the employee store is initialised before a test adds its
        // first row.
        SyncTest::SetUp();
        await(store.init());
    }

    qint64 add(const Employee& e, std::optional<qint64> serverId = std::nullopt)
    {
        const qint64 id = await(store.addEmployee(e));
        if (serverId)
            await(store.updateServerId(id, *serverId));
        return id;
    }

    LocalEmployeeService& store = LocalEmployeeService::instance();
};

// No fixture is needed: the payload is computed from the Employee alone, without store, network or
// token.
TEST(EmployeeServerPayloadTest, ThirtyMembersInTheServiceOrder)
{
    Employee e = employee(QStringLiteral("Hina"), QStringLiteral("E-1"));
    e.dateOfBirth = QDateTime(QDate(1995, 4, 2), QTime(0, 0));
    e.designation = QStringLiteral("Cashier");
    e.email = QString();
    e.status = false;

    const RemoteEmployeeService::Fields fields = EmployeeSync::serverPayload(e);
    QStringList names;
    for (const RemoteEmployeeService::Field& field : fields)
        names << field.name;
    const QStringList expected = {
        "firstName",
        "lastName",
        "email",
        "contactNumber",
        "empCode",
        "dateOfBirth",
        "gender",
        "nationality",
        "joiningDate",
        "shift",
        "department",
        "designation",
        "bloodGroup",
        "about",
        "address",
        "country",
        "state",
        "city",
        "zipcode",
        "emergencyContact1",
        "emergencyRelation1",
        "emergencyName1",
        "emergencyContact2",
        "emergencyRelation2",
        "emergencyName2",
        "bankName",
        "accountNumber",
        "ifsc",
        "branch",
        "status",
    };
    // Comparing whole lists fixes the order as well as the names, so a moved, missing or
    // additional field fails here.
    EXPECT_EQ(names, expected);

    // Keeps three cases apart: a field with text, a field that is present but has no value
    // (nullopt), and a field that is absent ("<missing>"). Without the last marker an absent field
    // could pass for one with no value.
    const auto text = [&fields](const QString& name) {
        for (const RemoteEmployeeService::Field& field : fields) {
            if (field.name == name)
                return RemoteEmployeeService::fieldText(field.value);
        }
        return std::optional<QString>(QStringLiteral("<missing>"));
    };
    // An emptied email is still sent, as empty text, while a gender that was never set has no
    // value at all.
    EXPECT_EQ(text("email"), QString());
    EXPECT_EQ(text("dateOfBirth"), e.toMap().value("dateOfBirth").toString());
    EXPECT_EQ(text("joiningDate"), std::nullopt);
    EXPECT_EQ(text("gender"), std::nullopt);
    EXPECT_EQ(text("designation"), "Cashier");
    EXPECT_EQ(text("status"), "false");
}

TEST_F(EmployeeSyncTest, ACreateKeepsTheServerIdAndAnUpdateGoesToIt)
{
    fake.service().script("POST", "/api/v1/employees", 200, R"({"id":42})");
    fake.service().script("PUT", "/api/v1/employees/9", 200, "{}");
    Employee hina = employee(QStringLiteral("Hina"), QStringLiteral("E-1"));
    hina.designation = QStringLiteral("Cashier");
    const qint64 created = add(hina);
    const qint64 updated = add(employee(QStringLiteral("Omar"), QStringLiteral("E-2")), 9);

    await(EmployeeSync::push());

    EXPECT_EQ(serverIdOf("employees", created).toLongLong(), 42);
    EXPECT_EQ(isSynced("employees", created), 1);
    EXPECT_EQ(isSynced("employees", updated), 1);
    const auto sentCreate = sent("POST", "/api/v1/employees");
    ASSERT_EQ(sentCreate.size(), 1);
    EXPECT_EQ(sentCreate.first().field("designation"), "Cashier");
    EXPECT_EQ(sentCreate.first().field("status"), "true");
    // The payload lists gender even when unset, but a field without a value is left out of the
    // request itself.
    EXPECT_FALSE(sentCreate.first().fieldNames().contains("gender"));
    EXPECT_EQ(sent("PUT", "/api/v1/employees/9").first().field("empCode"), "E-2");
}

TEST_F(EmployeeSyncTest, OnlyAcceptedRowsAreMarkedAndAFailureDoesNotStopTheOthers)
{
    fake.service().script("PUT", "/api/v1/employees/9", 422, R"({"message":"bad field"})");
    // A create without an id in the answer counts as failed even though success is true, because
    // later updates and deletes need that id.
    fake.service().script("POST", "/api/v1/employees", 200, R"({"success":true})");
    fake.service().script("PUT", "/api/v1/employees/10", 200, "{}");
    const qint64 refused = add(employee(QStringLiteral("Refused"), QStringLiteral("E-1")), 9);
    const qint64 withoutId = add(employee(QStringLiteral("NoId"), QStringLiteral("E-2")));
    // Stored after the two failing rows, so its being marked shows that the push carried on past
    // them.
    const qint64 updated = add(employee(QStringLiteral("Updated"), QStringLiteral("E-3")), 10);

    LogCapture log;
    await(EmployeeSync::push());

    EXPECT_EQ(isSynced("employees", refused), 0);
    EXPECT_EQ(isSynced("employees", withoutId), 0);
    EXPECT_TRUE(serverIdOf("employees", withoutId).isNull());
    EXPECT_EQ(isSynced("employees", updated), 1);
    EXPECT_TRUE(log.contains("❌ Sync failed for Refused: "));
    EXPECT_TRUE(log.contains("❌ Sync failed for NoId: the server answered no id"));
}

TEST_F(EmployeeSyncTest, TheRowIsReadAgainSoTheLatestEditGoes)
{
    fake.service().script("PUT", "/api/v1/employees/9", 200, "{}");
    Employee omar = employee(QStringLiteral("Omar"), QStringLiteral("E-2"));
    const qint64 id = add(omar, 9);
    // The copy in memory has no id yet; the update needs it to find the stored row. The PUT to 9
    // then also relies on the edit leaving the stored server id in place.
    omar.id = id;
    omar.designation = QStringLiteral("Manager");
    await(store.updateEmployee(omar));

    await(EmployeeSync::push());
    EXPECT_EQ(sent("PUT", "/api/v1/employees/9").first().field("designation"), "Manager");
}

TEST_F(EmployeeSyncTest, NothingIsSentOfflineOrWithoutToken)
{
    const qint64 id = add(employee(QStringLiteral("Hina"), QStringLiteral("E-1")));
    // The two conditions are tried one at a time: first a token without network, then network
    // without a token. Either gap alone must stop the push.
    goOffline();
    await(EmployeeSync::push());
    network.report({"wifi"});
    dropToken();
    await(EmployeeSync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(isSynced("employees", id), 0);
}

TEST_F(EmployeeSyncTest, ASecondPushWhileOneRunsSendsNoRowTwice)
{
    fake.service().script("POST", "/api/v1/employees", 200, R"({"id":42})");
    add(employee(QStringLiteral("Hina"), QStringLiteral("E-1")));
    // The network source is held while both pushes start, so they overlap on the same waiting row.
    // It must be released before the awaits, or the pushes could not go on.
    network.hold();
    auto first = EmployeeSync::push();
    auto second = EmployeeSync::push();
    network.release();
    await(std::move(second));
    await(std::move(first));
    EXPECT_EQ(sent("POST", "/api/v1/employees").size(), 1);
}

TEST_F(EmployeeSyncTest, DeletesGoNowWhenOnlineAndQueueWhenOffline)
{
    fake.service().script("DELETE", "/api/v1/employees/9", 200, "{}");
    await(EmployeeSync::deleteRecord(add(employee(QStringLiteral("A"), QStringLiteral("E-1")), 9)));
    EXPECT_EQ(sent("DELETE", "/api/v1/employees/9").size(), 1);

    goOffline();
    await(EmployeeSync::deleteRecord(add(employee(QStringLiteral("B"), QStringLiteral("E-2")), 10)));
    // This employee has no server id, so the server has nothing to delete and no entry is queued.
    await(EmployeeSync::deleteRecord(add(employee(QStringLiteral("C"), QStringLiteral("E-3")))));
    EXPECT_TRUE(await(store.getAllEmployees()).isEmpty());
    // Only B is queued, by its server id 10 and not its local id. A's delete went out directly, so
    // 9 must not appear.
    const QList<std::pair<QString, qint64>> expected = {{"employee", 10}};
    EXPECT_EQ(queuedDeletes(), expected);
}

} // namespace
