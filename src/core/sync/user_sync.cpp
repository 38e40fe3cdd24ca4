#include "core/sync/user_sync.h"

#include "core/logging.h"
#include "core/models/user.h"
#include "core/platform/preference_keys.h"
#include "core/platform/preferences.h"
#include "core/pos_error.h"
#include "core/services/local_permission_service.h"
#include "core/services/local_user_service.h"
#include "core/services/server_side_services/remote_permission_service.h"
#include "core/services/server_side_services/remote_user_service.h"
#include "core/sync/family_steps.h"
#include "core/sync/in_flight_claim.h"
#include "core/sync/pending_sub_user_password.h"
#include "core/sync/push_step.h"
#include "core/sync/sync_gate.h"

#include <QJsonObject>

#include <optional>

namespace {

QString identify(const User& user)
{
    return user.email.isEmpty() ? user.username.value_or(QString()) : user.email;
}

// The stored username trimmed, else the part of the e-mail before its first "@".
QString usernameToSend(const User& user)
{
    const QString stored = user.username.value_or(QString()).trimmed();
    return stored.isEmpty() ? user.email.section(QLatin1Char('@'), 0, 0) : stored;
}

QCoro::Task<std::optional<User>> signedInUser()
{
    const std::optional<qint64> id = Preferences::integer(sessionKeys::currentUserId);
    if (!id)
        co_return std::nullopt;
    auto reading = LocalUserService::instance().getUserById(*id);
    std::optional<User> user = co_await std::move(reading);
    co_return user;
}

// Rewritten by local id: a username-only sub-user has no e-mail to find it by.
QCoro::Task<void> markSynced(User user)
{
    user.isSynced = 1;
    auto writing = LocalUserService::instance().rewriteUser(user);
    co_await std::move(writing);
}

// The owner's row only ever takes the owner's own server id: the id of the owner this installation
// is bound to, never that of an admin who happens to be signed in.
QCoro::Task<void> markOwner(User owner)
{
    if (!owner.serverId)
        owner.serverId = Preferences::integer(sessionKeys::boundOwnerId);
    auto marking = markSynced(owner);
    co_await std::move(marking);
}

// Sends the registered sub-user's permission rows, then marks the row.
QCoro::Task<void> sendRightsAndMark(User subUser, QString token)
{
    auto reading = LocalPermissionService::instance().getPermissionsBySubUser(*subUser.id);
    const QList<UserPermission> rights = co_await std::move(reading);
    if (!rights.isEmpty()) {
        auto sending = RemotePermissionService::createPermissions(rights, *subUser.serverId, token);
        co_await std::move(sending);
    }
    auto marking = markSynced(subUser);
    co_await std::move(marking);
}

QCoro::Task<void> registerOrMark(User subUser, std::optional<User> signedIn, QString token)
{
    auto registering = UserSync::registerSubUser(subUser, usernameToSend(subUser), UserSync::parentServerId(signedIn),
                                                 std::move(token));
    const bool registered = co_await std::move(registering);
    if (registered || subUser.isSynced != 0)
        co_return;
    qCWarning(lcSync).noquote()
        << QStringLiteral("⚠️ User %1 not registered: no password is kept for it").arg(identify(subUser));
    auto marking = markSynced(subUser);
    co_await std::move(marking);
}

QCoro::Task<void> pushOne(User listed, std::optional<User> signedIn, QString token)
{
    try {
        // A sub-user being registered or sent by another sender (the registration right after a
        // create) is left to it; otherwise the row is read again, as that sender may have finished
        // with it since the list was read.
        std::optional<InFlightClaim> claim;
        if (!listed.isOwner()) {
            claim.emplace(QString::fromLatin1(UserSync::kClaimFamily), *listed.id);
            if (!claim->isClaimed())
                co_return;
        }
        auto rereading = LocalUserService::instance().getUserById(*listed.id);
        const std::optional<User> current = co_await std::move(rereading);
        if (!current)
            co_return;
        const User& user = *current;
        if (user.isOwner()) {
            if (user.isSynced == 0) {
                auto marking = markOwner(user);
                co_await std::move(marking);
            }
        } else if (user.serverId) {
            if (user.isSynced == 0) {
                auto sending = sendRightsAndMark(user, token);
                co_await std::move(sending);
            }
        } else {
            auto registering = registerOrMark(user, signedIn, token);
            co_await std::move(registering);
        }
    } catch (const std::exception& error) {
        qCWarning(lcSync).noquote() << QStringLiteral("❌ User sync failed: ") + PushStep::reason(error);
    }
}

} // namespace

