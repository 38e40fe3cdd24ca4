/*
 * Tests the remote category calls and the conversion of server rows into Category values. A table
 * of operations pairs each call with its request, scripted reply, expected result and failure
 * message, and the shared helpers run that table through success, refusal, non-JSON and time-out
 * checks. Separate tests cover what the table cannot show: how the status is read, how dates and
 * missing ids convert, and that one bad row fails the whole list. Results are turned into text so
 * that calls with different return types fit in one table.
 */
#include "core/services/server_side_services/remote_category_service.h"

#include "core/models/date_text.h"
#include "core/models/row_readers.h"
#include "support/remote_service_cases.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using namespace remote_cases;

// Flattens categories to one line of text so that a whole list can be compared with a literal. The
// fields are id, serverId, name, status, createdOn and isSynced, with "-" for an unset id. A
// fetched row with server id 3 gives "-|3|Drinks|true|2026-03-01T10:00:00.000|1". The strings fill
// %1 to %5 in one call, and isSynced, which is not a string, fills %6 in a second.
QString describe(const QList<Category>& categories)
{
    QStringList parts;
    for (const Category& category : categories)
        parts << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(category.id ? QString::number(*category.id) : QStringLiteral("-"),
                          category.serverId ? QString::number(*category.serverId) : QStringLiteral("-"), category.name,
                          boolText(category.status), dates::toIso(category.createdOn))
                     .arg(category.isSynced);
    return parts.join(QLatin1Char(';'));
}

// Compares the parsed body with a map, so the order of members does not matter, but a missing or
// an additional member does.
void expectJsonRequest(const Request& request, const QVariantMap& body)
{
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.json(), body);
}

// The flag after the failure message is true for the two calls whose result is built from the
// reply body, and false for update and delete, which answer a bool. The table is built afresh for
// each test, and its lambdas make no call until a helper runs them.
std::vector<Operation> operations()
{
    return {
        {"getCategories", "GET", "/api/v1/categories",
         R"([{"id":3,"name":"Drinks","status":1,"createdOn":"2026-03-01T10:00:00.000"}])",
         [] { return describe(await(RemoteCategoryService::getCategories(kToken))); },
         "-|3|Drinks|true|2026-03-01T10:00:00.000|1", "Failed to fetch categories", true, expectJsonHeaderOnly},
        {"createCategory", "POST", "/api/v1/categories", R"({"id":17,"name":"Drinks"})",
         [] { return jsonText(await(RemoteCategoryService::createCategory("Drinks", "1", kToken))); },
         R"({"id":17,"name":"Drinks"})", "Failed to create category", true,
         [](const Request& request) {
             // The status is sent as the text "1", just as the caller passed it, and not as a
             // number or a boolean.
             expectJsonRequest(request, {{"name", "Drinks"}, {"status", "1"}});
         }},
        {"updateCategory", "PUT", "/api/v1/categories/17", R"({"ok":true})",
         [] { return boolText(await(RemoteCategoryService::updateCategory(17, "Snacks", "0", kToken))); }, "true",
         "Failed to update category", false,
         [](const Request& request) {
             expectJsonRequest(request, {{"name", "Snacks"}, {"status", "0"}});
         }},
        {"deleteCategory", "DELETE", "/api/v1/categories/17", "{}",
         [] { return boolText(await(RemoteCategoryService::deleteCategory(17, kToken))); }, "true",
         "Failed to delete category", false, expectJsonHeaderOnly},
    };
}

TEST(RemoteCategoryServiceTest, SendsEachRequestAndReturnsItsResult)
{
    for (const Operation& operation : operations())
        expectSuccess(operation);
}

TEST(RemoteCategoryServiceTest, AnyOtherStatusFailsWithTheOperationsMessage)
{
    for (const Operation& operation : operations())
        expectRefusals(operation);
}

TEST(RemoteCategoryServiceTest, BodyThatIsNotJson)
{
    for (const Operation& operation : operations())
        expectNonJsonSuccess(operation);
}

TEST(RemoteCategoryServiceTest, TimeOutPassesUnchanged)
{
    for (const Operation& operation : operations())
        expectTimeout(operation);
}

