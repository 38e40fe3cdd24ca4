/*
 * Changes a password in three steps: prove the current one locally, ask the server if a token can
 * be had, then rewrite the local verifier. Each step that refuses or throws ends the run before
 * the next store is touched. Failures raised here or in the services reach the caller as text
 * through the catch, and an empty optional means success.
 */
#include "core/session/password_change_flow.h"

#include "core/models/user.h"
#include "core/platform/preference_keys.h"
#include "core/platform/preferences.h"
#include "core/pos_error.h"
#include "core/services/local_user_service.h"
#include "core/services/server_side_services/remote_user_service.h"
#include "core/session/server_reply.h"
#include "core/session/session_gate.h"

QCoro::Task<std::optional<QString>> PasswordChangeFlow::change(QString currentPassword, QString newPassword)
{
    try {
        const std::optional<qint64> userId = Preferences::integer(sessionKeys::currentUserId);
        if (!userId)
            throw PosError(QStringLiteral("User not logged in"));
        LocalUserService& users = LocalUserService::instance();
        auto preparing = users.init();
        co_await std::move(preparing);

        auto verifying = currentPasswordMatches(*userId, currentPassword);
        const bool verified = co_await std::move(verifying);
        if (!verified)
            co_return std::optional<QString>(QStringLiteral("Current password is incorrect"));

        // The server first: the local verifier changes only once the server has taken the new
        // password, so the two never disagree while the server can be reached.
        auto gating = SessionGate::tokenIfReachable();
        const std::optional<QString> token = co_await std::move(gating);
        if (token) {
            RemoteUserService remote;
            auto sending = remote.changePasswordOnServer(currentPassword, newPassword, *token);
            // A refusal throws and so skips the local update below, which leaves the old password
            // in force on this device.
            const ServerReply reply(co_await std::move(sending));
            if (!reply.succeeded())
                throw PosError(reply.messageOr(QStringLiteral("Failed")));
        }

        auto storing = users.updatePasswordLocal(newPassword, *userId);
        co_await std::move(storing);
        co_return std::nullopt;
    } catch (const std::exception& error) {
        co_return std::optional<QString>(PosError::textOf(error));
    }
}

QCoro::Task<bool> PasswordChangeFlow::currentPasswordMatches(qint64 userId, QString password)
{
    LocalUserService& users = LocalUserService::instance();
    auto looking = users.getUserById(userId);
    const std::optional<User> user = co_await std::move(looking);
    if (!user)
        throw PosError(QStringLiteral("User not found"));
    // The login check takes an identifier rather than an id, so the row's e-mail stands in, or its
    // username when the e-mail is empty.
    const QString identifier = user->email.isEmpty() ? user->username.value_or(QString()) : user->email;
    auto matching = users.loginUser(identifier, password);
    const std::optional<User> found = co_await std::move(matching);
    // A matching password is not enough: if the identifier led to row 7 while the session belongs
    // to row 5, the answer is false.
    co_return found && found->id == user->id;
}
