// Sign-in of the user holder: local first, through the server, and the binding to one owner.
#include "support/user_provider_fixture.h"
#include "core/session_events.h"
#include "support/log_capture.h"

#include <QSignalSpy>

namespace {

using namespace session_testing;

// Each case scripts the reply of the login route, awaits loginUser and then compares what the
// holder reports with what was really left behind: preferences, the stored token and raw database
// rows. Seeding has to come before the sign-in, since a stored verifier decides whether the local
// match or the server answers. The table-driven cases that store rows or preferences call
// resetInstallation first in each round, so one round's rows and binding cannot decide the next.
class UserProviderSignInTest : public UserProviderTestBase
{
};

// The e-mail and username carry capitals so that the cases can show both being stored in lower
// case. The null parentId makes this user its own owner, so a sign-in binds the installation to
// 41.
const QByteArray kAnnOwner =
    R"({"id":41,"parentId":null,"name":"Ann Lee","email":"Ann@Shop.pk","role":"owner","username":"Annie"})";

TEST_F(UserProviderSignInTest, LocalMatchSignsInWithoutWaitingForTheServer)
{
    // The password has a space at each end and one inside, so trimming at any point between typing
    // and verifying would make the local match fail.
    const qint64 ownerId = seedUser(makeUser("ann@shop.pk", QStringLiteral("annie"), " pass word ", "owner"));
    // The server refuses: a local match does not need it.
    fake.service().script("POST", "/api/v1/auth/login", 500, R"({"message":"down"})");
    UserProvider provider;
    // The spy has to exist before loginUser starts, because the first of the two signals is sent
    // when loading begins.
    QSignalSpy changes(&provider, &UserProvider::changed);

    // Identifiers match in any letter case; the password is used exactly as typed.
    EXPECT_TRUE(await(provider.loginUser("ANN@shop.PK", " pass word ", false)));

    ASSERT_TRUE(provider.currentUser().has_value());
    EXPECT_EQ(provider.currentUser()->id, ownerId);
    // The copy held in memory carries neither the typed password nor its verifier; the verifier
    // stays in the database row.
    EXPECT_EQ(provider.currentUser()->password, QString());
    EXPECT_EQ(Preferences::integer(sessionKeys::currentUserId), ownerId);
    // No permission rows were seeded, so the sign-in has none to load.
    EXPECT_TRUE(provider.permissions().isEmpty());
    EXPECT_FALSE(provider.isLoading());
    EXPECT_EQ(provider.error(), std::nullopt);
    EXPECT_EQ(changes.count(), 2) << "once when it starts, once when it ends";

    // The background sign-in went to the server with the identifier in lower case and was refused
    // quietly: no token, the user stays signed in.
    ASSERT_TRUE(waitUntil([&] { return !fake.service().requests().isEmpty(); }));
    // first() needs a non-empty list, which the wait above guarantees. That wait is needed because
    // loginUser returns on the local match, without waiting for its own request to the server.
    EXPECT_EQ(fake.service().requests().first().json().value("email"), "ann@shop.pk");
    EXPECT_EQ(fake.service().requests().first().json().value("password"), " pass word ");
    EXPECT_TRUE(provider.currentUser().has_value());
}

TEST_F(UserProviderSignInTest, PasswordsAreNeverTrimmed)
{
    seedUser(makeUser("ann@shop.pk", std::nullopt, " pass word ", "owner"));
    // With no server to fall back on, a false result can only mean that the local comparison
    // refused the password.
    makeServerUnreachable();
    // The three variants are the stored password trimmed at both ends, at the end only and at the
    // start only, so each way of trimming would let one of them in.
    for (const QString& typed :
         {QStringLiteral("pass word"), QStringLiteral(" pass word"), QStringLiteral("pass word ")}) {
        SCOPED_TRACE(typed.toStdString());
        UserProvider provider;
        EXPECT_FALSE(await(provider.loginUser("ann@shop.pk", typed, false)));
        EXPECT_FALSE(provider.currentUser().has_value());
    }
}

TEST_F(UserProviderSignInTest, BackgroundSignInStoresTheTokenAndBindsOnlyAnUnboundInstallation)
{
    struct Case
    {
        const char* name;
        // Empty means that the key is never written after the reset, which is the state of an
        // installation that has no owner yet.
        std::optional<qint64> bound;
        qint64 boundAfter;
    };
    const std::vector<Case> cases = {
        {"never bound: bound to the server's owner", std::nullopt, 7},
        {"bound to the same owner", 7, 7},
        // The local-first path never rebinds and never wipes.
        {"bound to another owner: nothing rebound, nothing wiped", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInstallation();
        const qint64 ownerId = seedUser(makeUser("ann@shop.pk", QStringLiteral("ann"), "secret-1", "owner"));
        // The parent here is the owner's local row id, while the parentId of 7 in the scripted
        // reply is a server id. The two number ranges are independent, so they must not be
        // compared with each other.
        const qint64 staffId = seedUser(makeUser("sam@shop.pk", QStringLiteral("sam"), "secret-2", "staff", ownerId));
        // A single row is enough for the later size checks to notice both a wipe (0) and a
        // duplicate (2).
        await(LocalPermissionService::instance().addPermissionsBulk(
            {permission(staffId, "sales", true, true, false, false)}));
        if (c.bound)
            Preferences::setValue(sessionKeys::boundOwnerId, *c.bound);
        // The script must be in place before loginUser, as the background request follows the
        // local match on its own. The reply's user is 12 with parent 7, so the owner to bind is 7
        // and not 12.
        fake.service().script(
            "POST", "/api/v1/auth/login", 200,
            signInReply(R"({"id":12,"parentId":7,"name":"Sam","email":"sam@shop.pk","role":"staff"})", "silent-token"));
        QSignalSpy resets(&SessionEvents::instance(), &SessionEvents::tenantDataReset);
        UserProvider provider;

        EXPECT_TRUE(await(provider.loginUser("Sam", "secret-2", false)));
        EXPECT_EQ(provider.currentUser()->id, staffId);
        ASSERT_EQ(provider.permissions().size(), 1);

        // The stored token is the visible sign that the background reply was handled. The checks
        // below on binding, rows and resets would prove nothing if they ran before it.
        ASSERT_TRUE(waitUntil([&] { return storedToken() == QStringLiteral("silent-token"); }));
        EXPECT_EQ(Preferences::integer(sessionKeys::boundOwnerId), c.boundAfter);
        EXPECT_EQ(rawRows("users").size(), 2);
        EXPECT_EQ(rawRows("permissions").size(), 1);
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(provider.currentUser()->id, staffId);
        // The background sign-in changes no row: the sub-user keeps its local state.
        EXPECT_TRUE(rawUser("sam@shop.pk")->value("serverId").isNull());
    }
}

TEST_F(UserProviderSignInTest, ServerMatchStoresTheUserAndSignsIn)
{
    // Nothing is seeded, so there is no local match and the sign-in has to wait for this reply.
    // Called without a token, signInReply uses its default, the one compared with storedToken
    // further down.
    fake.service().script("POST", "/api/v1/auth/login", 200, signInReply(kAnnOwner));
    UserProvider provider;

    EXPECT_TRUE(await(provider.loginUser("ANN@shop.pk", "pass 1", false)));

    const auto request = fake.service().lastRequest();
    // Comparing the whole map also fails on an extra field in the request, not just on a wrong
    // value.
    EXPECT_EQ(request.json(), (QVariantMap{{"email", "ann@shop.pk"}, {"password", "pass 1"}}));
    ASSERT_TRUE(provider.currentUser().has_value());
    const User user = *provider.currentUser();
    EXPECT_EQ(user.serverId, 41);
    EXPECT_EQ(user.parentId, std::nullopt);
    EXPECT_EQ(user.name, "Ann Lee");
    EXPECT_EQ(user.email, "ann@shop.pk");
    EXPECT_EQ(user.username, QStringLiteral("annie"));
    EXPECT_EQ(user.role, "owner");
    EXPECT_TRUE(user.status);
    EXPECT_EQ(user.isSynced, 1);
    EXPECT_EQ(user.password, QString());
    // The session remembers the local row id, not the server's 41, which is kept apart in
    // serverId.
    EXPECT_EQ(Preferences::integer(sessionKeys::currentUserId), user.id);
    EXPECT_EQ(storedToken(), QStringLiteral("server-token-1"));
    // With no parentId in the reply the user's own id is the owner's id; for a sub-user the
    // parentId is taken instead.
    EXPECT_EQ(Preferences::integer(sessionKeys::boundOwnerId), 41);
    EXPECT_EQ(provider.error(), std::nullopt);

    // The typed password's verifier is stored: the next sign-in matches locally, by either name.
    EXPECT_TRUE(await(LocalUserService::instance().loginUser("annie", "pass 1")).has_value());
    // Without this second try, a local sign-in that ignored the password would pass the check
    // above.
    EXPECT_FALSE(await(LocalUserService::instance().loginUser("annie", "pass 2")).has_value());
}

TEST_F(UserProviderSignInTest, TheStoredUsernameFollowsTheReplyTheIdentifierOrTheStoredRow)
{
    struct Case
    {
        const char* name;
        std::optional<QString> storedUsername; // a row of that e-mail already stored, with this username
        QByteArray userReply;
        QString identifier;
        std::optional<QString> expected;
    };
    // Leaves out the username, so that its value has to come from the typed identifier or from the
    // row already stored.
    const QByteArray withoutUsername = R"({"id":41,"parentId":null,"name":"Ann","email":"ann@shop.pk","role":"owner"})";
    // The order of precedence is the reply, then the typed identifier if it is a username, then
    // the stored row. "Ann_L" with no username in the reply gives "ann_l"; a typed e-mail is never
    // taken as a username, so the stored value stays or the field remains empty.
    const std::vector<Case> cases = {
        {"the reply's username", std::nullopt, kAnnOwner, "ann@shop.pk", QStringLiteral("annie")},
        {"signed in by username, none in the reply", std::nullopt, withoutUsername, "Ann_L", QStringLiteral("ann_l")},
        {"signed in by e-mail, none in the reply, none stored", std::nullopt, withoutUsername, "ann@shop.pk",
         std::nullopt},
        {"signed in by e-mail, none in the reply: the stored one stays", QStringLiteral("ann_l"), withoutUsername,
         "ann@shop.pk", QStringLiteral("ann_l")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInstallation();
        if (c.storedUsername) {
            // A row from the server's user list: no verifier, so the sign-in goes to the server.
            User listed = makeUser("ann@shop.pk", c.storedUsername, QString(), "owner");
            // The same server id and e-mail as in the reply, so the sign-in has to update this row
            // instead of adding a second one.
            listed.serverId = 41;
            await(LocalUserService::instance().insertFullUsers({listed}));
        }
        fake.service().script("POST", "/api/v1/auth/login", 200, signInReply(c.userReply));
        UserProvider provider;
        EXPECT_TRUE(await(provider.loginUser(c.identifier, "pass 1", false)))
            << provider.error().value_or(QString()).toStdString();
        ASSERT_TRUE(provider.currentUser().has_value());
        EXPECT_EQ(provider.currentUser()->username, c.expected);
        // One row in every round: inserted where none was stored, updated where the listed user
        // was already there.
        EXPECT_EQ(rawRows("users").size(), 1);
    }
}

TEST_F(UserProviderSignInTest, SubUserSigningInByUsernameThroughTheServerKeepsItsRowAndRights)
{
    // The server's user list put the sub-user here without a verifier, with its rights stored locally.
    Preferences::setValue(sessionKeys::boundOwnerId, 7);
    // The row has the server's id of the owner as its parent, equal to the bound owner above, so
    // the sign-in finds the same owner and wipes nothing.
    User listed = makeUser("sam@shop.pk", QStringLiteral("sam"), QString(), "staff", 7);
    listed.serverId = 12;
    await(LocalUserService::instance().insertFullUsers({listed}));
    // Permission rows refer to the local id, which is only known once the user has been inserted.
    const qint64 localId = rawUser("sam@shop.pk")->value("id").toLongLong();
    await(LocalPermissionService::instance().addPermissionsBulk(
        {permission(localId, "products", true, false, true, false)}));
    fake.service().script("POST", "/api/v1/auth/login", 200,
                          signInReply(R"({"id":12,"parentId":7,"name":"Sam","email":"sam@shop.pk","role":"staff"})"));
    UserProvider provider;

    // The reply carries no username, so the stored one must survive, and the typed capitals must
    // not replace its lower case.
    EXPECT_TRUE(await(provider.loginUser("SAM", "secret-2", false)));

    ASSERT_TRUE(provider.currentUser().has_value());
    // Keeping the local id is what keeps the rights: a new row would get another id and leave the
    // permission row attached to the old one.
    EXPECT_EQ(provider.currentUser()->id, localId);
    EXPECT_EQ(provider.currentUser()->username, QStringLiteral("sam"));
    EXPECT_EQ(rawRows("users").size(), 1);
    EXPECT_EQ(Preferences::integer(sessionKeys::currentUserId), localId);
    ASSERT_EQ(provider.permissions().size(), 1);
    EXPECT_TRUE(provider.hasPermission("products", "view"));
    EXPECT_TRUE(provider.hasPermission("products", "edit"));
    EXPECT_FALSE(provider.hasPermission("products", "add"));
}

TEST_F(UserProviderSignInTest, RefusedOrFailedSignIns)
{
    struct Case
    {
        const char* name;
        int status; // 0: nothing listens at the server's address
        QByteArray reply;
        QString identifier;
        QString error;
        // True where only the start of the message is fixed; the network error goes on with a text
        // that the table does not spell out.
        bool errorIsPrefix;
        // Tells on which side of saving the token the sign-in failed: false for a refusal or an
        // unusable token, true when the reply's user could not be read or reloaded.
        bool tokenStored;
    };
    const QByteArray sam = R"({"id":12,"parentId":7,"name":"Sam","email":"sam@shop.pk","role":"staff"})";
    // The rows follow the steps of the sign-in: refusal, connection, token, user. The token is
    // saved before the user is parsed, so a name of 5 fails with a token already stored. In the
    // last row "someone" is neither the e-mail nor the username of the reply, so the reload finds
    // nothing; without a username in the reply the typed one would be stored and found.
    const std::vector<Case> cases = {
        {"refused with the server's message", 401, R"({"success":false,"message":"Invalid email or password"})",
         "sam@shop.pk", "Invalid email or password", false, false},
        {"refused with another message", 403, R"({"success":false,"message":"Account disabled"})", "sam@shop.pk",
         "Account disabled", false, false},
        {"refused without a message", 401, R"({"success":false})", "sam@shop.pk", "Login failed", false, false},
        {"the server cannot be reached", 0, {}, "sam@shop.pk", "Network error: ", true, false},
        {"success without a token", 200, R"({"success":true,"user":)" + sam + "}", "sam@shop.pk",
         "Invalid server token", false, false},
        {"success with an empty token", 200, signInReply(sam, ""), "sam@shop.pk", "Invalid server token", false, false},
        {"success with a null token", 200, R"({"success":true,"token":null,"user":)" + sam + "}", "sam@shop.pk",
         "Invalid server token", false, false},
        {"a user that is not an object", 200, signInReply("\"sam\""), "sam@shop.pk",
         "Login failed: Field \"user\" must be an object", false, true},
        {"a user whose name is not a text", 200,
         signInReply(R"({"id":12,"parentId":7,"name":5,"email":"sam@shop.pk","role":"staff"})"), "sam@shop.pk",
         "Login failed: Field \"name\" must be text, not an integer", false, true},
        {"the stored row cannot be read back", 200,
         signInReply(R"({"id":12,"parentId":7,"name":"Sam","email":"sam@shop.pk","role":"staff","username":"sammy"})"),
         "someone", "Login failed: Exception: User reload failed after server login", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInstallation();
        if (c.status == 0) {
            makeServerUnreachable();
        } else {
            // Undoes makeServerUnreachable from an earlier round; the rows after the network case
            // need the server again.
            reachServer();
            fake.service().script("POST", "/api/v1/auth/login", c.status, c.reply);
        }
        UserProvider provider;
        QSignalSpy changes(&provider, &UserProvider::changed);

        EXPECT_FALSE(await(provider.loginUser(c.identifier, "secret-2", false)));

        ASSERT_TRUE(provider.error().has_value());
        if (c.errorIsPrefix) {
            EXPECT_TRUE(provider.error()->startsWith(c.error)) << provider.error().value_or(QString()).toStdString();
        } else {
            EXPECT_EQ(*provider.error(), c.error);
        }
        EXPECT_FALSE(provider.isLoading());
        // A failure sends the same two signals as a success, so a view that follows them always
        // sees loading end.
        EXPECT_EQ(changes.count(), 2);
        EXPECT_FALSE(provider.currentUser().has_value());
        // Without a stored user id the next start has no session to restore, even where the failed
        // attempt left a token.
        EXPECT_FALSE(Preferences::contains(sessionKeys::currentUserId));
        EXPECT_EQ(storedToken().has_value(), c.tokenStored);
        // Not checked once a token is stored, because the last case gets as far as writing the row
        // before it fails.
        if (!c.tokenStored) {
            EXPECT_TRUE(rawRows("users").isEmpty()) << "nothing is stored before a usable token";
        }
    }
}

TEST_F(UserProviderSignInTest, AFailedSignInStillRemembersTheIdentifier)
{
    struct Case
    {
        const char* name;
        std::optional<QString> savedBefore;
        bool rememberMe;
        std::optional<QString> savedAfter;
    };
    const std::vector<Case> cases = {
        {"remembered in lower case", std::nullopt, true, QStringLiteral("ann@shop.pk")},
        {"replaces an older one", QStringLiteral("old@shop.pk"), true, QStringLiteral("ann@shop.pk")},
        {"not remembered: the saved one stays", QStringLiteral("old@shop.pk"), false, QStringLiteral("old@shop.pk")},
        {"not remembered, none saved", std::nullopt, false, std::nullopt},
    };
    // The server is away and no user is seeded, so every sign-in below fails and a saved
    // identifier cannot be the result of a success.
    makeServerUnreachable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInstallation();
        if (c.savedBefore)
            Preferences::setValue(sessionKeys::savedEmail, *c.savedBefore);
        UserProvider provider;
        EXPECT_FALSE(await(provider.loginUser("Ann@Shop.PK", "secret-1", c.rememberMe)));
        EXPECT_EQ(Preferences::flag(sessionKeys::rememberMe), c.rememberMe);
        // The choice is written even when it is false, so the key exists in both cases. The saved
        // identifier is different: it is touched only when remembering was asked for.
        EXPECT_TRUE(Preferences::contains(sessionKeys::rememberMe));
        if (c.savedAfter) {
            EXPECT_EQ(Preferences::text(sessionKeys::savedEmail), *c.savedAfter);
        } else {
            EXPECT_FALSE(Preferences::contains(sessionKeys::savedEmail));
        }
    }
}

TEST_F(UserProviderSignInTest, ServerSignInBindsOrWipesByOwner)
{
    struct Case
    {
        const char* name;
        std::optional<qint64> bound;
        QByteArray user;
        bool wiped;
        qint64 boundAfter;
    };
    // The owner of a reply is its parentId or, if that is null, its id; a wipe needs a bound owner
    // that differs from it. Id 15 with parent 7 belongs to the bound 7 and wipes nothing, while id
    // 15 with parent 9 gives 9, wipes and binds 9.
    const std::vector<Case> cases = {
        {"never bound: bound without a wipe", std::nullopt,
         R"({"id":9,"parentId":null,"name":"Bo","email":"bo@other.pk","role":"owner"})", false, 9},
        {"the bound owner: no wipe", 7, R"({"id":7,"parentId":null,"name":"Bo","email":"bo@other.pk","role":"owner"})",
         false, 7},
        {"the bound owner's sub-user: no wipe", 7,
         R"({"id":15,"parentId":7,"name":"Bo","email":"bo@other.pk","role":"staff"})", false, 7},
        {"another owner: wipe", 7, R"({"id":9,"parentId":null,"name":"Bo","email":"bo@other.pk","role":"owner"})", true,
         9},
        {"another owner's sub-user: wipe", 7,
         R"({"id":15,"parentId":9,"name":"Bo","email":"bo@other.pk","role":"admin"})", true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInstallation();
        // The previous owner's data, with that owner signed in.
        const qint64 ownerId = seedUser(makeUser("ann@shop.pk", QStringLiteral("ann"), "secret-1", "owner"));
        const qint64 staffId = seedUser(makeUser("sam@shop.pk", QStringLiteral("sam"), "secret-2", "staff", ownerId));
        await(LocalPermissionService::instance().addPermissionsBulk(
            {permission(staffId, "sales", true, true, true, true)}));
        if (c.bound)
            Preferences::setValue(sessionKeys::boundOwnerId, *c.bound);
        // The session is that of the sub-user, whose one permission row gives the holder a
        // non-empty list to drop. The session must be stored before init, which restores it.
        storeSession(staffId);
        UserProvider provider;
        await(provider.init());
        ASSERT_EQ(provider.permissions().size(), 1);

        fake.service().script("POST", "/api/v1/auth/login", 200, signInReply(c.user, "token-of-bo"));
        QSignalSpy resets(&SessionEvents::instance(), &SessionEvents::tenantDataReset);
        // What the holder itself still held when the others were told to reset.
        std::optional<bool> signedInAtReset;
        // Both values stay empty if the signal never comes, which keeps "not told" apart from
        // "told while signed out".
        std::optional<qsizetype> rightsAtReset;
        // Without a context object the lambda runs directly inside the emit, so it records the
        // holder's state at that very moment and not after the sign-in has finished.
        const auto watch = QObject::connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, [&] {
            signedInAtReset = provider.currentUser().has_value();
            rightsAtReset = provider.permissions().size();
        });

        EXPECT_TRUE(await(provider.loginUser("bo@other.pk", "secret-3", false)))
            << provider.error().value_or(QString()).toStdString();
        // The lambda refers to locals of this round, while SessionEvents lives on. Left connected,
        // it would be called in the next round with references to destroyed objects.
        QObject::disconnect(watch);

        EXPECT_EQ(Preferences::integer(sessionKeys::boundOwnerId), c.boundAfter);
        EXPECT_EQ(storedToken(), QStringLiteral("token-of-bo"));
        ASSERT_TRUE(provider.currentUser().has_value());
        EXPECT_EQ(provider.currentUser()->email, "bo@other.pk");
        EXPECT_EQ(Preferences::integer(sessionKeys::currentUserId), provider.currentUser()->id);
        const QList<QVariantMap> users = rawRows("users");
        if (c.wiped) {
            ASSERT_EQ(users.size(), 1) << "the new user is the only one";
            EXPECT_EQ(users.first().value("email"), "bo@other.pk");
            EXPECT_TRUE(rawRows("permissions").isEmpty());
            EXPECT_EQ(resets.count(), 1);
            // The holder has dropped its user and rights before it tells the others, so a listener
            // that asks it during the reset no longer sees the previous owner's data.
            EXPECT_EQ(signedInAtReset, false);
            EXPECT_EQ(rightsAtReset, 0);
            EXPECT_TRUE(provider.permissions().isEmpty());
        } else {
            // The two seeded users and the new one.
            EXPECT_EQ(users.size(), 3);
            EXPECT_EQ(rawRows("permissions").size(), 1);
            EXPECT_EQ(resets.count(), 0);
        }
    }
}

TEST_F(UserProviderSignInTest, AnInactiveAccountSignsInOnlyThroughTheServer)
{
    // The same owner as in the reply further down, so the server sign-in does not wipe and the
    // seeded row survives to become active again.
    Preferences::setValue(sessionKeys::boundOwnerId, 7);
    const qint64 staffId = seedUser(makeUser("sam@shop.pk", QStringLiteral("sam"), "secret-2", "staff", 7));
    storeSession(staffId);
    UserProvider provider;
    await(provider.init());
    // Marks both the stored row and the copy in memory, and leaves the user signed in: currentUser
    // is still set when its status is read below.
    await(provider.markCurrentUserInactive());
    EXPECT_EQ(rawUser("sam@shop.pk")->value("status"), 0);
    EXPECT_FALSE(provider.currentUser()->status);

    // No local sign-in with the right password; offline there is no way in.
    makeServerUnreachable();
    // The password is right, so the inactive status alone blocks the local match. The attempt then
    // goes on to the server, which is why the error is a network error.
    EXPECT_FALSE(await(provider.loginUser("sam", "secret-2", false)));
    EXPECT_TRUE(provider.error().value_or(QString()).startsWith("Network error: "));

    // The server lets the account in again: the row is active from then on.
    reachServer();
    fake.service().script("POST", "/api/v1/auth/login", 200,
                          signInReply(R"({"id":12,"parentId":7,"name":"Sam","email":"sam@shop.pk","role":"staff"})"));
    EXPECT_TRUE(await(provider.loginUser("sam", "secret-2", false)));
    EXPECT_EQ(provider.currentUser()->id, staffId);
    EXPECT_TRUE(provider.currentUser()->status);
    EXPECT_EQ(rawUser("sam@shop.pk")->value("status"), 1);
    // Calls the local service directly, so no server reply can stand in for the match: the status
    // in the row was all that had blocked it.
    EXPECT_TRUE(await(LocalUserService::instance().loginUser("sam", "secret-2")).has_value());
}

TEST_F(UserProviderSignInTest, NeitherPasswordNorTokenIsLogged)
{
    // Created before the sign-in so that the capture covers all of it.
    LogCapture log;
    fake.service().script("POST", "/api/v1/auth/login", 200, signInReply(kAnnOwner, "secret-token-xyz"));
    UserProvider provider;
    EXPECT_TRUE(await(provider.loginUser("ann@shop.pk", "pw-very-secret", false)));
    // Shows that the capture does receive the messages of this sign-in. With an empty log the two
    // checks below would pass without proving anything.
    EXPECT_TRUE(log.contains("✅ Server login + local sync complete"));
    EXPECT_FALSE(log.contains("pw-very-secret"));
    EXPECT_FALSE(log.contains("secret-token-xyz"));
}

} // namespace
