/*
 * Drives the user push from local rows to the fake service and back, covering registration,
 * permissions, the kept password and the synced mark. A sub-user without a server id is registered
 * first; the id in the reply is stored and then addresses its permissions, and only when those are
 * accepted does the row count as synced. Local ids and server ids are separate throughout, and
 * several tests exist to keep one from being sent as the other. Tests script the replies, store
 * rows, await the push, then compare the recorded requests with the stored row.
 */
#include "support/sync_test_kit.h"
#include "core/platform/preferences.h"
#include "core/services/local_permission_service.h"
#include "core/services/local_user_service.h"
#include "support/log_capture.h"
#include "core/sync/in_flight_claim.h"
#include "core/sync/pending_sub_user_password.h"
#include "core/sync/user_sync.h"

#include <QJsonArray>

namespace {

using namespace sync_test;

// Used both for the user row and for the kept password, so a test can look for one value in the
// request body and in the log.
const QString kPassword = QStringLiteral("Sub-Pass-91");

// Leaves serverId, parentId and isSynced untouched; a caller sets them for a row that is already
// registered or belongs to an owner.
User user(const QString& email, const QString& role, std::optional<QString> username = std::nullopt)
{
    User u;
    u.name = QStringLiteral("Name of ") + email;
    u.email = email;
    u.username = std::move(username);
    u.password = kPassword;
    u.role = role;
    u.createdOn = QDateTime(QDate(2026, 1, 15), QTime(9, 30));
    return u;
}

// Viewing is granted in each right, so canEdit is the value that tells two entries apart.
UserPermission right(qint64 ownerId, qint64 subUserId, const QString& module, bool canEdit)
{
    UserPermission permission;
    permission.ownerId = ownerId;
    permission.subUserId = subUserId;
    permission.module = module;
    permission.canView = true;
    permission.canEdit = canEdit;
    return permission;
}

class UserSyncTest : public SyncTest
{
protected:
    // The base fixture and both local services have to be ready before the owner is stored. The
    // owner is signed in under its local id but carries server id 100, so a test can tell which of
    // the two a request used. It starts as synced, which leaves only the rows a test adds for the
    // push to handle.
    void SetUp() override
    {
        SyncTest::SetUp();
        await(users.init());
        await(rights.init());
        User owner = user(QStringLiteral("owner@shop.pk"), QStringLiteral("owner"));
        owner.serverId = 100;
        owner.isSynced = 1;
        ownerId = store(owner);
        Preferences::setValue(QStringLiteral("current_user_id"), ownerId);
    }

    // The local id is found by reading all users back and matching the email, so each stored user
    // needs an email of its own; with duplicates the first match wins. A failed store is recorded
    // as a failure and gives 0.
    qint64 store(const User& u)
    {
        await(users.registerUser(u));
        for (const User& stored : await(users.getAllUsers())) {
            if (stored.email == u.email)
                return *stored.id;
        }
        ADD_FAILURE() << "user not stored";
        return 0;
    }

    // A sub-user created here while offline: its row, two permission rows, and its kept password.
    qint64 createOffline(const QString& email, std::optional<QString> username = std::nullopt)
    {
        User subUser = user(email, QStringLiteral("staff"), std::move(username));
        subUser.parentId = ownerId;
        const qint64 id = store(subUser);
        // Permissions and the kept password are both keyed by the local id, so the row has to be
        // stored before either.
        await(rights.addPermissionsBulk({right(ownerId, id, "products", true), right(ownerId, id, "orders", false)}));
        await(PendingSubUserPassword::keep(id, kPassword));
        return id;
    }

    // Only for ids known to exist, as the optional is dereferenced unchecked.
    User stored(qint64 id) { return *await(users.getUserById(id)); }

    // The id given here is what the push should store as the row's serverId and use as userId for
    // its permissions.
    void acceptRegistration(qint64 serverId)
    {
        fake.service().script("POST", "/api/v1/auth/register", 201,
                              QStringLiteral(R"({"success":true,"user":{"id":%1}})").arg(serverId).toUtf8());
    }