namespace {

QCoro::Task<void> sendAll(QString token)
{
    LocalUserService& users = LocalUserService::instance();
    auto openingUsers = users.init();
    co_await std::move(openingUsers);
    auto openingRights = LocalPermissionService::instance().init();
    co_await std::move(openingRights);
    auto finding = signedInUser();
    const std::optional<User> signedIn = co_await std::move(finding);
    // Every row, not only the unsynchronised ones: a sub-user marked earlier for want of a kept
    // password is registered as soon as one is kept.
    auto reading = users.getAllUsers();
    const QList<User> all = co_await std::move(reading);
    for (const User& user : all) {
        auto handling = pushOne(user, signedIn, token);
        co_await std::move(handling);
    }
}

} // namespace

QCoro::Task<void> UserSync::push()
{
    return familySteps::guardedPush(QStringLiteral("users"), &sendAll);
}

QCoro::Task<void> UserSync::fillIfAtMostOneUser()
{
    LocalUserService& users = LocalUserService::instance();
    auto opening = users.init();
    co_await std::move(opening);
    auto reading = users.getAllUsers();
    const QList<User> stored = co_await std::move(reading);
    if (stored.size() > 1)
        co_return;
    auto gating = SyncGate::tokenIfOnline();
    const std::optional<QString> token = co_await std::move(gating);
    if (!token)
        co_return;
    auto fetching = RemoteUserService::getUsers(*token);
    const QList<User> fetched = co_await std::move(fetching);
    if (fetched.isEmpty())
        co_return;
    auto storing = users.insertFullUsers(fetched);
    co_await std::move(storing);
}

QCoro::Task<bool> UserSync::registerSubUser(User subUser, QString username, std::optional<qint64> parentId,
                                            QString token)
{
    auto reading = PendingSubUserPassword::read(*subUser.id);
    const std::optional<QString> password = co_await std::move(reading);
    if (!password)
        co_return false;

    RemoteUserService remote;
    auto registering =
        remote.registerToServer(subUser.email, subUser.name, *password, subUser.role, username, parentId, token);
    const QJsonObject reply = co_await std::move(registering);
    if (reply.value(QStringLiteral("success")) != QJsonValue(true))
        throw PosError(reply.value(QStringLiteral("message")).toString(QStringLiteral("Registration failed")));
    const std::optional<qint64> serverId = PushStep::createdId(reply.value(QStringLiteral("user")).toObject());
    if (!serverId)
        throw PosError(QStringLiteral("the server answered no user id"));

    // Stored before the rights go, so a refusal of those never registers the sub-user twice.
    User registered = subUser;
    registered.serverId = serverId;
    if (!username.isEmpty())
        registered.username = username;
    registered.isSynced = 0;
    // The row read back carries no password: the verifier stays as it is.
    registered.password.clear();
    auto storing = LocalUserService::instance().rewriteUser(registered);
    co_await std::move(storing);

    try {
        auto forgetting = PendingSubUserPassword::forget(*subUser.id);
        co_await std::move(forgetting);
    } catch (const std::exception& error) {
        qCWarning(lcSync).noquote() << QStringLiteral("⚠️ A kept password could not be removed: ") +
                                           PushStep::reason(error);
    }

    auto finishing = sendRightsAndMark(registered, std::move(token));
    co_await std::move(finishing);
    co_return true;
}

std::optional<qint64> UserSync::parentServerId(const std::optional<User>& signedIn)
{
    if (signedIn && signedIn->serverId)
        return signedIn->serverId;
    return Preferences::integer(sessionKeys::boundOwnerId);
}
