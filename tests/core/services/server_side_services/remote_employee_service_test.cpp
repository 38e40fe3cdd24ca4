/*
 * Tests the remote employee calls, which send an ordered list of named values as a multipart form
 * with an optional picture. A value of varying type goes through fieldText, which gives its text
 * or nothing, and a member without text is left out of the form. The sample fields and the list of
 * sent names describe the same form before and after that step and must be kept in step. The
 * operations table covers the shared success, refusal and time-out checks, and the later tests
 * look at single requests, values, pictures and the error text.
 */
#include "core/services/server_side_services/remote_employee_service.h"

#include "core/platform/app_paths.h"
#include "support/remote_service_cases.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace remote_cases;
using Fields = RemoteEmployeeService::Fields;

// The employee's server form in the order the employee state holder builds it; `dateOfBirth`,
// `nationality` and `bankName` are not set.
Fields sampleFields(bool active)
{
    // Two kinds of "not set" are mixed on purpose: an invalid QVariant and one that holds nullptr.
    // The empty text of "about" is neither, so it is sent. Of the 30 entries, 27 remain in the
    // request.
    return {
        {"firstName", "Sara"},
        {"lastName", "Khan"},
        {"email", "sara@shop.pk"},
        {"contactNumber", "0300-1234567"},
        {"empCode", "E-001"},
        {"dateOfBirth", QVariant()},
        {"gender", "Female"},
        {"nationality", QVariant::fromValue(nullptr)},
        {"joiningDate", "2024-01-05T09:00:00.000"},
        {"shift", "Morning"},
        {"department", "Sales"},
        {"designation", "Cashier"},
        {"bloodGroup", "B+"},
        {"about", ""},
        {"address", "12 Mall Road"},
        {"country", "Pakistan"},
        {"state", "Punjab"},
        {"city", "Lahore"},
        {"zipcode", "54000"},
        {"emergencyContact1", "0301"},
        {"emergencyRelation1", "Brother"},
        {"emergencyName1", "Ali"},
        {"emergencyContact2", "0302"},
        {"emergencyRelation2", "Mother"},
        {"emergencyName2", "Amina"},
        {"bankName", QVariant()},
        {"accountNumber", "PK00"},
        {"ifsc", "HBL1"},
        {"branch", "Gulberg"},
        {"status", active},
    };
}

// The names left from sampleFields() once dateOfBirth, nationality and bankName are dropped. The
// tests compare this as a list, so the order counts, and "about" stays in although its value is
// empty.
const QStringList kSentNames = {
    "firstName",
    "lastName",
    "email",
    "contactNumber",
    "empCode",
    "gender",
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
    "accountNumber",
    "ifsc",
    "branch",
    "status",
};

// The results are not compared here: noResult stands in for them, which is why the expected text
// is empty, and later tests read the replies. Each entry also names the success status, 200, and
// the start of its diagnostic line. All three calls write one, the delete included.
std::vector<Operation> operations()
{
    // No failure message of their own: a refusal fails with the reply body.
    return {
        {"createEmployee", "POST", "/api/v1/employees", R"({"id": 5})",
         [] { return noResult(RemoteEmployeeService::createEmployee(sampleFields(true), {}, kToken)); }, "", "", true,
         expectMultipart, 200, "EMPLOYEE CREATE STATUS: "},
        {"updateEmployee", "PUT", "/api/v1/employees/9", "{}",
         [] { return noResult(RemoteEmployeeService::updateEmployee(sampleFields(true), 9, {}, kToken)); }, "", "",
         true, expectMultipart, 200, "EMPLOYEE UPDATE STATUS: "},
        {"deleteEmployee", "DELETE", "/api/v1/employees/9", "{}",
         [] { return noResult(RemoteEmployeeService::deleteEmployee(9, kToken)); }, "", "", false, expectBodyless, 200,
         "EMPLOYEE DELETE STATUS: "},
    };
}

TEST(RemoteEmployeeServiceTest, EveryOperationSendsItsRequestAndWritesItsLine)
{
    for (const auto& operation : operations())
        expectSuccess(operation);
}

