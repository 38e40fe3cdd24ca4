/*
 * Checks listing, creating, updating and deleting suppliers through a table of operations and a
 * few single tests. Each table row holds the request to expect, a scripted reply, the call, its
 * result as text and its failure message, and shared helpers run the rows through success,
 * refusal, non-JSON and time-out. The single tests vary one stored supplier to cover field values,
 * a missing id, the picture file and the log lines. Create and update send a multipart form,
 * whereas listing and deleting send no body.
 */
#include "core/services/server_side_services/remote_supplier_service.h"

#include "core/platform/app_paths.h"
#include "support/log_capture.h"
#include "support/remote_service_cases.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace remote_cases;

// A stored supplier: local id 23, server id 99, no picture.
Supplier leafCo()
{
    Supplier supplier;
    // The two ids differ on purpose, so the request path reveals which one was used: with equal
    // values a mix-up in the update path would go unnoticed.
    supplier.id = 23;
    supplier.serverId = 99;
    supplier.firstName = "Leaf";
    supplier.lastName = "Co";
    supplier.email = "orders@leaf.test";
    supplier.phone = "021 555";
    supplier.address = "Port Road 1";
    supplier.city = "Karachi";
    supplier.state = "Sindh";
    supplier.country = "Pakistan";
    supplier.postalCode = "74000";
    supplier.status = true;
    // This is a present but empty path, which is not the same as an unset optional. Both have to
    // lead to a form without a picture.
    supplier.imagePath = QString();
    supplier.createdOn = QDateTime(QDate(2026, 1, 1), QTime(9, 0));
    return supplier;
}

// The ten texts of the form as name=value. The true status appears as 1. The ids, the creation
// time and the picture path of the record are not sent as fields.
const QStringList kLeafFields = {
    "firstName=Leaf", "lastName=Co", "email=orders@leaf.test", "phone=021 555",    "address=Port Road 1",
    "city=Karachi",   "state=Sindh", "country=Pakistan",       "postalCode=74000", "status=1",
};

// Builds the table anew for each test. Results are turned into text so that calls returning a
// list, an object or a bool fit one row type. The flag after the failure message is true for the
// two calls whose result is built from the reply body and false for the two that answer with a
// bool.
std::vector<Operation> operations()
{
    // Create and update share this check, as both must send the complete set of fields.
    const auto form = [](const Request& request) { expectForm(request, kLeafFields); };
    return {
        {"getSuppliers", "GET", "/api/v1/suppliers",
         R"([{"id":99,"firstName":"Leaf","lastName":"Co","email":"orders@leaf.test","status":1,
              "createdOn":"2026-01-01T09:00:00.000"}])",
         [] { return partyLines(await(RemoteSupplierService::getSuppliers(kToken))); },
         "99|Leaf Co|orders@leaf.test|true||2026-01-01T09:00:00.000", "Failed to fetch suppliers", true,
         expectBodyless},
        {"createSupplier", "POST", "/api/v1/suppliers", R"({"id":99})",
         [] { return jsonText(await(RemoteSupplierService::createSupplier(leafCo(), kToken))); }, R"({"id":99})",
         "Failed to create supplier", true, form},
        // Addressed by the record's id, whatever its server id holds.
        {"updateSupplier", "PUT", "/api/v1/suppliers/23", R"({"id":23})",
         [] { return boolText(await(RemoteSupplierService::updateSupplier(leafCo(), kToken))); }, "true",
         "Failed to update supplier", false, form},
        {"deleteSupplier", "DELETE", "/api/v1/suppliers/99", "{}",
         [] { return boolText(await(RemoteSupplierService::deleteSupplier(99, kToken))); }, "true",
         "Failed to delete supplier", false, expectBodyless},
    };
}

TEST(RemoteSupplierServiceTest, SendsEachRequestAndReturnsItsResult)
{
    for (const Operation& operation : operations())
        expectSuccess(operation);
}

TEST(RemoteSupplierServiceTest, AnyOtherStatusFailsWithTheOperationsMessage)
{
    for (const Operation& operation : operations())
        expectRefusals(operation);
}

TEST(RemoteSupplierServiceTest, BodyThatIsNotJson)
{
    for (const Operation& operation : operations())
        expectNonJsonSuccess(operation);
}

TEST(RemoteSupplierServiceTest, TimeOutPassesUnchanged)
{
    for (const Operation& operation : operations())
        expectTimeout(operation);
}

TEST(RemoteSupplierServiceTest, FieldsComeFromTheRecord)
{
    Supplier supplier = leafCo();
    // The counterpart of the table rows: false must arrive as 0, not as an empty text or a missing
    // field.
    supplier.status = false;
    supplier.lastName = "";
    supplier.email = std::nullopt; // sent as the empty text, not refused
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/suppliers", 200, R"({"id":5})");
    EXPECT_EQ(await(RemoteSupplierService::createSupplier(supplier, kToken)).value("id").toInt(), 5);
    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.field("status"), "0");
    EXPECT_EQ(request.field("lastName"), "");
    EXPECT_EQ(request.field("email"), "");
    // Still ten names: an empty or unset value empties its field but does not remove it from the
    // form.
    EXPECT_EQ(request.fieldNames().size(), 10);
}

