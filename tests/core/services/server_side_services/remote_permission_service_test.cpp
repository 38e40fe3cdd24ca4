#include "services/server_side_services/remote_permission_service.h"

#include "core/services/server_side_services/remote_record_checks.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using record_checks::kToken;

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

QList<UserPermission> rows()
{
    return {row("products", true, true, false, false), row("reports", true, false, false, true)};
}

std::vector<record_checks::Operation> operations()
{
    using record_checks::RequestKind;
    return {
        {"createPermissions",
         "POST",
         "/api/v1/permissions",
         RequestKind::Json,
         [] { return record_checks::discard(RemotePermissionService::createPermissions(rows(), 55, kToken)); },
         200,
         R"({"success": true})",
         true,
         "Failed to create permissions",
         {}},
        {"createPermissions with 201",
         "POST",
         "/api/v1/permissions",
         RequestKind::Json,
         [] { return record_checks::discard(RemotePermissionService::createPermissions(rows(), 55, kToken)); },
         201,
         R"({"success": true})",
         true,
         "Failed to create permissions",
         {}},
    };
}

TEST(RemotePermissionServiceTest, SendsItsRequestAndWritesNoLine)
{
    FakeVendorScope fake;
    for (const auto& operation : operations())
        record_checks::expectRequestAndLine(fake.service(), operation);
}

TEST(RemotePermissionServiceTest, RefusalsFailWithTheOperationsMessage)
{
    FakeVendorScope fake;
    const auto operation = operations().front();
    record_checks::expectRefusal(fake.service(), operation, 403, R"({"message":"Only owners"})");
    record_checks::expectRefusal(fake.service(), operation, 204, "");
    record_checks::expectRefusal(fake.service(), operation, 500, "<html>upstream down</html>");
}

TEST(RemotePermissionServiceTest, ASuccessThatIsNotJsonFailsWithTheDecoderError)
{
    FakeVendorScope fake;
    for (const auto& operation : operations())
        record_checks::expectNonJsonSuccess(fake.service(), operation);
}

TEST(RemotePermissionServiceTest, NoReplyInTimeIsATimeOut)
{
    FakeVendorScope fake(200);
    record_checks::expectTimeout(fake.service(), operations().front(), 200);
}

TEST(RemotePermissionServiceTest, SendsTheSubUsersIdAndOneEntryPerModuleWithBooleans)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/permissions", 201, R"({"success": true, "count": 2})");
    const QJsonObject reply = await(RemotePermissionService::createPermissions(rows(), 55, kToken));
    EXPECT_EQ(reply.value("count").toInt(), 2);

    const QJsonObject body = QJsonDocument::fromJson(fake.service().lastRequest().body).object();
    EXPECT_EQ(body.keys(), QStringList({"permissions", "userId"}));
    EXPECT_TRUE(body.value("userId").isDouble());
    EXPECT_EQ(body.value("userId").toInteger(), 55);
    const QJsonArray entries = body.value("permissions").toArray();
    ASSERT_EQ(entries.size(), 2);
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
    const QJsonObject body = QJsonDocument::fromJson(fake.service().lastRequest().body).object();
    EXPECT_EQ(body.value("permissions").toArray(), given);
    EXPECT_EQ(body.value("userId").toInteger(), 8);

    // An empty set still goes, so the server can clear a sub-user's rights.
    await(RemotePermissionService::createPermissions(QList<UserPermission>{}, 8, kToken));
    const QJsonObject emptyBody = QJsonDocument::fromJson(fake.service().lastRequest().body).object();
    EXPECT_TRUE(emptyBody.value("permissions").isArray());
    EXPECT_TRUE(emptyBody.value("permissions").toArray().isEmpty());
}

} // namespace
