#include "core/models/date_text.h"
#include "core/models/user.h"
#include "core/models/user_permission.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

QVariantMap userRow()
{
    return {
        {"id", qint64(3)},
        {"serverId", qint64(300)},
        {"parentId", qint64(1)},
        {"name", QString("Sara Khan")},
        {"username", QString("sara")},
        {"email", QString("sara@shop.pk")},
        {"password", QString("$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA")},
        {"role", QString("admin")},
        {"status", qint64(1)},
        {"createdOn", QString("2026-02-03T10:15:30.250")},
        {"isSynced", qint64(1)},
    };
}

TEST(UserModelTest, ReadsARowAndNeverItsVerifier)
{
    const User user = User::fromMap(userRow());
    EXPECT_EQ(user.id, 3);
    EXPECT_EQ(user.serverId, 300);
    EXPECT_EQ(user.parentId, 1);
    EXPECT_EQ(user.name, "Sara Khan");
    EXPECT_EQ(user.username, QString("sara"));
    EXPECT_EQ(user.email, "sara@shop.pk");
    EXPECT_EQ(user.password, "");
    EXPECT_EQ(user.role, "admin");
    EXPECT_TRUE(user.status);
    EXPECT_EQ(user.createdOn, QDateTime(QDate(2026, 2, 3), QTime(10, 15, 30, 250)));
    EXPECT_EQ(user.isSynced, 1);

    User expected = user;
    EXPECT_EQ(User::fromMap(user.toMap()), expected);
}

struct UserCase
{
    const char* label;
    const char* key;
    QVariant value; // an invalid QVariant removes the key
    std::function<bool(const User&)> holds;
};

TEST(UserModelTest, ReadingRules)
{
    const std::vector<UserCase> cases = {
        {"missing name", "name", {}, [](const User& u) { return u.name.isEmpty(); }},
        {"missing email", "email", {}, [](const User& u) { return u.email.isEmpty(); }},
        {"missing username", "username", {}, [](const User& u) { return !u.username.has_value(); }},
        {"missing ids", "parentId", {}, [](const User& u) { return !u.parentId.has_value(); }},
        {"missing role", "role", {}, [](const User& u) { return u.role == "staff" && u.isStaff(); }},
        {"missing status", "status", {}, [](const User& u) { return u.status; }},
        {"status 0", "status", qint64(0), [](const User& u) { return !u.status; }},
        {"status 2", "status", qint64(2), [](const User& u) { return !u.status; }},
        {"status text 1", "status", QString("1"), [](const User& u) { return !u.status; }},
        {"missing isSynced", "isSynced", {}, [](const User& u) { return u.isSynced == 0; }},
        {"UTC createdOn", "createdOn", QString("2026-02-03T10:15:30.250Z"),
         [](const User& u) { return u.createdOn.timeSpec() == Qt::UTC; }},
    };
    for (const auto& c : cases) {
        QVariantMap row = userRow();
        if (c.value.isValid())
            row.insert(c.key, c.value);
        else
            row.remove(c.key);
        EXPECT_TRUE(c.holds(User::fromMap(row))) << c.label;
    }

    QVariantMap noDate = userRow();
    noDate.remove("createdOn");
    const QDateTime before = dates::now();
    const QDateTime read = User::fromMap(noDate).createdOn;
    EXPECT_GE(read, before);
    EXPECT_LE(read, dates::now());

    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"id", QString("3")},
        {"serverId", 3.5},
        {"username", qint64(12)},
        {"name", qint64(12)},
        {"createdOn", QString("yesterday")},
        {"createdOn", qint64(20260203)},
    };
    for (const auto& [key, value] : refused) {
        QVariantMap bad = userRow();
        bad.insert(key, value);
        EXPECT_THROW(User::fromMap(bad), std::exception) << key;
    }
}

TEST(UserModelTest, RolesCompareExactly)
{
    User user;
    for (const char* role : {"owner", "admin", "staff"}) {
        user.role = role;
        EXPECT_EQ(user.isOwner(), user.role == "owner");
        EXPECT_EQ(user.isAdmin(), user.role == "admin");
        EXPECT_EQ(user.isStaff(), user.role == "staff");
    }
    user.role = "Owner";
    EXPECT_FALSE(user.isOwner());
}

QVariantMap permissionRow()
{
    return {
        {"id", qint64(9)},        {"serverId", QVariant()},     {"ownerId", qint64(1)},
        {"subUserId", qint64(4)}, {"module", QString("sales")}, {"canView", qint64(1)},
        {"canAdd", qint64(0)},    {"canEdit", qint64(1)},       {"canDelete", qint64(0)},
        {"isSynced", qint64(0)},
    };
}

TEST(UserPermissionModelTest, ReadingRules)
{
    const UserPermission read = UserPermission::fromMap(permissionRow());
    EXPECT_EQ(read.id, 9);
    EXPECT_FALSE(read.serverId.has_value());
    EXPECT_EQ(read.subUserId, 4);
    EXPECT_TRUE(read.canView);
    EXPECT_FALSE(read.canAdd);
    EXPECT_TRUE(read.canEdit);

    // A flag is granted only by the stored 1.
    for (const QVariant& value : {QVariant(), QVariant(qint64(2)), QVariant(QString("1")), QVariant(qint64(0))}) {
        QVariantMap row = permissionRow();
        row.insert("canView", value);
        EXPECT_FALSE(UserPermission::fromMap(row).canView) << value.toString().toStdString();
    }
    QVariantMap bare = permissionRow();
    for (const char* key : {"module", "canView", "canAdd", "canEdit", "canDelete", "isSynced"})
        bare.remove(key);
    const UserPermission defaults = UserPermission::fromMap(bare);
    EXPECT_EQ(defaults.module, "");
    EXPECT_FALSE(defaults.canView || defaults.canAdd || defaults.canEdit || defaults.canDelete);
    EXPECT_EQ(defaults.isSynced, 0);

    for (const char* key : {"ownerId", "subUserId"}) {
        QVariantMap missing = permissionRow();
        missing.remove(key);
        EXPECT_THROW(UserPermission::fromMap(missing), std::exception) << key;
        QVariantMap asText = permissionRow();
        asText.insert(key, QString("4"));
        EXPECT_THROW(UserPermission::fromMap(asText), std::exception) << key;
    }
}

} // namespace