// The path of an update is made from the local id. Without one the call fails before any request,
// and the server id 99, which is still set, is not used in its place.
TEST(RemoteSupplierServiceTest, UpdateWithoutAnIdSendsNothing)
{
    Supplier supplier = leafCo();
    supplier.id.reset();
    FakeVendorScope fake;
    try {
        await(RemoteSupplierService::updateSupplier(supplier, kToken));
        // Reached only if the update returned normally. FAIL records the failure and leaves the
        // test.
        FAIL() << "no failure";
    } catch (const PosError& error) {
        // The message equals that of an update the server refused, so a caller cannot tell the two
        // apart by the text.
        EXPECT_EQ(error.message(), "Failed to update supplier");
    }
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST(RemoteSupplierServiceTest, OwnPictureGoesUntyped)
{
    Supplier supplier = leafCo();
    supplier.imagePath = writeOwnFile("suppliers/logo.jpg", "LOGO");
    for (const bool create : {true, false}) {
        SCOPED_TRACE(create ? "create" : "update");
        // A new scope per round makes sure that lastRequest belongs to this round and not to the
        // create before it.
        FakeVendorScope fake;
        fake.service().script("POST", "/api/v1/suppliers", 200, R"({"id":1})");
        fake.service().script("PUT", "/api/v1/suppliers/23", 200, R"({})");
        if (create)
            await(RemoteSupplierService::createSupplier(supplier, kToken));
        else
            await(RemoteSupplierService::updateSupplier(supplier, kToken));
        const auto request = fake.service().lastRequest();
        // Adding the picture must leave the text fields as they are without one.
        EXPECT_EQ(fieldLines(request), kLeafFields);
        ASSERT_TRUE(request.files.contains("image"));
        EXPECT_EQ(request.files.value("image").contentType, "application/octet-stream");
        EXPECT_EQ(request.files.value("image").fileName, "logo.jpg");
        EXPECT_EQ(request.files.value("image").content, "LOGO");
    }
}

TEST(RemoteSupplierServiceTest, PicturePathThatIsEmptyOrNotAnOwnFileSendsNoPartAndDoesNotFail)
{
    // Must stay in scope for the whole test, as its destructor deletes the outside file. That file
    // has to exist, so that only its location keeps it out.
    QTemporaryDir elsewhere;
    const QString outside = writeFile(elsewhere.filePath("logo.png"), "");
    ASSERT_FALSE(outside.isEmpty());
    // Covers no path, an empty path, a server path, a web address, a missing file inside the data
    // directory and an existing file outside it.
    const std::vector<std::optional<QString>> paths = {
        std::nullopt,
        QString(),
        QString("/uploads/suppliers/logo.png"),
        QString("https://cdn.example/logo.png"),
        QDir(AppPaths::appDataDir()).filePath("suppliers/gone.png"),
        outside,
    };
    for (const auto& path : paths) {
        // value_or needs a visible text for the unset path, as the trace would otherwise look the
        // same as for the empty one.
        SCOPED_TRACE(path.value_or("<none>").toStdString());
        Supplier supplier = leafCo();
        supplier.imagePath = path;
        FakeVendorScope fake;
        fake.service().script("POST", "/api/v1/suppliers", 200, R"({"id":7})");
        fake.service().script("PUT", "/api/v1/suppliers/23", 200, R"({})");
        EXPECT_EQ(await(RemoteSupplierService::createSupplier(supplier, kToken)).value("id").toInt(), 7);
        EXPECT_TRUE(fake.service().lastRequest().files.isEmpty());
        EXPECT_TRUE(await(RemoteSupplierService::updateSupplier(supplier, kToken)));
        EXPECT_TRUE(fake.service().lastRequest().files.isEmpty());
        // One create and one update make two requests, so a left-out picture causes neither a
        // repeat nor a separate upload.
        EXPECT_EQ(fake.service().requests().size(), 2);
    }
}

// The order of the lines counts. Listing contributes none, and delete writes its status but no
// body, which gives five lines for the four operations.
TEST(RemoteSupplierServiceTest, DiagnosticLinesNameTheStatusThenTheBody)
{
    EXPECT_EQ(
        linesOfSuccesses(operations()),
        QStringList({"SUPPLIER CREATE STATUS: 200", R"(SUPPLIER CREATE BODY: {"id":99})", "SUPPLIER UPDATE STATUS: 200",
                     R"(SUPPLIER UPDATE BODY: {"id":23})", "SUPPLIER DELETE STATUS: 200"}));

    // A refusal writes both lines before it fails.
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/suppliers", 422, R"({"message":"Email taken"})");
    // Started after the successful operations, so it holds only the lines of the refused create.
    LogCapture refused;
    EXPECT_THROW(await(RemoteSupplierService::createSupplier(leafCo(), kToken)), PosError);
    EXPECT_EQ(refused.lines(),
              QStringList({"SUPPLIER CREATE STATUS: 422", R"(SUPPLIER CREATE BODY: {"message":"Email taken"})"}));
}

} // namespace