    LocalUserService& users = LocalUserService::instance();
    LocalPermissionService& rights = LocalPermissionService::instance();
    // Local id of the owner, not its server id 100.
    qint64 ownerId = 0;
};

TEST_F(UserSyncTest, ASubUserCreatedOfflineIsRegisteredWithItsRightsAndItsPasswordIsForgotten)
{
    acceptRegistration(205);
    fake.service().script("POST", "/api/v1/permissions", 201, R"({"success":true})");
    const qint64 id = createOffline(QStringLiteral("cashier@shop.pk"), QStringLiteral("  "));

    LogCapture log;
    await(UserSync::push());

    const auto registered = sent("POST", "/api/v1/auth/register");
    // Asserted rather than expected, because first() on an empty list would be invalid.
    ASSERT_EQ(registered.size(), 1);
    EXPECT_EQ(registered.first().header("Authorization"), "Bearer tok");
    const QJsonObject sentBody = body(registered.first());
    EXPECT_EQ(sentBody.value("email").toString(), "cashier@shop.pk");
    EXPECT_EQ(sentBody.value("password").toString(), kPassword);
    EXPECT_EQ(sentBody.value("role").toString(), "staff");
    EXPECT_EQ(sentBody.value("username").toString(), "cashier");
    // The parent goes out as the owner's server id 100, although the row's parentId holds the
    // local id.
    EXPECT_EQ(sentBody.value("parentId").toInteger(), 100);

    const auto permissions = sent("POST", "/api/v1/permissions");
    ASSERT_EQ(permissions.size(), 1);
    const QJsonObject rightsBody = body(permissions.first());
    // 205 comes from the registration reply, so the permissions can only be sent after it has been
    // read.
    EXPECT_EQ(rightsBody.value("userId").toInteger(), 205);
    const QJsonArray entries = rightsBody.value("permissions").toArray();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).toObject().value("module").toString(), "products");
    EXPECT_EQ(entries.at(0).toObject().value("canEdit").toBool(), true);
    EXPECT_EQ(entries.at(1).toObject().value("canEdit").toBool(), false);

    const User after = stored(id);
    EXPECT_EQ(after.serverId, 205);
    EXPECT_EQ(after.username, "cashier");
    EXPECT_EQ(after.isSynced, 1);
    // Once the service has the account the password is no longer needed, and it must not stay in
    // the secret store.
    EXPECT_FALSE(secrets.secrets.contains(PendingSubUserPassword::key(id)));
    EXPECT_FALSE(log.contains(kPassword));
}

// Without a server id there is no account to give permissions to, so none are sent. The row stays
// pending and the password stays kept, because the next push needs both to try again.
TEST_F(UserSyncTest, ARefusedRegistrationKeepsTheRowAndItsPasswordForTheNextPush)
{
    fake.service().script("POST", "/api/v1/auth/register", 409, R"({"success":false,"message":"Email taken"})");
    const qint64 id = createOffline(QStringLiteral("cashier@shop.pk"));

    LogCapture log;
    await(UserSync::push());

    EXPECT_TRUE(sent("POST", "/api/v1/permissions").isEmpty());
    EXPECT_EQ(stored(id).isSynced, 0);
    EXPECT_FALSE(stored(id).serverId.has_value());
    EXPECT_TRUE(secrets.secrets.contains(PendingSubUserPassword::key(id)));
    EXPECT_TRUE(log.contains("❌ User sync failed: Email taken"));
}

// Registration and permissions succeed or fail separately. Server id 205 is stored even though the
// permissions were refused, while isSynced stays 0; that pair tells the next push to skip
// registration. Losing the id here would register the same person twice.
TEST_F(UserSyncTest, RefusedRightsLeaveTheRegisteredRowPendingAndTheNextPushOnlySendsTheRights)
{
    acceptRegistration(205);
    fake.service().script("POST", "/api/v1/permissions", 500, "{}");
    const qint64 id = createOffline(QStringLiteral("cashier@shop.pk"));

    await(UserSync::push());
    EXPECT_EQ(stored(id).serverId, 205);
    EXPECT_EQ(stored(id).isSynced, 0);
    // Already forgotten at this point, so the retry has to manage without a password.
    EXPECT_FALSE(secrets.secrets.contains(PendingSubUserPassword::key(id)));

    fake.service().clearRequests();
    fake.service().script("POST", "/api/v1/permissions", 200, "{}");
    await(UserSync::push());
    EXPECT_TRUE(sent("POST", "/api/v1/auth/register").isEmpty());
    EXPECT_EQ(sent("POST", "/api/v1/permissions").size(), 1);
    EXPECT_EQ(stored(id).isSynced, 1);
}

// Server id 300 with no synced mark stands for an account the service already knows: only its
// permissions go out, and no kept password is needed.
TEST_F(UserSyncTest, ARegisteredSubUserEditedHereSendsItsRightsAndIsMarked)
{
    fake.service().script("POST", "/api/v1/permissions", 200, "{}");
    User admin = user(QStringLiteral("admin@shop.pk"), QStringLiteral("admin"));
    admin.serverId = 300;
    admin.parentId = ownerId;
    const qint64 id = store(admin);
    await(rights.addPermissionsBulk({right(ownerId, id, "reports", false)}));

    await(UserSync::push());

    EXPECT_TRUE(sent("POST", "/api/v1/auth/register").isEmpty());
    const auto permissions = sent("POST", "/api/v1/permissions");
    ASSERT_EQ(permissions.size(), 1);
    EXPECT_EQ(body(permissions.first()).value("userId").toInteger(), 300);
    EXPECT_EQ(stored(id).isSynced, 1);
}

