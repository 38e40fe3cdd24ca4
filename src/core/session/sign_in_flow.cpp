#include "core/session/sign_in_flow.h"

#include "core/logging.h"
#include "core/models/row_readers.h"
#include "core/platform/preference_keys.h"
#include "core/platform/preferences.h"
#include "core/pos_error.h"
#include "core/services/local_permission_service.h"
#include "core/services/local_user_service.h"
#include "core/services/server_side_services/remote_user_service.h"
#include "core/session/server_reply.h"
#include "core/session/tenant_binding.h"
#include "core/token_store.h"

namespace {

// The row a server sign-in stores: the server's id as its server id, its owner as parent,
// synchronised.
User rowFromServer(const QJsonObject& user, const std::optional<QString>& username, const QString& password)
{
    const QVariantMap map = user.toVariantMap();
    User row = ServerReply::rowOf(user, username, password);
    row.id = std::nullopt;
    row.serverId = rows::optionalInteger(map, QStringLiteral("id"));
    row.parentId = rows::optionalInteger(map, QStringLiteral("parentId"));
    row.isSynced = 1;
    return row;
}

SignInOutcome refused(const QString& message)
{
    return SignInOutcome{std::nullopt, message};
}

} // namespace

QCoro::Task<SignInOutcome> SignInFlow::signIn(QString identifier, QString password, bool rememberMe)
{
    // Every lookup and request below uses the identifier in lower case.
    const QString key = identifier.toLower();
    try {
        auto usersReady = LocalUserService::instance().init();
        co_await std::move(usersReady);
        auto permissionsReady = LocalPermissionService::instance().init();
        co_await std::move(permissionsReady);

        // Written before the lookup: a failed sign-in still remembers the identifier.
        Preferences::setValue(sessionKeys::rememberMe, rememberMe);
        if (rememberMe)
            Preferences::setValue(sessionKeys::savedEmail, key);

        auto matching = LocalUserService::instance().loginUser(key, password);
        const std::optional<User> local = co_await std::move(matching);
        if (local) {
            auto signing = signedIn(*local);
            SignedInUser session = co_await std::move(signing);
            qCInfo(lcSession).noquote() << "✅ Local login success";
            // Not awaited: the user works on while the server issues a fresh token.
            refreshTokenInBackground(key, password);
            co_return SignInOutcome{std::move(session), std::nullopt};
        }

        auto signingIn = serverSignIn(key, password);
        SignInOutcome outcome = co_await std::move(signingIn);
        co_return outcome;
    } catch (const std::exception& error) {
        const QString text = PosError::textOf(error);
        qCWarning(lcSession).noquote() << QStringLiteral("❌ LOGIN ERROR: ") + text;
        co_return refused(QStringLiteral("Login failed: ") + text);
    }
}

QCoro::Task<SignInOutcome> SignInFlow::serverSignIn(QString identifier, QString password)
{
    qCInfo(lcSession).noquote() << "🌍 Trying server login...";
    RemoteUserService remote;
    auto asking = remote.loginFromServer(identifier, password);
    const ServerReply reply(co_await std::move(asking));
    if (!reply.succeeded())
        co_return refused(reply.messageOr(QStringLiteral("Invalid email or password")));
    const QString token = reply.token();
    if (token.isEmpty())
        co_return refused(QStringLiteral("Invalid server token"));

    // Stored before anything else can fail: a later failure leaves the token (and a wipe) in place.
    auto storing = TokenStore::setToken(token);
    co_await std::move(storing);
    const QJsonObject user = reply.userObject();
    if (const std::optional<qint64> ownerId = ServerReply::ownerIdFrom(user)) {
        auto binding = TenantBinding::bindOrWipe(*ownerId);
        co_await std::move(binding);
    }

    auto naming = usernameForServerRow(user, identifier);
    const std::optional<QString> username = co_await std::move(naming);
    const User row = rowFromServer(user, username, password);
    // Matched by the e-mail the server answers, not by the identifier: a user who signs in by
    // username must keep its row (its local id carries the permission rows), not get a new one.
    auto storingRow = storeServerUser(row.email, row);
    co_await std::move(storingRow);

    auto reading = LocalUserService::instance().loginUser(identifier, password);
    const std::optional<User> stored = co_await std::move(reading);
    if (!stored)
        throw PosError(QStringLiteral("User reload failed after server login"));
    auto signing = signedIn(*stored);
    SignedInUser session = co_await std::move(signing);
    qCInfo(lcSession).noquote() << "✅ Server login + local sync complete";
    co_return SignInOutcome{std::move(session), std::nullopt};
}