// The bodies cover JSON and plain HTML, since a refusal passes on whatever text arrived without
// needing to decode it.
TEST(RemoteEmployeeServiceTest, RefusalsFailWithTheReplyBody)
{
    for (const auto& operation : operations()) {
        expectRefusal(operation, 422, R"({"message":"empCode already taken"})");
        expectRefusal(operation, 500, "<html>upstream down</html>");
        // Only 200 is success.
        expectRefusal(operation, 201, R"({"id":12,"note":"created"})");
    }
}

TEST(RemoteEmployeeServiceTest, ASuccessThatIsNotJsonFailsWhereTheReplyIsRead)
{
    for (const auto& operation : operations())
        expectNonJsonSuccess(operation);
}

TEST(RemoteEmployeeServiceTest, NoReplyInTimeIsATimeOut)
{
    for (const auto& operation : operations())
        expectTimeout(operation);
}

// Ties the input to the recorded request: order, text form and omissions are all visible in one
// create call.
TEST(RemoteEmployeeServiceTest, CreateSendsTheSetMembersInOrderAsTextAndAnswersTheReply)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/employees", 200, R"({"id": 41, "empCode": "E-001"})");
    const QJsonObject reply = await(RemoteEmployeeService::createEmployee(sampleFields(true), {}, kToken));
    EXPECT_EQ(reply.value("id").toInteger(), 41);

    const auto request = fake.service().lastRequest();
    // A member without a value (the date of birth here) is absent, not sent empty.
    EXPECT_EQ(request.fieldNames(), kSentNames);
    // The flag is sent as the word "true", unlike the customer and category forms, which use "1"
    // and "0".
    EXPECT_EQ(request.field("status"), "true");
    EXPECT_EQ(request.field("firstName"), "Sara");
    EXPECT_EQ(request.field("joiningDate"), "2024-01-05T09:00:00.000");
    // Together with the name list above, this shows that an empty text is sent as an empty field,
    // whereas an unset value has no field at all.
    EXPECT_EQ(request.field("about"), "");
    EXPECT_TRUE(request.files.isEmpty());
}

// The id goes into the path and not into the form, whose names are the same as for a create.
TEST(RemoteEmployeeServiceTest, UpdateAddressesTheServerIdAndSendsAnInactiveFlagAsFalse)
{
    FakeVendorScope fake;
    fake.service().script("PUT", "/api/v1/employees/9", 200, R"({"updated": true})");
    const QJsonObject reply = await(RemoteEmployeeService::updateEmployee(sampleFields(false), 9, {}, kToken));
    EXPECT_TRUE(reply.value("updated").toBool());

    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.path, "/api/v1/employees/9");
    EXPECT_EQ(request.fieldNames(), kSentNames);
    // An inactive employee must be sent explicitly. If false were treated like an unset value, the
    // field would vanish from the request.
    EXPECT_EQ(request.field("status"), "false");
}

// The result is optional: text for a value, std::nullopt for none. A null QString still counts as
// a value and gives "", so only an invalid or nullptr variant removes a field.
TEST(RemoteEmployeeServiceTest, EachKindOfValueTravelsAsItsText)
{
    // Some values are chosen for their edge. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, so a detour through double would change its last digit. The double 10.0 keeps its ".0"
    // while the integer 42 has none, and a date is written with milliseconds and no zone.
    const std::vector<std::pair<QVariant, std::optional<QString>>> cases = {
        {QVariant("Sara"), "Sara"}, {QVariant(QString()), ""},
        {QVariant(true), "true"},   {QVariant(false), "false"},
        {QVariant(42), "42"},       {QVariant(qint64(9007199254740993)), "9007199254740993"},
        {QVariant(-7), "-7"},       {QVariant(12.5), "12.5"},
        {QVariant(10.0), "10.0"},   {QVariant(QDateTime(QDate(2024, 1, 5), QTime(9, 0))), "2024-01-05T09:00:00.000"},
        {QVariant(), std::nullopt}, {QVariant::fromValue(nullptr), std::nullopt},
    };
    // The type name is added to the message because the values alone would not tell which kind of
    // variant failed.
    for (const auto& [value, text] : cases)
        EXPECT_EQ(RemoteEmployeeService::fieldText(value), text) << value.typeName();
}