// A row that cannot be registered is marked as synced without a server id, so it does not count as
// pending forever. That mark must not be final: keeping a password is the only change made before
// the last push, and it has to be enough to get the row registered.
TEST_F(UserSyncTest, WithoutAKeptPasswordTheRowIsMarkedAndRegisteredOnceOneIsKept)
{
    User subUser = user(QStringLiteral("lost@shop.pk"), QStringLiteral("staff"));
    subUser.parentId = ownerId;
    const qint64 id = store(subUser);

    LogCapture log;
    await(UserSync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(stored(id).isSynced, 1);
    EXPECT_EQ(unsyncedCount("users"), 0);
    EXPECT_TRUE(log.contains("⚠️ User lost@shop.pk not registered: no password is kept for it"));

    // Nothing more is tried while no password is kept...
    await(UserSync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty());

    // ...and the next push after one is kept registers it.
    acceptRegistration(206);
    fake.service().script("POST", "/api/v1/permissions", 200, "{}");
    await(PendingSubUserPassword::keep(id, kPassword));
    await(UserSync::push());
    EXPECT_EQ(sent("POST", "/api/v1/auth/register").size(), 1);
    EXPECT_EQ(stored(id).serverId, 206);
    EXPECT_EQ(stored(id).isSynced, 1);
}

TEST_F(UserSyncTest, TheOwnerIsOnlyMarkedTakingTheBoundOwnersServerIdWhenItHasNone)
{
    // An admin with a server id of its own is signed in: the owner's row must never take that id.
    User admin = user(QStringLiteral("admin@shop.pk"), QStringLiteral("admin"));
    admin.serverId = 300;
    admin.isSynced = 1;
    // Signs in the admin in place of the owner that SetUp chose; three ids now compete: 100 on the
    // owner, 300 on the admin and 900 as the bound owner.
    Preferences::setValue(QStringLiteral("current_user_id"), store(admin));
    Preferences::setValue(QStringLiteral("bound_owner_id"), 900);
    // A password changed here leaves the owner's row unsynchronised; there is nothing to send.
    await(users.updatePasswordLocal(QStringLiteral("New-Pass-77"), ownerId));
    // An owner row with no server id, the one case in which the bound owner's id is taken over.
    const qint64 otherId = store(user(QStringLiteral("other-owner@shop.pk"), QStringLiteral("owner")));

    await(UserSync::push());

    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(stored(ownerId).isSynced, 1);
    // An id already present is kept: 100 is replaced neither by 900 nor by the admin's 300.
    EXPECT_EQ(stored(ownerId).serverId, 100);
    EXPECT_EQ(stored(otherId).isSynced, 1);
    EXPECT_EQ(stored(otherId).serverId, 900);
}

TEST_F(UserSyncTest, WithoutASignedInServerIdTheParentIsTheBoundOwnerNeverALocalId)
{
    struct Case
    {
        const char* what;
        std::optional<qint64> boundOwner;
    };
    const Case cases[] = {{"bound owner known", 900}, {"no bound owner", std::nullopt}};
    int serverId = 205;
    // Both rounds share one database, so each needs its own email and username. The counter rises
    // as the reply is scripted: round one answers with 205 but creates cashier206 and till206,
    // round two answers with 206 and creates cashier207 and till207.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.service().clearRequests();
        acceptRegistration(serverId++);
        fake.service().script("POST", "/api/v1/permissions", 200, "{}");
        Preferences::remove(QStringLiteral("current_user_id"));
        // Set or removed explicitly each round, otherwise the 900 of the first would carry over
        // into the second.
        if (c.boundOwner)
            Preferences::setValue(QStringLiteral("bound_owner_id"), *c.boundOwner);
        else
            Preferences::remove(QStringLiteral("bound_owner_id"));
        createOffline(QStringLiteral("cashier%1@shop.pk").arg(serverId), QStringLiteral(" till%1 ").arg(serverId));
        await(UserSync::push());
        const QJsonObject sentBody = body(sent("POST", "/api/v1/auth/register").first());
        // With no bound owner, a null or absent parentId is right; a local id there could point at
        // some other account on the service.
        if (c.boundOwner)
            EXPECT_EQ(sentBody.value("parentId").toInteger(), *c.boundOwner);
        else
            EXPECT_TRUE(sentBody.value("parentId").isNull() || sentBody.value("parentId").isUndefined());
        // The spaces around the stored username are trimmed before sending: " till206 " goes out
        // as "till206".
        EXPECT_EQ(sentBody.value("username").toString(), QStringLiteral("till%1").arg(serverId));
    }
}

