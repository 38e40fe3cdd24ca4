// The user holder's session: resuming, signing out, registering the owner, changing the password,
// the permission rule and the gates.
#include "support/user_provider_fixture.h"
#include "core/session_events.h"

#include <QSignalSpy>

namespace {

using namespace session_testing;

class UserProviderSessionTest : public UserProviderTestBase
{
};

TEST_F(UserProviderSessionTest, SessionResumesOnlyWithAnUnexpiredTokenAndAStoredUserWhoseRowExists)
{
    // One state of the installation before init, and what must be left of the token and the user
    // id after it.
    struct Case
    {
        const char* name;
        std::optional<QString> token;
        bool idStored;
        // With noRow the stored id points at nobody; with inactiveRow the user exists but its
        // status is false.
        enum { row, noRow, inactiveRow } stored;
        bool resumed;
        bool tokenAfter;
        bool idAfter;
    };
    const QString valid = jwtExpiringIn(3600);
    // A token made with 5 already counts as expired while one made with 3600 is valid, so the
    // check keeps a margin before the real end. An empty token is not removed but does not resume
    // a session either. The id is removed just in the cases where it leads to no active user.
    const std::vector<Case> cases = {
        {"token and the id of a stored user", valid, true, Case::row, true, true, true},
        {"no token: the id stays", std::nullopt, true, Case::row, false, false, true},
        {"an empty token", QString(), true, Case::row, false, true, true},
        {"token without an id: the token stays", valid, false, Case::row, false, true, false},
        {"expired token: cleared, the id stays", jwtExpiringIn(5), true, Case::row, false, false, true},
        {"an id without a row: both cleared", valid, true, Case::noRow, false, false, false},
        {"the id of an inactive account: both cleared", valid, true, Case::inactiveRow, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInstallation();
        // The owner is seeded first because its id becomes the parent of the staff user.
        const qint64 ownerId = seedUser(makeUser("ann@shop.pk", QStringLiteral("ann"), "secret-1", "owner"));
        User staff = makeUser("sam@shop.pk", QStringLiteral("sam"), "secret-2", "staff", ownerId);
        staff.status = c.stored != Case::inactiveRow;
        const qint64 staffId = seedUser(staff);
        // These two rows are what a resumed session has to load; the permission count further down
        // relies on them.
        await(LocalPermissionService::instance().addPermissionsBulk(
            {permission(staffId, "sales", true, false, false, false),
             permission(staffId, "products", true, true, false, false)}));
        if (c.token)
            secure.secrets.insert(QStringLiteral("auth_token"), *c.token);
        // Adding 100 to the staff id gives an id that neither of the two seeded users has.
        if (c.idStored)
            Preferences::setValue(sessionKeys::currentUserId, c.stored == Case::noRow ? staffId + 100 : staffId);
        UserProvider provider;
        // Attached before init, so a notification sent during it is counted: one when a session
        // resumes, none when there is nothing to resume.
        QSignalSpy changes(&provider, &UserProvider::changed);

        await(provider.init());

        EXPECT_EQ(provider.currentUser().has_value(), c.resumed);
        EXPECT_EQ(storedToken().has_value(), c.tokenAfter);
        EXPECT_EQ(Preferences::contains(sessionKeys::currentUserId), c.idAfter);
        EXPECT_EQ(changes.count(), c.resumed ? 1 : 0);
        if (c.resumed) {
            EXPECT_EQ(provider.currentUser()->id, staffId);
            EXPECT_EQ(provider.permissions().size(), 2);
        } else {
            EXPECT_TRUE(provider.permissions().isEmpty());
        }
        EXPECT_FALSE(provider.isLoading());
    }
}

TEST_F(UserProviderSessionTest, LogoutForgetsTheSessionButKeepsTheSavedIdentifier)
{
    const qint64 ownerId = seedUser(makeUser("ann@shop.pk", std::nullopt, "secret-1", "owner"));
    storeSession(ownerId);
    // Both keys belong to the login screen's memory. Logout treats them differently: the flag is
    // switched off, the saved address is kept.
    Preferences::setValue(sessionKeys::rememberMe, true);
    Preferences::setValue(sessionKeys::savedEmail, "ann@shop.pk");
    UserProvider provider;
    await(provider.init());
    ASSERT_TRUE(provider.currentUser().has_value());
    // Created after init, so the count at the end covers the logout alone.
    QSignalSpy changes(&provider, &UserProvider::changed);

    await(provider.logout());

    EXPECT_FALSE(provider.currentUser().has_value());
    EXPECT_TRUE(provider.permissions().isEmpty());
    EXPECT_FALSE(provider.hasPermission("dashboard", "view"));
    EXPECT_EQ(storedToken(), std::nullopt);
    // Asked of TokenStore as well as of the stored secrets, so a token still handed out after its
    // stored copy was deleted would be caught.
    EXPECT_EQ(await(TokenStore::getToken()), std::nullopt);
    EXPECT_FALSE(Preferences::contains(sessionKeys::currentUserId));
    EXPECT_TRUE(Preferences::contains(sessionKeys::rememberMe));
    // The fallback passed here is true, so a missing key would fail the check; logout has to store
    // false and not just remove the flag.
    EXPECT_FALSE(Preferences::flag(sessionKeys::rememberMe, true));
    EXPECT_EQ(Preferences::text(sessionKeys::savedEmail), "ann@shop.pk");
    EXPECT_EQ(changes.count(), 1);
    // The user's row stays: signing in again works locally.
    EXPECT_TRUE(await(LocalUserService::instance().loginUser("ann@shop.pk", "secret-1")).has_value());
}

// A successful reply shared by several tests. The user has id 5 and a null parent, so the owner
// the installation is bound to is 5 itself. It carries no username, which leaves the typed one as
// the source for the local row.
const QByteArray kRegistered =
    R"({"success":true,"message":"Registration successful","token":"reg-token",)"
    R"("user":{"id":5,"parentId":null,"name":"Ann Lee","email":"ann@shop.pk","role":"owner"}})";

TEST_F(UserProviderSessionTest, OwnerRegistrationStoresTheOwnerAndBindsTheInstallation)
{
    fake.service().script("POST", "/api/v1/auth/register", 201, kRegistered);
    UserProvider provider;
    QSignalSpy changes(&provider, &UserProvider::changed);

    // Mixed case in the address and username and spaces around the password show which values are
    // changed on the way and which are not.
    EXPECT_TRUE(await(provider.ownerRegister("Ann@Shop.pk", "Ann Lee", " secret 1 ", "Ann_Lee")));

    const auto request = fake.service().lastRequest();
    // There is no session yet, so the request goes out without a token.
    EXPECT_EQ(request.header("Authorization"), "");
    const QVariantMap body = request.json();
    // The body carries the address and username as typed. The local row differs: it has the
    // address in the reply's spelling and the username in lower case.
    EXPECT_EQ(body.value("email"), "Ann@Shop.pk");
    EXPECT_EQ(body.value("name"), "Ann Lee");
    EXPECT_EQ(body.value("password"), " secret 1 ");
    EXPECT_EQ(body.value("role"), "owner");
    EXPECT_EQ(body.value("username"), "Ann_Lee");
    EXPECT_TRUE(body.value("parentId").isNull());

    EXPECT_EQ(storedToken(), QStringLiteral("reg-token"));
    EXPECT_TRUE(Preferences::flag(sessionKeys::isRegistered));
    // The reply's parentId is null, so the user's own id is taken as the owner.
    EXPECT_EQ(Preferences::integer(sessionKeys::boundOwnerId), 5);
    // The owner signs in on the login screen next; the registration writes no session and no
    // remembered identifier.
    EXPECT_FALSE(Preferences::contains(sessionKeys::currentUserId));
    EXPECT_FALSE(Preferences::contains(sessionKeys::rememberMe));
    EXPECT_FALSE(Preferences::contains(sessionKeys::savedEmail));

    const auto row = rawUser("ann@shop.pk");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value("id"), 5) << "the server's id becomes the local id";
    EXPECT_TRUE(row->value("serverId").isNull());
    EXPECT_TRUE(row->value("parentId").isNull());
    EXPECT_EQ(row->value("username"), "ann_lee");
    EXPECT_EQ(row->value("role"), "owner");
    EXPECT_EQ(row->value("isSynced"), 0);
    EXPECT_EQ(row->value("status"), 1);

    ASSERT_TRUE(provider.currentUser().has_value());
    EXPECT_EQ(provider.currentUser()->id, 5);
    // The held user carries no password, although the row can still verify one, as the logins at
    // the end show.
    EXPECT_EQ(provider.currentUser()->password, QString());
    EXPECT_EQ(provider.error(), std::nullopt);
    EXPECT_FALSE(provider.isLoading());
    EXPECT_EQ(changes.count(), 2);

    // The password is kept exactly as typed.
    EXPECT_TRUE(await(LocalUserService::instance().loginUser("ann_lee", " secret 1 ")).has_value());
    // The same password without its outer spaces must fail, which would not be so if either the
    // registration or the login trimmed it.
    EXPECT_FALSE(await(LocalUserService::instance().loginUser("ann_lee", "secret 1")).has_value());
}

TEST_F(UserProviderSessionTest, OwnerRegistrationRefusals)
{
    // One refused registration. The sent flag separates refusals made locally, before any request,
    // from those that follow the server's answer.
    struct Case
    {
        const char* name;
        std::optional<QString> storedUsername;
        QString username;
        int status;
        QByteArray reply;
        QString error;
        bool sent;
    };
    // The first two cases are scripted to succeed, so only the local username check can refuse
    // them; the second shows that it ignores letter case. The last two show that a 201 is not
    // enough: a reply whose user is missing or incomplete fails too, and the message names the
    // field.
    const std::vector<Case> cases = {
        {"username already stored", QStringLiteral("ann_lee"), "ann_lee", 201, kRegistered, "Username already taken",
         false},
        {"username stored in another letter case", QStringLiteral("ann_lee"), "ANN_Lee", 201, kRegistered,
         "Username already taken", false},
        {"refused with the server's message", std::nullopt, "ann_lee", 409,
         R"({"success":false,"message":"Email already registered"})", "Email already registered", true},
        {"refused without a message", std::nullopt, "ann_lee", 500, "{}", "Registration failed", true},
        {"a reply without the user", std::nullopt, "ann_lee", 201, R"({"success":true,"token":"reg-token"})",
         "Registration failed: Field \"user\" must be an object", true},
        {"a user without a name", std::nullopt, "ann_lee", 201,
         R"({"success":true,"user":{"id":5,"email":"ann@shop.pk","role":"owner"}})",
         "Registration failed: Field \"name\" must be text, not nothing", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInstallation();
        // The stored user has another e-mail address, so the username is the one thing that
        // clashes.
        if (c.storedUsername)
            seedUser(makeUser("other@shop.pk", c.storedUsername, "secret-9", "staff", 1));
        fake.service().script("POST", "/api/v1/auth/register", c.status, c.reply);
        UserProvider provider;

        EXPECT_FALSE(await(provider.ownerRegister("ann@shop.pk", "Ann Lee", "secret-1", c.username)));

        EXPECT_EQ(provider.error(), c.error);
        EXPECT_FALSE(provider.isLoading());
        EXPECT_FALSE(provider.currentUser().has_value());
        EXPECT_EQ(fake.service().requests().size(), c.sent ? 1 : 0);
        // Whatever the reason for the refusal, no row for the new address may remain.
        EXPECT_FALSE(rawUser("ann@shop.pk").has_value());
    }
}

TEST_F(UserProviderSessionTest, RegistrationOfAnotherOwnerEmptiesTheTables)
{
    const qint64 oldOwner = seedUser(makeUser("old@shop.pk", QStringLiteral("old"), "secret-0", "owner"));
    const qint64 staffId = seedUser(makeUser("sam@shop.pk", QStringLiteral("sam"), "secret-2", "staff", oldOwner));
    await(
        LocalPermissionService::instance().addPermissionsBulk({permission(staffId, "sales", true, true, true, true)}));
    // The installation is bound to owner 3 while the reply brings owner 5. That difference is what
    // makes the registration empty the tables.
    Preferences::setValue(sessionKeys::boundOwnerId, 3);
    storeSession(staffId);
    UserProvider provider;
    // Loads the old staff user's session and permissions into the provider, so the test can tell
    // whether the memory is cleared along with the tables.
    await(provider.init());
    QSignalSpy resets(&SessionEvents::instance(), &SessionEvents::tenantDataReset);
    fake.service().script("POST", "/api/v1/auth/register", 201, kRegistered);

    EXPECT_TRUE(await(provider.ownerRegister("ann@shop.pk", "Ann Lee", "secret-1", "ann_lee")));

    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(Preferences::integer(sessionKeys::boundOwnerId), 5);
    EXPECT_FALSE(Preferences::contains(sessionKeys::currentUserId));
    const QList<QVariantMap> users = rawRows("users");
    // Two users were seeded before, so a single row means both are gone and the new owner was
    // stored after the reset, not before it.
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users.first().value("email"), "ann@shop.pk");
    EXPECT_TRUE(rawRows("permissions").isEmpty());
    // The old session's permissions must go from memory too, or the new owner's provider would
    // still hold rows of a user who no longer exists.
    EXPECT_TRUE(provider.permissions().isEmpty());
    EXPECT_EQ(provider.currentUser()->email, "ann@shop.pk");
}

TEST_F(UserProviderSessionTest, PasswordChange)
{
    // One attempt to change the password. The last two fields are kept apart because a request can
    // be sent and refused, and a local change can happen without any request.
    struct Case
    {
        const char* name;
        bool signedIn;
        bool online;
        bool token;
        QString current;
        int status; // of the server's answer; 0: nothing listens at the server's address
        QByteArray reply;
        bool ok;
        QString error;
        // Set where the message ends in text from the network layer, which the test does not pin
        // down.
        bool errorIsPrefix;
        bool sent;
        bool changedLocally;
    };
    // The leading space is part of the password. The third case leaves it out and must be refused.
    const QString old = QStringLiteral(" old pass 1");
    // A missing sign-in or a wrong current password stops the call before any request, even online
    // with a token. After that the server is asked if there is a connection and a token; otherwise
    // the change is made locally alone. When the server is asked, its refusal or a failed
    // connection leaves the local password as it was.
    const std::vector<Case> cases = {
        {"not signed in", false, true, true, old, 200, R"({"status":true})", false, "Exception: User not logged in",
         false, false, false},
        {"wrong current password", true, true, true, "old pass 2", 200, R"({"status":true})", false,
         "Current password is incorrect", false, false, false},
        {"the current password is not trimmed", true, true, true, "old pass 1", 200, R"({"status":true})", false,
         "Current password is incorrect", false, false, false},
        {"offline: only the local password", true, false, true, old, 200, R"({"status":true})", true, QString(), false,
         false, true},
        {"online without a token: only the local password", true, true, false, old, 200, R"({"status":true})", true,
         QString(), false, false, true},
        {"online: the server first, then the local password", true, true, true, old, 200,
         R"({"status":true,"message":"Password changed"})", true, QString(), false, true, true},
        {"online, refused by the server: nothing changes locally", true, true, true, old, 422,
         R"({"status":false,"message":"The current password is incorrect"})", false,
         "Exception: The current password is incorrect", false, true, false},
        {"online, refused without a message", true, true, true, old, 500, "{}", false, "Exception: Failed", false, true,
         false},
        {"online, the server cannot be reached: nothing changes locally", true, true, true, old, 0, QByteArray(), false,
         "Exception: Network error: ", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInstallation();
        const qint64 userId = seedUser(makeUser("ann@shop.pk", QStringLiteral("ann"), old, "owner"));
        // Marks the seeded row as synced, so that a later 0 can be put down to the password
        // change. The logins with the old password further down rely on the empty password here
        // not replacing the stored one.
        await(LocalUserService::instance().updateUserById([] {
            User synced = makeUser("ann@shop.pk", QStringLiteral("ann"), QString(), "owner");
            synced.isSynced = 1;
            return synced;
        }()));
        // The provider's init is not called in this test, so the stored id is the one sign of a
        // signed-in user.
        if (c.signedIn)
            Preferences::setValue(sessionKeys::currentUserId, userId);
        if (c.token)
            await(TokenStore::setToken(QStringLiteral("session-token")));
        // The reported connection and the server's reachability are separate: the last case has
        // wifi but no server behind it.
        network.report({c.online ? QStringLiteral("wifi") : QStringLiteral("none")});
        if (c.status == 0) {
            makeServerUnreachable();
        } else {
            reachServer();
            fake.service().script("POST", "/api/v1/auth/change-password", c.status, c.reply);
        }
        UserProvider provider;
        QSignalSpy changes(&provider, &UserProvider::changed);

        EXPECT_EQ(await(provider.changePassword(c.current, " new pass 2 ")), c.ok);

        if (c.ok) {
            EXPECT_EQ(provider.error(), std::nullopt);
        } else if (c.errorIsPrefix) {
            EXPECT_TRUE(provider.error().value_or(QString()).startsWith(c.error))
                << provider.error().value_or(QString()).toStdString();
        } else {
            EXPECT_EQ(provider.error(), c.error);
        }
        EXPECT_FALSE(provider.isLoading());
        // Two notifications are expected for each outcome, including a call refused before
        // anything is sent.
        EXPECT_EQ(changes.count(), 2);
        EXPECT_EQ(fake.service().requests().size(), c.sent ? 1 : 0);
        if (c.sent) {
            const auto request = fake.service().lastRequest();
            EXPECT_EQ(request.header("Authorization"), "Bearer session-token");
            // The new password is sent twice, the second time as its own confirmation, and both
            // passwords keep their outer spaces.
            EXPECT_EQ(request.json(), (QVariantMap{{"current_password", old},
                                                   {"new_password", " new pass 2 "},
                                                   {"new_password_confirmation", " new pass 2 "}}));
        }
        auto& users = LocalUserService::instance();
        // Exactly one of the two passwords may work afterwards, so each case tries both.
        EXPECT_EQ(await(users.loginUser("ann", " new pass 2 ")).has_value(), c.changedLocally);
        EXPECT_EQ(await(users.loginUser("ann", old)).has_value(), !c.changedLocally);
        // A local change resets the synced mark, even in the case where the server has already
        // accepted the new password.
        EXPECT_EQ(rawUser("ann@shop.pk")->value("isSynced"), c.changedLocally ? 0 : 1);
        // TokenStore is shared by all cases, so its state is dropped here before the next case
        // decides whether to set a token.
        TokenStore::resetForNewRun();
    }
}

TEST_F(UserProviderSessionTest, OwnerExists)
{
    struct Case
    {
        const char* name;
        QStringList roles;
        bool expected;
    };
    // An admin counts as an owner for this question, although an admin without permission rows is
    // refused by hasPermission.
    const std::vector<Case> cases = {
        {"no user", {}, false},
        {"staff only", {"staff", "staff"}, false},
        {"an admin", {"staff", "admin"}, true},
        {"an owner", {"owner"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInstallation();
        for (int i = 0; i < c.roles.size(); ++i)
            seedUser(makeUser(QStringLiteral("u%1@shop.pk").arg(i), std::nullopt, "secret-1", c.roles.at(i)));
        UserProvider provider;
        EXPECT_EQ(await(provider.ownerExists()), c.expected);
    }
}

TEST_F(UserProviderSessionTest, CanSyncWhenOnlineWithAToken)
{
    struct Case
    {
        const char* name;
        QString connection;
        bool token;
        bool expected;
    };
    // Both conditions are needed, so each false case lacks at least one of them.
    const std::vector<Case> cases = {
        {"online with a token", "wifi", true, true},
        {"offline with a token", "none", true, false},
        {"online without a token", "ethernet", false, false},
        {"offline without a token", "none", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInstallation();
        if (c.token)
            secure.secrets.insert(QStringLiteral("auth_token"), jwtExpiringIn(3600));
        network.report({c.connection});
        UserProvider provider;
        EXPECT_EQ(await(provider.canSync()), c.expected);
    }
    // Connectivity that cannot be determined lets nothing through.
    secure.secrets.insert(QStringLiteral("auth_token"), jwtExpiringIn(3600));
    // With wifi reported and a valid token stored, the failing connectivity check is the one thing
    // left that can make the answer false.
    network.report({QStringLiteral("wifi")});
    network.failChecks();
    UserProvider provider;
    EXPECT_FALSE(await(provider.canSync()));
}

TEST_F(UserProviderSessionTest, PermissionRule)
{
    const qint64 ownerId = seedUser(makeUser("ann@shop.pk", std::nullopt, "secret-1", "owner"));
    const qint64 adminId = seedUser(makeUser("ada@shop.pk", std::nullopt, "secret-1", "admin", ownerId));
    const qint64 staffId = seedUser(makeUser("sam@shop.pk", std::nullopt, "secret-1", "staff", ownerId));
    // The two rows for products are exact opposites: the first grants view and edit, the second
    // add and delete. If the rows were merged all four would be granted, so the refusals of add
    // and delete prove that the first row decides.
    await(LocalPermissionService::instance().addPermissionsBulk(
        {permission(staffId, "products", true, false, true, false),
         permission(staffId, "products", false, true, false, true),
         permission(staffId, "sales", false, false, false, true)}));

    struct Case
    {
        const char* name;
        // Empty means that no session is stored and nobody is signed in.
        std::optional<qint64> user;
        QString module;
        QString action;
        bool expected;
    };
    // The owner passes without any row, even for names that do not exist. Everyone else needs a
    // row for the module with the flag for the action set; an admin gets no exception. Module and
    // action names are compared with their letter case, and an unknown action is refused.
    const std::vector<Case> cases = {
        {"nobody signed in", std::nullopt, "products", "view", false},
        {"owner, any module", ownerId, "products", "delete", true},
        {"owner, an unknown module and action", ownerId, "nowhere", "fly", true},
        {"admin without rows", adminId, "products", "view", false},
        {"staff: view granted", staffId, "products", "view", true},
        {"staff: add refused (the first row counts)", staffId, "products", "add", false},
        {"staff: edit granted", staffId, "products", "edit", true},
        {"staff: delete refused", staffId, "products", "delete", false},
        {"staff: another module's flag", staffId, "sales", "delete", true},
        {"staff: no row for the module", staffId, "customers", "view", false},
        {"staff: module names are exact", staffId, "Products", "view", false},
        {"staff: an unknown action", staffId, "products", "print", false},
        {"staff: actions are exact", staffId, "products", "View", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The users and permission rows are seeded once for all cases, so just the session is
        // cleared here: the token state, the stored secrets and the user id.
        TokenStore::resetForNewRun();
        secure.secrets.clear();
        Preferences::remove(sessionKeys::currentUserId);
        if (c.user)
            storeSession(*c.user);
        UserProvider provider;
        await(provider.init());
        // Stops the test if the session did not resume as planned; otherwise a refusal for want of
        // a user could pass for a refusal by the permission rule.
        ASSERT_EQ(provider.currentUser().has_value(), c.user.has_value());
        EXPECT_EQ(provider.hasPermission(c.module, c.action), c.expected);
    }

    storeSession(staffId);
    UserProvider provider;
    await(provider.init());
    ASSERT_TRUE(provider.getPermissionForModule("products").has_value());
    // The second products row has view switched off, so a true value shows which of the two was
    // returned.
    EXPECT_TRUE(provider.getPermissionForModule("products")->canView) << "the first matching row";
    EXPECT_FALSE(provider.getPermissionForModule("customers").has_value());
}

// A plain test without the fixture, since ownerIdFrom is static and works on the JSON value alone.
TEST(UserProviderOwnerIdTest, OwnerIdOfAServerUser)
{
    // A parentId that is present and not null decides the result; otherwise the id does. Numbers
    // may come as text or as whole reals, so "12" and 12.0 both give 12, while 12.5 gives nothing.
    // With id 12 and parentId "x" the result is empty and not 12, because taking the sub-user's
    // own id would name the wrong owner.
    const std::vector<std::tuple<const char*, QByteArray, std::optional<qint64>>> cases = {
        {"an owner: its own id", R"({"id":7,"parentId":null})", 7},
        {"no parent member", R"({"id":7})", 7},
        {"a sub-user: its parent", R"({"id":12,"parentId":7})", 7},
        {"ids as text", R"({"id":"12","parentId":"7"})", 7},
        {"an id as text", R"({"id":"12"})", 12},
        {"a whole real", R"({"id":12.0})", 12},
        {"a real with a fraction", R"({"id":12.5})", std::nullopt},
        {"a text that is no number", R"({"id":"abc"})", std::nullopt},
        {"a parent that is no number does not fall back", R"({"id":12,"parentId":"x"})", std::nullopt},
        {"a flag", R"({"id":true})", std::nullopt},
        {"a list", R"({"id":[7]})", std::nullopt},
        {"no id at all", R"({"name":"Ann"})", std::nullopt},
    };
    for (const auto& [name, json, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(UserProvider::ownerIdFrom(QJsonDocument::fromJson(json).object()), expected);
    }
    // A bare 7 is not read as an id: the value has to be an object with members.
    EXPECT_EQ(UserProvider::ownerIdFrom(QJsonValue(7)), std::nullopt) << "not an object";
    // A default QJsonValue is null, which gives no owner either.
    EXPECT_EQ(UserProvider::ownerIdFrom(QJsonValue()), std::nullopt);
}

} // namespace
