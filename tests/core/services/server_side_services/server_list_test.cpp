/*
 * Checks how customers and suppliers from the server's replies become records. Most tests hand one
 * JSON value to each reader and compare the shared PartyRecord members; the last two fetch whole
 * lists through a fake service. An element that does not convert raises rows::ReadError, a reply
 * that is not an array raises JsonDecodeError, and neither yields a partial list. Texts may be
 * missing, but createdOn has to be there and readable.
 */
#include "core/services/server_side_services/server_list.h"

#include "core/models/row_readers.h"
#include "core/services/server_side_services/remote_customer_service.h"
#include "core/services/server_side_services/remote_supplier_service.h"
#include "support/await.h"
#include "support/fake_vendor_service.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Wraps the text in an array because a QJsonDocument holds an object or an array at its top; ["A"]
// becomes [["A"]] and the inner array comes back.
QJsonValue element(const QByteArray& json)
{
    return QJsonDocument::fromJson("[" + json + "]").array().first();
}

// Customers and suppliers of the server's lists are read alike: each case runs for both.
std::vector<std::pair<const char*, std::function<PartyRecord(const QJsonValue&)>>> readers()
{
    return {
        {"customer",
         [](const QJsonValue& value) -> PartyRecord { return RemoteCustomerService::customerFromServer(value); }},
        {"supplier",
         [](const QJsonValue& value) -> PartyRecord { return RemoteSupplierService::supplierFromServer(value); }},
    };
}

TEST(ServerListTest, PartyWithEveryMember)
{
    // The server's id becomes serverId, so 31 is expected there and the local id stays empty. The
    // reply's own serverId 555 and isSynced 0 are ignored: a record read from the server counts as
    // synced.
    const QJsonValue full = element(R"({"id":31,"firstName":"Ali","lastName":"Khan","email":"ali@x.test",
        "phone":"0300","address":"12 Mall Road","city":"Lahore","state":"Punjab","country":"Pakistan",
        "postalCode":"54000","status":1,"image":"/uploads/ali.png","createdOn":"2026-03-04T05:06:07.089Z",
        "serverId":555,"isSynced":0,"unknown":true})");
    for (const auto& [name, read] : readers()) {
        SCOPED_TRACE(name);
        const PartyRecord record = read(full);
        EXPECT_EQ(record.id, std::nullopt);
        EXPECT_EQ(record.serverId, 31);
        EXPECT_EQ(record.firstName, "Ali");
        EXPECT_EQ(record.lastName, "Khan");
        EXPECT_EQ(record.email, "ali@x.test");
        EXPECT_EQ(record.phone, "0300");
        EXPECT_EQ(record.address, "12 Mall Road");
        EXPECT_EQ(record.city, "Lahore");
        EXPECT_EQ(record.state, "Punjab");
        EXPECT_EQ(record.country, "Pakistan");
        EXPECT_EQ(record.postalCode, "54000");
        EXPECT_TRUE(record.status);
        EXPECT_EQ(record.imagePath, "/uploads/ali.png");
        EXPECT_EQ(record.createdOn, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC));
        EXPECT_EQ(record.isSynced, 1);
    }
}

TEST(ServerListTest, PartyWithMissingAndNullMembers)
{
    // createdOn is given because no party converts without it; id, status and image are missing
    // altogether.
    const QJsonValue sparse =
        element(R"({"firstName":"Sara","lastName":null,"email":null,"createdOn":"2026-01-02","phone":null})");
    for (const auto& [name, read] : readers()) {
        SCOPED_TRACE(name);
        const PartyRecord record = read(sparse);
        EXPECT_EQ(record.serverId, std::nullopt);
        EXPECT_EQ(record.firstName, "Sara");
        // Missing or null texts read as the empty text (never a null QString).
        for (const QString& text : {record.lastName, record.phone, record.address, record.city, record.state,
                                    record.country, record.postalCode}) {
            EXPECT_TRUE(text.isEmpty());
            EXPECT_FALSE(text.isNull());
        }
        // A null e-mail stays none; a missing picture is the empty text.
        EXPECT_EQ(record.email, std::nullopt);
        // Stops the test before an empty optional is dereferenced.
        ASSERT_TRUE(record.imagePath.has_value());
        EXPECT_TRUE(record.imagePath->isEmpty());
        EXPECT_FALSE(record.status);
    }
}