// Create and update are both called before anything is checked, and the recorded requests are then
// examined in one loop.
TEST(RemoteEmployeeServiceTest, AnOwnPictureIsAttachedAsOctetStream)
{
    FakeVendorScope fake;
    const QString picture = writeOwnFile("employees/sara.png", "PNGBYTES");
    ASSERT_FALSE(picture.isEmpty());
    fake.service().script("POST", "/api/v1/employees", 200, R"({"id": 3})");
    fake.service().script("PUT", "/api/v1/employees/3", 200, "{}");

    await(RemoteEmployeeService::createEmployee(sampleFields(true), picture, kToken));
    await(RemoteEmployeeService::updateEmployee(sampleFields(true), 3, picture, kToken));
    const auto requests = fake.service().requests();
    // Without this the loop below would pass without checking anything if no request had been
    // recorded.
    ASSERT_EQ(requests.size(), 2);
    for (const auto& request : requests) {
        ASSERT_TRUE(request.files.contains("image")) << request.method.toStdString();
        EXPECT_EQ(request.files.value("image").fileName, "sara.png");
        EXPECT_EQ(request.files.value("image").contentType, "application/octet-stream");
        EXPECT_EQ(request.files.value("image").content, "PNGBYTES");
        // The text fields come first and are unchanged by the picture.
        EXPECT_EQ(request.fieldNames(), kSentNames);
    }
}

// Covers an empty path, a server path, web addresses, a missing file in the app's own directory
// and an existing file outside it. None of them may fail the create or add a file.
TEST(RemoteEmployeeServiceTest, APictureThatIsNotAnOwnFileIsLeftOutWithoutFailing)
{
    FakeVendorScope fake;
    QTemporaryDir elsewhere;
    const QString outside = writeFile(elsewhere.filePath("face.png"), "NOT OURS");
    // The outside file must exist, or its case would only repeat the missing-file one.
    ASSERT_FALSE(outside.isEmpty());
    fake.service().script("POST", "/api/v1/employees", 200, R"({"id": 3})");
    const QStringList paths = {
        "",
        "/uploads/employees/3.png",
        "http://cdn.example.com/3.png",
        "https://cdn.example.com/3.png",
        QDir(AppPaths::appDataDir()).filePath("employees/missing.png"),
        outside,
    };
    for (const QString& path : paths) {
        // Clears the earlier requests so that the count of one, and the last request, belong to
        // the current path.
        fake.service().clearRequests();
        const QJsonObject reply = await(RemoteEmployeeService::createEmployee(sampleFields(true), path, kToken));
        EXPECT_EQ(reply.value("id").toInteger(), 3) << path.toStdString();
        ASSERT_EQ(fake.service().requests().size(), 1) << path.toStdString();
        EXPECT_TRUE(fake.service().lastRequest().files.isEmpty()) << path.toStdString();
        EXPECT_EQ(fake.service().lastRequest().fieldNames(), kSentNames) << path.toStdString();
    }
}

// Looks at the error object itself, because it offers the failure in two forms that differ.
TEST(RemoteEmployeeServiceTest, DeleteRefusedWithAJsonBodyFailsWithThatBody)
{
    FakeVendorScope fake;
    const QByteArray body = R"({"message":"Employee not found"})";
    fake.service().script("DELETE", "/api/v1/employees/77", 404, body);
    try {
        await(RemoteEmployeeService::deleteEmployee(77, kToken));
        // Reached only if the delete returned normally. An error of another type would not be
        // caught below and would fail the test as well.
        FAIL() << "no failure";
    } catch (const PosError& error) {
        // message() is the bare reply body, and text() is the same with "Exception: " in front.
        // Code that shows or compares errors has to pick the right one.
        EXPECT_EQ(error.message(), QString::fromUtf8(body));
        EXPECT_EQ(error.text(), "Exception: " + QString::fromUtf8(body));
    }

    // The counterpart to the refusal: with 200 the delete answers true, so this call reports
    // failure by an error and not by false.
    fake.service().script("DELETE", "/api/v1/employees/78", 200, "{}");
    EXPECT_TRUE(await(RemoteEmployeeService::deleteEmployee(78, kToken)));
}

} // namespace