QCoro::Task<void> SignInFlow::storeServerUser(QString email, User row)
{
    LocalUserService& users = LocalUserService::instance();
    auto checking = users.emailExists(email);
    const bool known = co_await std::move(checking);
    if (known) {
        auto updating = users.updateUserById(row);
        co_await std::move(updating);
    } else {
        auto inserting = users.registerUser(row);
        co_await std::move(inserting);
    }
}

QCoro::Task<std::optional<QString>> SignInFlow::usernameForServerRow(QJsonObject user, QString identifier)
{
    // The server's own username when it sends one.
    const QJsonValue given = user.value(QStringLiteral("username"));
    if (given.isString() && !given.toString().isEmpty())
        co_return std::optional<QString>(given.toString().toLower());
    // The server accepted the identifier, and it is not the e-mail address: it is the username.
    const QString email = ServerReply::text(user.value(QStringLiteral("email"))).toLower();
    if (identifier != email)
        co_return std::optional<QString>(identifier);
    // Signed in by e-mail and no username in the reply: keep the stored one, which rewriting the row
    // would otherwise drop.
    auto listing = LocalUserService::instance().getAllUsers();
    const QList<User> stored = co_await std::move(listing);
    for (const User& candidate : stored) {
        if (candidate.email.toLower() == email)
            co_return candidate.username;
    }
    co_return std::nullopt;
}

QCoro::Task<void> SignInFlow::refreshTokenInBackground(QString identifier, QString password)
{
    try {
        RemoteUserService remote;
        auto asking = remote.loginFromServer(identifier.toLower(), password);
        const ServerReply reply(co_await std::move(asking));
        const QString token = reply.token();
        if (!reply.succeeded() || token.isEmpty())
            co_return;
        auto storing = TokenStore::setToken(token);
        co_await std::move(storing);
        if (const std::optional<qint64> ownerId = ServerReply::ownerIdFrom(reply.user()))
            TenantBinding::bindIfUnbound(*ownerId);
        qCInfo(lcSession).noquote() << "🔄 Silent server sync success";
    } catch (const std::exception& error) {
        qCWarning(lcSession).noquote() << QStringLiteral("⚠️ Silent sync failed: ") + PosError::textOf(error);
    }
}

QCoro::Task<SignedInUser> SignInFlow::signedIn(User user)
{
    if (user.id)
        Preferences::setValue(sessionKeys::currentUserId, *user.id);
    auto loading = permissionsOf(user);
    QList<UserPermission> permissions = co_await std::move(loading);
    co_return SignedInUser{std::move(user), std::move(permissions)};
}

QCoro::Task<std::optional<SignedInUser>> SignInFlow::resume()
{
    // An expired stored token is dropped by the token store and reads as none.
    auto reading = TokenStore::getToken();
    const std::optional<QString> token = co_await std::move(reading);
    if (!token || token->isEmpty())
        co_return std::nullopt;
    const std::optional<qint64> userId = Preferences::integer(sessionKeys::currentUserId);
    if (!userId)
        co_return std::nullopt;

    auto looking = LocalUserService::instance().getUserById(*userId);
    const std::optional<User> user = co_await std::move(looking);
    if (!user || !user->status) {
        // A session cannot resume without its row, nor for an account that may not sign in locally.
        qCWarning(lcSession).noquote() << (user ? QStringLiteral("❌ Stored session belongs to an inactive account → "
                                                                 "clearing stale session")
                                                : QStringLiteral("❌ No local user for stored session → clearing "
                                                                 "stale session"));
        auto clearing = TokenStore::clear();
        co_await std::move(clearing);
        Preferences::remove(sessionKeys::currentUserId);
        co_return std::nullopt;
    }
    auto loading = permissionsOf(*user);
    QList<UserPermission> permissions = co_await std::move(loading);
    co_return SignedInUser{*user, std::move(permissions)};
}

QCoro::Task<QList<UserPermission>> SignInFlow::permissionsOf(User user)
{
    auto preparing = LocalPermissionService::instance().init();
    co_await std::move(preparing);
    // The owner has every right without rows.
    if (!user.parentId || !user.id)
        co_return QList<UserPermission>();
    auto reading = LocalPermissionService::instance().getPermissionsBySubUser(*user.id);
    QList<UserPermission> rows = co_await std::move(reading);
    co_return rows;
}
