/*
 * Checks the call that posts a sub-user's permissions, both through the shared outcome checks and
 * by reading the JSON body that was sent. The operation table holds the same call twice, because
 * 200 and 201 both count as success here. The last two tests cover the two argument forms: a list
 * of permission models, which is converted to entries, and a ready JSON array, which goes out
 * unchanged.
 */
#include "core/services/server_side_services/remote_permission_service.h"

#include "support/remote_service_cases.h"

#include <gtest/gtest.h>

namespace {

using namespace remote_cases;

// Builds a model with fixed ids. The body tests show that only the module and the four flags reach
// an entry, and that the user id sent is the separate argument, 55, not the `subUserId` of 2 set
// here.
UserPermission row(const QString& module, bool view, bool add, bool edit, bool remove)
{
    UserPermission permission;
    permission.id = 3;
    permission.serverId = 44;
    permission.ownerId = 1;
    permission.subUserId = 2;
    permission.module = module;
    permission.canView = view;
    permission.canAdd = add;
    permission.canEdit = edit;
    permission.canDelete = remove;
    permission.isSynced = 0;
    return permission;
}

// The add and delete flags differ within each row and are reversed between the rows, so a mix-up
// of the two would show in the sent entries.
QList<UserPermission> rows()
{
    return {row("products", true, true, false, false), row("reports", true, false, false, true)};
}

// The status is a parameter so that one description serves both successes. The expected text is
// empty because the table does not compare the reply; a later test reads it.
Operation createPermissions(int successStatus)
{
    return {"createPermissions with " + std::to_string(successStatus),
            "POST",
            "/api/v1/permissions",
            R"({"success": true})",
            [] { return noResult(RemotePermissionService::createPermissions(rows(), 55, kToken)); },
            "",
            "Failed to create permissions",
            true,
            expectJsonBody,
            successStatus,
            kNoStatusLine};
}

std::vector<Operation> operations()
{
    // The 200 variant comes first, and the refusal and time-out tests pick it with front().
    return {createPermissions(200), createPermissions(201)};
}

TEST(RemotePermissionServiceTest, SendsItsRequestAndWritesNoLine)
{
    for (const auto& operation : operations())
        expectSuccess(operation);
}

TEST(RemotePermissionServiceTest, RefusalsFailWithTheOperationsMessage)
{
    // `auto` makes a copy, which is needed: operations() returns a temporary, and a reference to
    // its first element would dangle.
    const auto operation = operations().front();
    expectRefusal(operation, 403, R"({"message":"Only owners"})");
    // 204 is a refusal although it lies in the 2xx range; the accepted statuses are 200 and 201.
    expectRefusal(operation, 204, "");
    expectRefusal(operation, 500, "<html>upstream down</html>");
}

TEST(RemotePermissionServiceTest, ASuccessThatIsNotJsonFailsWithTheDecoderError)
{
    for (const auto& operation : operations())
        expectNonJsonSuccess(operation);
}

TEST(RemotePermissionServiceTest, NoReplyInTimeIsATimeOut)
{
    expectTimeout(operations().front());
}

TEST(RemotePermissionServiceTest, SendsTheSubUsersIdAndOneEntryPerModuleWithBooleans)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/permissions", 201, R"({"success": true, "count": 2})");
    const QJsonObject reply = await(RemotePermissionService::createPermissions(rows(), 55, kToken));
    // The server's reply object is returned to the caller, so a field such as `count` can be read
    // from it.
    EXPECT_EQ(reply.value("count").toInt(), 2);

    const QJsonObject body = sentBody(fake.service().lastRequest());
    EXPECT_EQ(body.keys(), QStringList({"permissions", "userId"}));
    // Qt reports JSON numbers as doubles, so this rules out an id sent as the text "55".
    EXPECT_TRUE(body.value("userId").isDouble());
    EXPECT_EQ(body.value("userId").toInteger(), 55);
    const QJsonArray entries = body.value("permissions").toArray();
    ASSERT_EQ(entries.size(), 2);
    // Comparing whole objects also rules out extra keys, such as the model's own ids or its sync
    // flag.
    EXPECT_EQ(
        entries.at(0).toObject(),
        (QJsonObject{
            {"module", "products"}, {"canView", true}, {"canAdd", true}, {"canEdit", false}, {"canDelete", false}}));
    EXPECT_EQ(
        entries.at(1).toObject(),
        (QJsonObject{
            {"module", "reports"}, {"canView", true}, {"canAdd", false}, {"canEdit", false}, {"canDelete", true}}));
    // The flags are JSON booleans, not 1 and 0.
    EXPECT_TRUE(entries.at(0).toObject().value("canEdit").isBool());
}

TEST(RemotePermissionServiceTest, AGivenListIsSentAsItIs)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/permissions", 200, "{}");
    const QJsonArray given{QJsonObject{
        {"module", "customers"}, {"canView", true}, {"canAdd", false}, {"canEdit", true}, {"canDelete", false}}};
    const QJsonObject reply = await(RemotePermissionService::createPermissions(given, 8, kToken));
    EXPECT_TRUE(reply.isEmpty());
    const QJsonObject body = sentBody(fake.service().lastRequest());
    EXPECT_EQ(body.value("permissions").toArray(), given);
    EXPECT_EQ(body.value("userId").toInteger(), 8);

    // An empty set still goes, so the server can clear a sub-user's rights.
    await(RemotePermissionService::createPermissions(QList<UserPermission>{}, 8, kToken));
    const QJsonObject emptyBody = sentBody(fake.service().lastRequest());
    // The kind is checked on its own because toArray() also gives an empty array for a missing
    // key, so the next check alone would pass without the field.
    EXPECT_TRUE(emptyBody.value("permissions").isArray());
    EXPECT_TRUE(emptyBody.value("permissions").toArray().isEmpty());
}

} // namespace
