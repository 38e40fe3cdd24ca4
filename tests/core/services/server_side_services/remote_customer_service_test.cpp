/*
 * Tests the remote customer calls, which send their fields as a form and may attach a picture. One
 * set of sample fields feeds both create and update, and its expected form lines are kept beside
 * it, so the two must be changed together. The operations table drives the shared success,
 * refusal, non-JSON and time-out checks with no picture. Further tests cover building the fields
 * from a stored Customer and deciding whether a picture path is attached or silently left out.
 */
#include "core/services/server_side_services/remote_customer_service.h"

#include "core/platform/app_paths.h"
#include "support/remote_service_cases.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace remote_cases;

// The status is already text here, as the form sends it. The record test below shows how it is
// derived from a bool.
PartyFields aliFields()
{
    PartyFields fields;
    fields.firstName = "Ali";
    fields.lastName = "Khan";
    fields.email = "ali@example.test";
    fields.phone = "0300 1234567";
    fields.address = "12 Mall Road";
    fields.city = "Lahore";
    fields.state = "Punjab";
    fields.country = "Pakistan";
    fields.postalCode = "54000";
    fields.status = "1";
    return fields;
}

// Lists the form lines that aliFields() must produce, in sending order. A field that is added,
// renamed or moved there has to change here as well.
const QStringList kAliFields = {
    "firstName=Ali", "lastName=Khan", "email=ali@example.test", "phone=0300 1234567", "address=12 Mall Road",
    "city=Lahore",   "state=Punjab",  "country=Pakistan",       "postalCode=54000",   "status=1",
};

std::vector<Operation> operations()
{
    const auto form = [](const Request& request) { expectForm(request, kAliFields); };
    return {
        {"getCustomers", "GET", "/api/v1/customers",
         R"([{"id":8,"firstName":"Ali","lastName":"Khan","email":null,"status":"1","image":"/uploads/a.png",
              "createdOn":"2026-03-01T10:00:00.000"}])",
         [] { return partyLines(await(RemoteCustomerService::getCustomers(kToken))); },
         "8|Ali Khan|<none>|true|/uploads/a.png|2026-03-01T10:00:00.000", "Failed to fetch customers", true,
         expectBodyless},
        {"createCustomer", "POST", "/api/v1/customers", R"({"id":8})",
         [] { return jsonText(await(RemoteCustomerService::createCustomer(aliFields(), QString(), kToken))); },
         R"({"id":8})", "Failed to create customer", true, form},
        {"updateCustomer", "PUT", "/api/v1/customers/8", R"({"id":8,"firstName":"Ali"})",
         [] { return jsonText(await(RemoteCustomerService::updateCustomer(8, aliFields(), QString(), kToken))); },
         R"({"firstName":"Ali","id":8})", "Failed to update customer", true, form},
        {"deleteCustomer", "DELETE", "/api/v1/customers/8", "{}",
         [] { return boolText(await(RemoteCustomerService::deleteCustomer(8, kToken))); }, "true",
         "Failed to delete customer", false, expectBodyless},
    };
}

TEST(RemoteCustomerServiceTest, SendsEachRequestAndReturnsItsResult)
{
    for (const Operation& operation : operations())
        expectSuccess(operation);
}

TEST(RemoteCustomerServiceTest, AnyOtherStatusFailsWithTheOperationsMessage)
{
    for (const Operation& operation : operations())
        expectRefusals(operation);
}

// The helper gets the same table as the other checks. The flag in each entry separates the calls
// that must read the reply body from the delete, which answers by a bool.
TEST(RemoteCustomerServiceTest, BodyThatIsNotJson)
{
    for (const Operation& operation : operations())
        expectNonJsonSuccess(operation);
}

TEST(RemoteCustomerServiceTest, TimeOutPassesUnchanged)
{
    for (const Operation& operation : operations())
        expectTimeout(operation);
}

