/*
 * Exercises the storing, reading and deleting of a sub-user's permission rows through the service
 * singleton and its database. The fixture calls init() before a test body runs; the tests then
 * write a generated matrix in bulk and read it back per sub-user. A row with NULL flags goes in
 * through raw SQL on the same database instead. The last test stands outside the fixture because
 * it needs a service on which init() has not run.
 */
#include "core/models/permission_modules.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/local_permission_service.h"
#include "support/await.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

// Builds one row per module with flags that vary by position, so a swapped column or row shows up
// in a comparison. Index 0 has all four flags, index 2 view and add, index 3 view and edit, index
// 5 view alone.
QList<UserPermission> matrixFor(qint64 subUserId)
{
    QList<UserPermission> rows;
    int index = 0;
    for (const QString& module : permissionModules::all()) {
        UserPermission permission;
        permission.ownerId = 1;
        permission.subUserId = subUserId;
        permission.module = module;
        permission.canView = true;
        permission.canAdd = index % 2 == 0;
        permission.canEdit = index % 3 == 0;
        permission.canDelete = index == 0;
        rows.append(permission);
        ++index;
    }
    return rows;
}

void execRaw(const QString& statement, const QVariantList& values = {})
{
    const DbHandle handle = await(DatabaseService::instance().database());
    await(handle->run([statement, values](QSqlDatabase& connection) { sql::exec(connection, statement, values); }));
}

class LocalPermissionServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { await(service.init()); }
    LocalPermissionService& service = LocalPermissionService::instance();
};

TEST_F(LocalPermissionServiceTest, StoresTheMatrixUnsyncedAndReadsItBackInOrder)
{
    QList<UserPermission> matrix = matrixFor(4);
    // Asks for a synced row and a server id: the first must be dropped on writing, the second
    // kept.
    matrix[0].isSynced = 1;
    matrix[1].serverId = 501;
    await(service.addPermissionsBulk(matrix));
    await(service.addPermissionsBulk(matrixFor(5)));

    const QList<UserPermission> read = await(service.getPermissionsBySubUser(4));
    ASSERT_EQ(read.size(), 14);
    for (qsizetype i = 0; i < read.size(); ++i) {
        UserPermission expected = matrix.at(i);
        // The database assigns the id, so it is taken over before the whole rows are compared.
        expected.id = read.at(i).id;
        expected.isSynced = 0;
        EXPECT_EQ(read.at(i), expected) << expected.module.toStdString();
    }
    EXPECT_EQ(read.first().module, "dashboard");
    EXPECT_EQ(read.last().module, "reports");
    EXPECT_TRUE(await(service.getPermissionsBySubUser(6)).isEmpty());
}

TEST_F(LocalPermissionServiceTest, AnExistingIdFailsTheWholeBatch)
{
    await(service.addPermissionsBulk(matrixFor(4)));
    const qint64 taken = *await(service.getPermissionsBySubUser(4)).first().id;

    QList<UserPermission> batch = matrixFor(7);
    // The sixth row clashes after five valid ones, and none of those five may remain.
    batch[5].id = taken;
    EXPECT_THROW(await(service.addPermissionsBulk(batch)), sql::SqlError);
    EXPECT_TRUE(await(service.getPermissionsBySubUser(7)).isEmpty());
    EXPECT_NO_THROW(await(service.addPermissionsBulk({})));
}

TEST_F(LocalPermissionServiceTest, NullFlagsReadAsNotGranted)
{
    // A stored 2 in canAdd reads as not granted, just like NULL, while the 1 in canDelete is
    // granted.
    execRaw(QStringLiteral("INSERT INTO permissions (ownerId, subUserId, module, canView, canAdd, canEdit, canDelete) "
                           "VALUES (1, 9, 'users', NULL, 2, NULL, 1)"));
    const QList<UserPermission> read = await(service.getPermissionsBySubUser(9));
    ASSERT_EQ(read.size(), 1);
    EXPECT_FALSE(read.first().canView);
    EXPECT_FALSE(read.first().canAdd);
    EXPECT_FALSE(read.first().canEdit);
    EXPECT_TRUE(read.first().canDelete);
}

TEST_F(LocalPermissionServiceTest, DeleteRemovesOnlyThatSubUsersRows)
{
    await(service.addPermissionsBulk(matrixFor(4)));
    await(service.addPermissionsBulk(matrixFor(5)));
    await(service.deletePermissionsBySubUser(4));
    EXPECT_TRUE(await(service.getPermissionsBySubUser(4)).isEmpty());
    EXPECT_EQ(await(service.getPermissionsBySubUser(5)).size(), 14);
    EXPECT_NO_THROW(await(service.deletePermissionsBySubUser(4)));
}

TEST_F(LocalPermissionServiceTest, EachSavedRowIsLogged)
{
    LogCapture log;
    UserPermission permission = matrixFor(12).at(6);
    await(service.addPermissionsBulk({permission}));
    EXPECT_EQ(log.lines(), QStringList({"💾 Saving permission:", "SubUserId: 12", "Module: sales"}));
}

TEST(LocalPermissionServiceBeforeInitTest, FailuresCarryTheirTexts)
{
    LocalPermissionService& service = LocalPermissionService::instance();
    try {
        await(service.getPermissionsBySubUser(1));
        FAIL() << "read without init()";
    } catch (const PosError& error) {
        EXPECT_TRUE(error.message().startsWith("Get permissions failed: ")) << error.message().toStdString();
    }
    // The read is wrapped in a PosError with a prefix, while both writes let the SqlError through
    // unchanged.
    EXPECT_THROW(await(service.addPermissionsBulk(matrixFor(1))), sql::SqlError);
    EXPECT_THROW(await(service.deletePermissionsBySubUser(1)), sql::SqlError);
}

} // namespace