// Only the number 1 and the text "1" mean active, and 1.0 is the same number in JSON. The other
// values listed, even true and 2, read as inactive and not as an error.
TEST(ServerListTest, PartyStatus)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"1", true},       {R"("1")", true},    {"1.0", true},   {"true", false}, {"0", false},
        {R"("0")", false}, {R"("yes")", false}, {"null", false}, {"2", false},
    };
    for (const auto& [status, active] : cases) {
        for (const auto& [name, read] : readers()) {
            SCOPED_TRACE(std::string(name) + " status " + status);
            // status is pasted in as raw JSON, so the quotes in a case decide whether it is a text
            // or a number.
            EXPECT_EQ(read(element(R"({"createdOn":"2026-01-02","status":)" + QByteArray(status) + "}")).status,
                      active);
        }
    }
}

TEST(ServerListTest, PartyThatDoesNotConvert)
{
    // Each case has one defect, so createdOn is valid wherever another member is wrong. Types are
    // not converted: the phone 3001234567 is not turned into a text, nor the id "1" into a number.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"missing createdOn", R"({"id":1,"firstName":"A"})"},
        {"unreadable createdOn", R"({"id":1,"createdOn":"last week"})"},
        {"number where a text is expected", R"({"id":1,"phone":3001234567,"createdOn":"2026-01-02"})"},
        {"number as e-mail", R"({"id":1,"email":5,"createdOn":"2026-01-02"})"},
        {"number as picture", R"({"id":1,"image":5,"createdOn":"2026-01-02"})"},
        {"id as text", R"({"id":"1","createdOn":"2026-01-02"})"},
        {"not an object", R"(["A"])"},
    };
    for (const auto& [caseName, json] : cases) {
        for (const auto& [name, read] : readers()) {
            SCOPED_TRACE(std::string(name) + ": " + caseName);
            EXPECT_THROW(read(element(json)), rows::ReadError);
        }
    }
}

TEST(ServerListTest, OneBadElementFailsTheWholePartyList)
{
    const QByteArray reply = R"([{"id":1,"firstName":"Good","createdOn":"2026-01-02"},{"id":2,"firstName":"No date"}])";
    FakeVendorScope fake;
    fake.service().script("GET", "/api/v1/customers", 200, reply);
    fake.service().script("GET", "/api/v1/suppliers", 200, reply);
    EXPECT_THROW(await(RemoteCustomerService::getCustomers("t")), rows::ReadError);
    EXPECT_THROW(await(RemoteSupplierService::getSuppliers("t")), rows::ReadError);

    // Scripting the same path again replaces the earlier answer. An empty array is a valid list,
    // but an object around the array is not unwrapped.
    fake.service().script("GET", "/api/v1/customers", 200, "[]");
    fake.service().script("GET", "/api/v1/suppliers", 200, R"({"suppliers":[]})");
    EXPECT_TRUE(await(RemoteCustomerService::getCustomers("t")).isEmpty());
    EXPECT_THROW(await(RemoteSupplierService::getSuppliers("t")), JsonDecodeError);
}

TEST(ServerListTest, ListKeepsTheReplysOrder)
{
    FakeVendorScope fake;
    // The order 3, 1, 2 is neither rising nor falling by id, name or date, so sorting by one of
    // them would show.
    fake.service().script("GET", "/api/v1/suppliers", 200,
                          R"([{"id":3,"firstName":"C","createdOn":"2026-01-03"},
                              {"id":1,"firstName":"A","createdOn":"2026-01-01"},
                              {"id":2,"firstName":"B","createdOn":"2026-01-02"}])");
    const QList<Supplier> suppliers = await(RemoteSupplierService::getSuppliers("t"));
    ASSERT_EQ(suppliers.size(), 3);
    EXPECT_EQ(suppliers[0].firstName, "C");
    EXPECT_EQ(suppliers[1].firstName, "A");
    EXPECT_EQ(suppliers[2].firstName, "B");
}

} // namespace