// Turns a stored record into form fields without any request being made.
TEST(RemoteCustomerServiceTest, FieldsFromARecord)
{
    Customer customer;
    customer.firstName = "Sara";
    customer.lastName = "";
    // An unset optional must still be sent, as an empty value. The fields not assigned here
    // (address to postalCode) are expected to come out the same way, so the form has all ten lines
    // however sparse the record is.
    customer.email = std::nullopt;
    customer.phone = "555";
    customer.status = false;
    const QList<MultipartField> form = PartyFields::of(customer).form();
    QStringList lines;
    for (const MultipartField& field : form)
        lines << field.name + '=' + field.value;
    // The status false becomes "0". The comparison includes the order of the fields as well as
    // their values.
    EXPECT_EQ(lines, QStringList({"firstName=Sara", "lastName=", "email=", "phone=555",
                                  "address=", "city=", "state=", "country=", "postalCode=", "status=0"}));
    customer.email = "sara@example.test";
    customer.status = true;
    // The form above was built before these changes, so the fields are derived again from the
    // record to see the new email and "1" for an active customer.
    EXPECT_EQ(PartyFields::of(customer).email, "sara@example.test");
    EXPECT_EQ(PartyFields::of(customer).status, "1");
}

// The picture is sent as application/octet-stream despite its .png name, with the bare file name
// instead of the path "customers/face.png".
TEST(RemoteCustomerServiceTest, PictureGoesUntypedWhenItIsAnOwnFile)
{
    const QString own = writeOwnFile("customers/face.png", "FACE");
    // Both routes are scripted on each pass but only one is called, so the last recorded request
    // belongs to the call under test.
    for (const bool create : {true, false}) {
        SCOPED_TRACE(create ? "create" : "update");
        FakeVendorScope fake;
        fake.service().script("POST", "/api/v1/customers", 200, R"({"id":1})");
        fake.service().script("PUT", "/api/v1/customers/1", 200, R"({"id":1})");
        if (create)
            await(RemoteCustomerService::createCustomer(aliFields(), own, kToken));
        else
            await(RemoteCustomerService::updateCustomer(1, aliFields(), own, kToken));
        const auto request = fake.service().lastRequest();
        // Attaching a file must not disturb the text fields, so they are compared with the same
        // list as without a picture.
        EXPECT_EQ(fieldLines(request), kAliFields);
        // Asserted rather than expected, because the lines below read the entry and would say
        // little if it were absent.
        ASSERT_TRUE(request.files.contains("image"));
        EXPECT_EQ(request.files.value("image").contentType, "application/octet-stream");
        EXPECT_EQ(request.files.value("image").fileName, "face.png");
        EXPECT_EQ(request.files.value("image").content, "FACE");
    }
}

// A path that cannot be attached must not stop the customer from being saved: the request goes out
// without a file and the call still succeeds.
TEST(RemoteCustomerServiceTest, PictureThatIsNotAnOwnFileIsLeftOutAndNeverFails)
{
    // The directory is deleted when this object is destroyed, so it has to live until the loop is
    // over.
    QTemporaryDir elsewhere;
    const QString outside = writeFile(elsewhere.filePath("face.png"), "");
    // Confirms that the file outside was really written. Without it, the last path would merely
    // repeat the missing-file case instead of showing that an existing file elsewhere is left out
    // too.
    ASSERT_FALSE(outside.isEmpty());
    for (const QString& path : {QString(), QString("/uploads/customers/face.png"), QString("http://x.test/face.png"),
                                QDir(AppPaths::appDataDir()).filePath("customers/gone.png"), outside}) {
        SCOPED_TRACE(path.toStdString());
        FakeVendorScope fake;
        fake.service().script("POST", "/api/v1/customers", 200, R"({"id":2})");
        fake.service().script("PUT", "/api/v1/customers/2", 200, R"({})");
        // Reading id 2 from the reply shows that the create completed normally and did not just
        // skip the picture.
        EXPECT_EQ(await(RemoteCustomerService::createCustomer(aliFields(), path, kToken)).value("id").toInt(), 2);
        EXPECT_TRUE(fake.service().lastRequest().files.isEmpty());
        await(RemoteCustomerService::updateCustomer(2, aliFields(), path, kToken));
        EXPECT_TRUE(fake.service().lastRequest().files.isEmpty());
    }
}

TEST(RemoteCustomerServiceTest, DiagnosticLines)
{
    // Lines come in the order of the operations table. The list and the delete write none.
    EXPECT_EQ(linesOfSuccesses(operations()),
              QStringList({"CUSTOMER CREATE STATUS: 200", "CUSTOMER UPDATE STATUS: 200"}));
}

} // namespace