// Active means exactly one, written as a number or as text. The JSON value true is not accepted,
// although it looks like the natural way to say active.
TEST(RemoteCategoryServiceTest, ListStatusIsActiveOnlyForOneAsNumberOrText)
{
    struct Case
    {
        const char* status;
        bool active;
    };
    // The entries are raw JSON fragments, so the quotes matter: 1 and "1" are different types that
    // both count as active. 1.0 also counts, since it is the same JSON number as 1.
    const std::vector<Case> cases = {
        {R"(1)", true},    {R"("1")", true},       {R"(1.0)", true},   {R"(true)", false}, {R"(0)", false},
        {R"("0")", false}, {R"("active")", false}, {R"(null)", false}, {R"(2)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The fragment is pasted in unquoted to keep its JSON type. For "1" the text ends in
        // "status":"1"}, and for null it ends in "status":null}.
        const QByteArray element =
            QByteArray(R"({"id":1,"name":"Tea","createdOn":"2026-01-02T03:04:05","status":)") + c.status + "}";
        EXPECT_EQ(RemoteCategoryService::categoryFromServer(QJsonDocument::fromJson(element).object()).status,
                  c.active);
    }
    // A missing status is not active either.
    EXPECT_FALSE(RemoteCategoryService::categoryFromServer(
                     QJsonObject{{"id", 1}, {"name", "Tea"}, {"createdOn", "2026-01-02T03:04:05"}})
                     .status);
}

// Three rows with different gaps are sent in one reply, so that order, optional ids, status and
// date forms are checked together.
TEST(RemoteCategoryServiceTest, ListKeepsTheReplysOrderAndMarksEveryCategorySynchronised)
{
    FakeVendorScope fake;
    fake.service().script("GET", "/api/v1/categories", 200,
                          R"([{"id":5,"name":"Tea","status":"1","createdOn":"2026-01-02T03:04:05Z"},
                              {"id":null,"name":"Coffee","status":true,"createdOn":"2026-02-01T00:00:00.000"},
                              {"name":"Juice","status":0,"createdOn":"2026-02-03"}])");
    const QList<Category> categories = await(RemoteCategoryService::getCategories(kToken));
    ASSERT_EQ(categories.size(), 3);
    EXPECT_EQ(categories[0].serverId, 5);
    EXPECT_EQ(categories[0].name, "Tea");
    EXPECT_TRUE(categories[0].status);
    // The trailing Z makes this a UTC time. The third row below has a date only and is read as
    // midnight in local time.
    EXPECT_EQ(categories[0].createdOn, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // An id of null leaves serverId unset instead of turning it into 0 or failing the row. The
    // same row has the status true, which again reads as inactive.
    EXPECT_EQ(categories[1].serverId, std::nullopt);
    EXPECT_FALSE(categories[1].status);
    EXPECT_EQ(categories[2].name, "Juice");
    EXPECT_EQ(categories[2].createdOn, QDateTime(QDate(2026, 2, 3), QTime(0, 0)));
    for (const Category& category : categories) {
        // The server's id goes to serverId only. The local id stays unset, because a fetched row
        // has no local record yet, while isSynced is 1.
        EXPECT_EQ(category.id, std::nullopt);
        EXPECT_EQ(category.isSynced, 1);
    }

    // An empty array is a valid reply and gives an empty list, not an error.
    fake.service().script("GET", "/api/v1/categories", 200, "[]");
    EXPECT_TRUE(await(RemoteCategoryService::getCategories(kToken)).isEmpty());
}

// Each bad element is placed after a good one, so the test shows that the good row is not returned
// alone: the call throws instead of skipping what it cannot convert.
TEST(RemoteCategoryServiceTest, OneElementThatDoesNotConvertFailsTheWholeList)
{
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"missing name", R"({"id":2,"status":1,"createdOn":"2026-01-02"})"},
        {"name of another type", R"({"id":2,"name":7,"status":1,"createdOn":"2026-01-02"})"},
        {"missing createdOn", R"({"id":2,"name":"Tea","status":1})"},
        {"unreadable createdOn", R"({"id":2,"name":"Tea","status":1,"createdOn":"yesterday"})"},
        {"id as text", R"({"id":"2","name":"Tea","status":1,"createdOn":"2026-01-02"})"},
        {"element not an object", R"("Tea")"},
    };
    for (const auto& [name, element] : cases) {
        SCOPED_TRACE(name);
        FakeVendorScope fake;
        fake.service().script("GET", "/api/v1/categories", 200,
                              R"([{"id":1,"name":"Good","status":1,"createdOn":"2026-01-01"},)" + element + "]");
        EXPECT_THROW(await(RemoteCategoryService::getCategories(kToken)), rows::ReadError);
    }
    // The scope inside the loop has ended by now, so two fakes are never active together. The
    // reply is valid JSON but an object where an array is needed, which is reported as
    // JsonDecodeError and not as the ReadError of a bad row.
    FakeVendorScope fake;
    fake.service().script("GET", "/api/v1/categories", 200, R"({"categories":[]})");
    EXPECT_THROW(await(RemoteCategoryService::getCategories(kToken)), JsonDecodeError);
}

TEST(RemoteCategoryServiceTest, OnlyTheUpdateWritesADiagnosticLine)
{
    // The whole list of lines is compared, so a line added to another of the four calls would also
    // break this check.
    EXPECT_EQ(linesOfSuccesses(operations()), QStringList{"CATEGORY CREATE STATUS: 200"});
}

} // namespace
