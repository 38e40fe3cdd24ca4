/*
 * Registers an owner with the server, then mirrors the account in the local user store. The
 * taken-username check comes first because it needs no request. Once the server accepts, the token
 * and the registered mark are kept, the installation is bound, and the row is written. A failure
 * after that acceptance still answers a refusal, but the token and mark already written stay.
 */
#include "core/session/registration_flow.h"

#include "core/models/row_readers.h"
#include "core/platform/preference_keys.h"
#include "core/platform/preferences.h"
#include "core/pos_error.h"
#include "core/services/local_user_service.h"
#include "core/services/server_side_services/remote_user_service.h"
#include "core/session/server_reply.h"
#include "core/session/sign_in_flow.h"
#include "core/session/tenant_binding.h"
#include "core/token_store.h"

namespace {

RegistrationOutcome refused(const QString& message)
{
    return RegistrationOutcome{std::nullopt, message};
}

} // namespace

QCoro::Task<RegistrationOutcome> RegistrationFlow::registerOwner(QString email, QString name, QString password,
                                                                 QString username)
{
    LocalUserService& users = LocalUserService::instance();
    try {
        auto preparing = users.init();
        co_await std::move(preparing);
        // Usernames compare without regard to letter case, as they sign in.
        auto checking = users.usernameExists(username);
        const bool taken = co_await std::move(checking);
        if (taken)
            co_return refused(QStringLiteral("Username already taken"));

        RemoteUserService remote;
        auto registering =
            remote.registerToServer(email, name, password, QStringLiteral("owner"), username, std::nullopt);
        const ServerReply reply(co_await std::move(registering));
        if (!reply.succeeded())
            co_return refused(reply.messageOr(QStringLiteral("Registration failed")));

        const QString token = reply.token();
        if (!token.isEmpty()) {
            auto storing = TokenStore::setToken(token);
            co_await std::move(storing);
        }
        Preferences::setValue(sessionKeys::isRegistered, true);

        const QJsonObject user = reply.userObject();
        // Binding has to precede storing the row: it may empty the local tables, and a row written
        // earlier would be lost with them.
        if (const std::optional<qint64> ownerId = ServerReply::ownerIdFrom(user)) {
            auto binding = TenantBinding::bindOrWipe(*ownerId);
            co_await std::move(binding);
        }

        // The owner's row takes the server's id as its local id; its server id follows at the
        // synchronisation of users.
        User row = ServerReply::rowOf(user, username, password);
        row.id = rows::optionalInteger(user.toVariantMap(), QStringLiteral("id"));
        row.serverId = std::nullopt;
        // A row without a parent is what marks an owner; the permission lookup at sign-in relies
        // on it.
        row.parentId = std::nullopt;
        row.isSynced = 0;

        // The e-mail as typed decides whether an existing row is rewritten or a new one added,
        // while the row itself carries the server's e-mail.
        auto keeping = SignInFlow::storeServerUser(email, row);
        co_await std::move(keeping);

        // The store needed the typed password, so it is cleared after the await and before the row
        // goes back to the caller.
        row.password.clear();
        row.email = row.email.toLower();
        if (row.username)
            row.username = row.username->toLower();
        co_return RegistrationOutcome{row, std::nullopt};
    } catch (const std::exception& error) {
        co_return refused(QStringLiteral("Registration failed: ") + PosError::textOf(error));
    }
}
