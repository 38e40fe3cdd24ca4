// The user holder against the local stand-in vendor service, end to end.
#include "core/services/server_side_services/remote_user_service.h"
#include "support/user_provider_fixture.h"
#include "core/session_events.h"
#include "support/stand_in_service.h"
#include "core/models/permission_modules.h"

#include <QJsonArray>

#include <QSignalSpy>

namespace {

using namespace session_testing;

// These cases run the holder against a running service in place of scripted replies, so each step
// builds on what the earlier ones left on both sides. They check the result twice, on the server
// through direct requests and here through the local services and raw rows. Background sign-ins
// are followed by counting token writes.
class UserProviderStandInTest : public UserProviderTestBase
{
};

// Counts writes instead of looking at the token, since a token is already stored when the
// background sign-in replaces it and its mere presence would not show that the new one has come.
int tokenWrites(const FakeSecretStore& secure)
{
    return int(secure.calls.count(QStringLiteral("write auth_token")));
}

TEST_F(UserProviderStandInTest, OwnerRegistersSignsInChangesThePasswordAndAnotherOwnerTakesOver)
{
    // Declared before the provider, so it is destroyed after it and the service outlasts the
    // holder that talks to it.
    StandInService standIn;
    // An empty endpoint means that the service did not start; going on would only yield network
    // errors that hide the cause.
    ASSERT_FALSE(standIn.endpoint().isEmpty()) << standIn.error().toStdString();
    RestClient::instance().setTimeoutMs(20000);
    UserProvider provider;

    // The owner registers; the installation is bound to the server's id of that owner.
    ASSERT_TRUE(await(provider.ownerRegister("ann@shop.pk", "Ann Lee", "first-secret", "ann_lee")))
        << provider.error().value_or(QString()).toStdString();
    const qint64 annServerId = provider.currentUser()->id.value();
    EXPECT_EQ(Preferences::integer(sessionKeys::boundOwnerId), annServerId);
    // The registration stores the first token, which is the base for the wait for the second write
    // below.
    EXPECT_EQ(tokenWrites(secure), 1);

    // The sign-in matches locally; the background sign-in then stores a fresh token.
    ASSERT_TRUE(await(provider.loginUser("ANN_LEE", "first-secret", true)));
    EXPECT_EQ(provider.currentUser()->email, "ann@shop.pk");
    EXPECT_EQ(Preferences::text(sessionKeys::savedEmail), "ann_lee");
    // Also keeps the order of the test: the steps that follow need the fresh token, and loginUser
    // has returned before it arrived.
    ASSERT_TRUE(waitUntil([&] { return tokenWrites(secure) == 2; }));

    // Online with that token, the password changes on the server and then here.
    ASSERT_TRUE(await(provider.canSync()));
    ASSERT_TRUE(await(provider.changePassword("first-secret", "second-secret")))
        << provider.error().value_or(QString()).toStdString();
    RemoteUserService remote;
    // Asked of the server directly, past the holder and its local match, so the answer shows the
    // password that the server itself has now.
    EXPECT_TRUE(await(remote.loginFromServer("ann@shop.pk", "second-secret")).value("success").toBool());
    EXPECT_FALSE(await(remote.loginFromServer("ann@shop.pk", "first-secret")).value("success").toBool());
    EXPECT_TRUE(await(LocalUserService::instance().loginUser("ann_lee", "second-secret")).has_value());

    // A wrong current password changes nothing anywhere.
    EXPECT_FALSE(await(provider.changePassword("first-secret", "third-secret")));
    EXPECT_EQ(provider.error(), QStringLiteral("Current password is incorrect"));
    // The earlier password still signs in on the server, so the refused change did not get there.
    EXPECT_TRUE(await(remote.loginFromServer("ann@shop.pk", "second-secret")).value("success").toBool());

    await(provider.logout());
    EXPECT_FALSE(provider.currentUser().has_value());

    // Another shop's owner, registered elsewhere, signs in here: through the server, which
    // empties this installation and binds it to the new owner.
    const QJsonObject other = await(remote.registerToServer("bo@other.pk", "Bo", "bo-secret-1", "owner", "bo"));
    ASSERT_TRUE(other.value("success").toBool());
    const qint64 boServerId = other.value("user").toObject().value("id").toInteger();
    // Created after the sign-out, so it counts only the takeover. One reset there also shows that
    // signing out keeps the binding, because an unbound installation is bound without a wipe.
    QSignalSpy resets(&SessionEvents::instance(), &SessionEvents::tenantDataReset);

    ASSERT_TRUE(await(provider.loginUser("bo", "bo-secret-1", false)))
        << provider.error().value_or(QString()).toStdString();

    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(Preferences::integer(sessionKeys::boundOwnerId), boServerId);
    const QList<QVariantMap> users = rawRows("users");
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users.first().value("email"), "bo@other.pk");
    EXPECT_EQ(users.first().value("username"), "bo");
    EXPECT_EQ(users.first().value("serverId"), boServerId);
    EXPECT_EQ(provider.currentUser()->role, "owner");
    // No step above granted this right, and yet the owner has it.
    EXPECT_TRUE(provider.hasPermission("settings", "edit"));

    // The first owner's password no longer signs in here at all.
    EXPECT_FALSE(await(LocalUserService::instance().loginUser("ann_lee", "second-secret")).has_value());
}