// Each push lacks exactly one condition: the first has a token but no network, the second has the
// network back but no token. The row has to stay pending through both.
TEST_F(UserSyncTest, NothingIsSentOfflineOrWithoutToken)
{
    const qint64 id = createOffline(QStringLiteral("cashier@shop.pk"));
    goOffline();
    await(UserSync::push());
    network.report({"wifi"});
    dropToken();
    await(UserSync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(stored(id).isSynced, 0);
}

TEST_F(UserSyncTest, ASecondPushWhileOneRunsRegistersNobodyTwice)
{
    acceptRegistration(205);
    fake.service().script("POST", "/api/v1/permissions", 200, "{}");
    createOffline(QStringLiteral("cashier@shop.pk"));
    // Holding the network keeps the first push unfinished while the second starts. Without it the
    // first could complete, and the second would find nothing left to send, proving nothing about
    // overlap.
    network.hold();
    auto first = UserSync::push();
    auto second = UserSync::push();
    network.release();
    // Both are awaited, so neither is still running when the requests are counted and the fixture
    // is torn down.
    await(std::move(second));
    await(std::move(first));
    EXPECT_EQ(sent("POST", "/api/v1/auth/register").size(), 1);
}

TEST_F(UserSyncTest, ASubUserAnotherSenderHoldsIsLeftToItAndReadAgainAfterwards)
{
    acceptRegistration(206);
    fake.service().script("POST", "/api/v1/permissions", 200, "{}");
    const qint64 id = createOffline(QStringLiteral("till@shop.pk"));
    {
        // The registration right after a create holds the row while it runs.
        const InFlightClaim immediate(QString::fromLatin1(UserSync::kClaimFamily), id);
        ASSERT_TRUE(immediate.isClaimed());
        await(UserSync::push());
        EXPECT_TRUE(sent("POST", "/api/v1/auth/register").isEmpty());
        // Skipped, not marked, which is why the later push still finds it.
        EXPECT_EQ(stored(id).isSynced, 0);
    }
    await(UserSync::push());
    EXPECT_EQ(sent("POST", "/api/v1/auth/register").size(), 1);
    EXPECT_EQ(stored(id).serverId, 206);
    EXPECT_EQ(stored(id).isSynced, 1);
}

// With only the owner stored, the list is fetched; once it has added Zara there are two users, and
// the second call sends no request.
TEST_F(UserSyncTest, TheUserListIsFetchedOnlyWhileAtMostOneUserIsStored)
{
    fake.service().script("GET", "/api/v1/auth/users", 200,
                          R"({"success":true,"users":[
                               {"id":100,"name":"Owner","email":"owner@shop.pk","role":"owner",
                                "createdOn":"2026-01-01T08:00:00.000"},
                               {"id":301,"name":"Zara","email":"zara@shop.pk","role":"staff","parentId":100,
                                "createdOn":"2026-01-02T08:00:00.000"}]})");
    await(UserSync::fillIfAtMostOneUser());
    const QList<User> all = await(users.getAllUsers());
    ASSERT_EQ(all.size(), 2);
    // The fetched owner with server id 100 is matched to the existing row, which keeps its local
    // id, so the list holds two users and not three.
    EXPECT_EQ(all.at(0).id, ownerId);
    EXPECT_EQ(all.at(1).serverId, 301);
    // A row that came from the service is already synced; left pending, it would be sent back by
    // the next push.
    EXPECT_EQ(all.at(1).isSynced, 1);

    fake.service().clearRequests();
    await(UserSync::fillIfAtMostOneUser());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST(PendingSubUserPasswordTest, KeepsReadsAndForgetsUnderItsOwnName)
{
    // No fixture here, so the fake secret store has to be created before the first call.
    FakeSecretStore secrets;
    await(PendingSubUserPassword::keep(7, QStringLiteral("pw-123456")));
    // The local id is part of the name: 7 gives "pending_password_7", so users never share an
    // entry, and reading 8 finds nothing.
    EXPECT_EQ(secrets.secrets.value("pending_password_7"), "pw-123456");
    EXPECT_EQ(await(PendingSubUserPassword::read(7)), "pw-123456");
    EXPECT_EQ(await(PendingSubUserPassword::read(8)), std::nullopt);
    await(PendingSubUserPassword::forget(7));
    EXPECT_EQ(await(PendingSubUserPassword::read(7)), std::nullopt);
    // Forgetting an entry that is already gone has to complete without failing.
    await(PendingSubUserPassword::forget(7));
}

} // namespace
