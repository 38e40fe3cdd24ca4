/*
 * Checks how an employee record is read from a table row and written back to one. The tests build
 * a complete row, replace single columns or blank them all, and look at the record or at the
 * exception that follows. Fields fall into three groups: dates of birth and joining turn
 * unreadable values into no date, status turns them into false, and the strict fields throw.
 */
#include "core/models/date_text.h"
#include "core/models/employee.h"

#include <gtest/gtest.h>

namespace {

// The 120 milliseconds are there so that a time cut to whole seconds on the way through the text
// would not compare equal.
const QDateTime made(QDate(2026, 3, 1), QTime(14, 5, 9, 120));

// The optional text columns, in column order.
const char* const optionalTextColumns[] = {
    "gender",
    "nationality",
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
    "profileImagePath",
};

// Holds twelve columns set by hand plus the 23 optional text columns, 35 in all. A new column has
// to be added here as well, or the size and equality checks on the written map fail.
QVariantMap fullRow()
{
    QVariantMap row = {
        {"id", qint64(3)},
        {"serverId", qint64(30)},
        {"firstName", QString("Sara")},
        {"lastName", QString("Iqbal")},
        {"email", QString("sara@shop.pk")},
        {"contactNumber", QString("0321")},
        {"empCode", QString("EMP-7")},
        {"dateOfBirth", QString("1995-04-20T00:00:00.000")},
        {"joiningDate", QString("2024-01-15T00:00:00.000")},
        {"status", qint64(1)},
        {"createdOn", dates::toIso(made)},
        {"isSynced", qint64(1)},
    };
    // Each value contains its own column name, such as "value of designation", so two swapped
    // columns cannot go unnoticed.
    for (const char* column : optionalTextColumns)
        row.insert(column, QString("value of ") + column);
    return row;
}

// The row is taken by value, so the change stays in the returned copy and the caller's row is left
// as it was.
QVariantMap with(QVariantMap row, const QString& key, const QVariant& value)
{
    row.insert(key, value);
    return row;
}

TEST(EmployeeTest, ReadsAndWritesEveryColumn)
{
    const Employee employee = Employee::fromMap(fullRow());
    EXPECT_EQ(employee.id, 3);
    EXPECT_EQ(employee.serverId, 30);
    EXPECT_EQ(employee.empCode, "EMP-7");
    EXPECT_EQ(employee.dateOfBirth, QDateTime(QDate(1995, 4, 20), QTime(0, 0)));
    EXPECT_EQ(employee.designation, QString("value of designation"));
    EXPECT_EQ(employee.profileImagePath, QString("value of profileImagePath"));
    EXPECT_TRUE(employee.status);
    EXPECT_EQ(employee.createdOn, made);
    EXPECT_EQ(employee.isSynced, 1);

    const QVariantMap map = employee.toMap();
    EXPECT_EQ(map.size(), 35);
    // Dates are compared as text here, so they must be written in the same form as they were
    // stored, down to the milliseconds.
    EXPECT_EQ(map, fullRow());
}

TEST(EmployeeTest, NothingReadsAsTheFieldsDefault)
{
    QVariantMap row = fullRow();
    // The keys stay in place and only their values become invalid, as in a row whose columns are
    // all NULL.
    for (auto it = row.begin(); it != row.end(); ++it)
        it.value() = QVariant();
    const QDateTime before = dates::now();
    const Employee employee = Employee::fromMap(row);
    EXPECT_EQ(employee.id, std::nullopt);
    EXPECT_EQ(employee.firstName, "");
    EXPECT_EQ(employee.email, "");
    EXPECT_EQ(employee.empCode, "");
    EXPECT_EQ(employee.dateOfBirth, std::nullopt);
    EXPECT_EQ(employee.joiningDate, std::nullopt);
    // Going through the written map lets the loop reach the fields by column name, and also shows
    // that a missing text is written back as null and not as empty text.
    for (const char* column : optionalTextColumns)
        EXPECT_TRUE(employee.toMap().value(column).isNull()) << column;
    EXPECT_FALSE(employee.status);
    EXPECT_GE(employee.createdOn, before);
    EXPECT_EQ(employee.isSynced, 0);
}

// One stored value and the date it should read as; no value in the last member means that the text
// or number is ignored without an error.
struct DateCase
{
    const char* label;
    QVariant stored;
    std::optional<QDateTime> read;
};

TEST(EmployeeTest, DatesThatDoNotParseReadAsNoDate)
{
    const std::vector<DateCase> cases = {
        {"ISO date and time", QString("2024-01-15T09:30:00.000"), QDateTime(QDate(2024, 1, 15), QTime(9, 30))},
        {"ISO date alone", QString("2024-01-15"), QDateTime(QDate(2024, 1, 15), QTime(0, 0))},
        {"UTC", QString("2024-01-15T09:30:00.000Z"), QDateTime(QDate(2024, 1, 15), QTime(9, 30), Qt::UTC)},
        {"day/month/year", QString("15/01/2024"), std::nullopt},
        {"day-month-year", QString("15-01-2024"), std::nullopt},
        {"empty text", QString(""), std::nullopt},
        {"a number", qint64(20240115), std::nullopt},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const auto& c : cases) {
        // Both date columns get the same stored value, since they are expected to follow the same
        // rule.
        EXPECT_EQ(Employee::fromMap(with(fullRow(), "joiningDate", c.stored)).joiningDate, c.read) << c.label;
        EXPECT_EQ(Employee::fromMap(with(fullRow(), "dateOfBirth", c.stored)).dateOfBirth, c.read) << c.label;
    }
}

TEST(EmployeeTest, StrictFieldsRefuseTheWrongKind)
{
    // The creation time is stricter than the other dates: 01/03/2026 throws here, while a joining
    // date in that form just reads as no date.
    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"id", QString("3")},
        {"empCode", qint64(7)},
        {"designation", qint64(1)},
        {"createdOn", QString("01/03/2026")},
        {"createdOn", qint64(1700000000)},
        {"isSynced", QString("0")},
    };
    for (const auto& [key, value] : refused)
        EXPECT_THROW(Employee::fromMap(with(fullRow(), key, value)), std::exception) << key;

    // Status does not throw for these values. Even the bool true and the text "1" read as
    // inactive, because only the integer 1 counts as active.
    for (const QVariant& inactive : {QVariant(qint64(0)), QVariant(true), QVariant(QString("1")), QVariant(qint64(2))})
        EXPECT_FALSE(Employee::fromMap(with(fullRow(), "status", inactive)).status);
}

TEST(EmployeeTest, WritesNoEmailAndNoDatesAsNull)
{
    Employee employee = Employee::fromMap(fullRow());
    // Empty e-mail text is turned into null on writing, unlike the employee code further down,
    // which keeps its empty text.
    employee.email = "";
    employee.dateOfBirth.reset();
    employee.status = false;
    const QVariantMap map = employee.toMap();
    EXPECT_TRUE(map.value("email").isNull());
    EXPECT_TRUE(map.value("dateOfBirth").isNull());
    EXPECT_EQ(map.value("status"), QVariant(0));
    // The code is a required value: an empty one is written as the empty text.
    employee.empCode = "";
    EXPECT_EQ(employee.toMap().value("empCode"), QVariant(QString("")));
}

TEST(EmployeeTest, FullNameIsFirstSpaceLast)
{
    Employee employee;
    employee.firstName = "Sara";
    // The separating space is added even when the last name is empty, so the result ends in a
    // space.
    EXPECT_EQ(employee.fullName(), "Sara ");
    employee.lastName = "Iqbal";
    EXPECT_EQ(employee.fullName(), "Sara Iqbal");
}

} // namespace