// The stand-in's permission set of the server user `serverId`, as a matrix.
PermissionMatrix serverRights(qint64 serverId, const QString& token)
{
    const RestReply reply = await(RestClient::instance().send("GET", QStringLiteral("/permissions/%1").arg(serverId),
                                                              std::nullopt, token, false));
    // The status of the reply is not looked at: without a "permissions" array the list is empty,
    // the matrix grants nothing and the comparison in the test fails.
    const QJsonArray rows = QJsonDocument::fromJson(reply.body).object().value("permissions").toArray();
    PermissionMatrix matrix;
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        const QString module = row.value("module").toString();
        matrix.set(module, "view", row.value("canView").toBool());
        matrix.set(module, "add", row.value("canAdd").toBool());
        matrix.set(module, "edit", row.value("canEdit").toBool());
        matrix.set(module, "delete", row.value("canDelete").toBool());
    }
    return matrix;
}

PermissionMatrix alternating(bool startOn)
{
    PermissionMatrix matrix;
    const QStringList modules = permissionModules::all();
    // A flag is on when row plus column is even and startOn is true. Row 0 then has columns 0 and
    // 2 on, row 1 has 1 and 3; with startOn false it is the exact opposite, so an edit from one to
    // the other changes every flag.
    for (qsizetype row = 0; row < modules.size(); ++row) {
        for (qsizetype column = 0; column < 4; ++column)
            matrix.set(modules.at(row), PermissionMatrix::actions().at(column), ((row + column) % 2 == 0) == startOn);
    }
    return matrix;
}

TEST_F(UserProviderStandInTest, SubUsersReachTheServerWithTheirRightsAndTheirTypedPassword)
{
    StandInService standIn;
    ASSERT_FALSE(standIn.endpoint().isEmpty()) << standIn.error().toStdString();
    RestClient::instance().setTimeoutMs(20000);
    UserProvider provider;
    ASSERT_TRUE(await(provider.ownerRegister("ann@shop.pk", "Ann Lee", "first-secret", "ann_lee")));
    ASSERT_TRUE(await(provider.loginUser("ann_lee", "first-secret", true)));
    // Wait for the second write before copying the token below, otherwise the copy could be the
    // one from the registration.
    ASSERT_TRUE(waitUntil([&] { return tokenWrites(secure) == 2; }));
    const QString token = *storedToken();
    // Gives the server id in the stored row, which is null as long as the server has not
    // registered the sub-user.
    const auto created = [](const QString& email) { return rawUser(email)->value("serverId"); };

    // Online: registered at once, the rights sent after, and an edit sends its rights too.
    User till;
    till.name = "Till";
    till.email = "till@shop.pk";
    till.password = "Till-Typed 1";
    ASSERT_TRUE(await(provider.createSubUserWithPermissions(alternating(true), till)))
        << provider.error().value_or(QString()).toStdString();
    ASSERT_FALSE(created("till@shop.pk").isNull());
    const qint64 tillServerId = created("till@shop.pk").toLongLong();
    // Reads the rights back from the server, so it fails if they were stored only in the local
    // rows.
    EXPECT_EQ(serverRights(tillServerId, token), alternating(true));
    EXPECT_EQ(rawUser("till@shop.pk")->value("isSynced"), 1);
    await(provider.loadUsers());
    // Relies on the newest sub-user being the last in the loaded list.
    User stored = provider.users().last();
    ASSERT_TRUE(await(provider.updateSubUserWithPermissions(alternating(false), stored)));
    EXPECT_EQ(serverRights(tillServerId, token), alternating(false));

    // Offline: stored with the password kept; the next users step registers it and sends its rights.
    network.report({"none"});
    // Takes over the name but gets its own e-mail and password, so the two sign-ins at the end
    // cannot be mistaken for each other.
    User late = till;
    late.email = "late@shop.pk";
    late.password = "Late-Typed 2";
    ASSERT_TRUE(await(provider.createSubUserWithPermissions(alternating(false), late)));
    EXPECT_TRUE(created("late@shop.pk").isNull());
    network.report({"wifi"});
    // Called by hand after the network is back; one run has to do both, register the user and send
    // its rights, as the checks below expect.
    const SyncOutcome outcome = await(provider.syncUnsyncedUsers());
    EXPECT_EQ(outcome.kind, SyncOutcome::Kind::sent);
    ASSERT_FALSE(created("late@shop.pk").isNull());
    EXPECT_EQ(serverRights(created("late@shop.pk").toLongLong(), token), alternating(false));

    RemoteUserService remote;
    // The local row has only a verifier, from which the password cannot be recovered, so this
    // sign-in works only if the kept password was sent.
    EXPECT_TRUE(await(remote.loginFromServer("late@shop.pk", "Late-Typed 2")).value("success").toBool());
    EXPECT_TRUE(await(remote.loginFromServer("till@shop.pk", "Till-Typed 1")).value("success").toBool());
    for (const QVariantMap& row : rawRows("users"))
        EXPECT_TRUE(row.value("password").toString().startsWith("$argon2id$"))
            << row.value("email").toString().toStdString();
    // Once the server has the sub-users, no typed password may stay behind in the secret store.
    for (auto it = secure.secrets.cbegin(); it != secure.secrets.cend(); ++it)
        EXPECT_FALSE(it.key().startsWith("pending_password_")) << it.key().toStdString();
}

} // namespace
