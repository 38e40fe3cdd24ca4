#pragma once

#include "models/user.h"
#include "models/user_permission.h"
#include "services/server_side_services/remote_user_service.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class LocalPermissionService;
class LocalUserService;

// The preferences of the session.
namespace sessionKeys {

inline const QString currentUserId = QStringLiteral("current_user_id"); // local id of the signed-in user
inline const QString boundOwnerId = QStringLiteral("bound_owner_id");   // server id of the owner of the data
inline const QString rememberMe = QStringLiteral("remember_me");        // the login form fills in the identifier
inline const QString savedEmail = QStringLiteral("saved_email");        // that identifier, in lower case
inline const QString isRegistered = QStringLiteral("is_registered");    // an owner registered here

} // namespace sessionKeys

// The shared state holder of the signed-in user. This is its session half: sign-in (local first,
// with a background server sign-in; through the server when nothing matches locally), the binding
// of the installation to one owner with the wipe of another owner's data, resuming a stored
// session, sign-out, owner registration, the password change, the signed-in user's permission rows
// with the permission rule, and the gate of every server call.
//
// Its other half, the sub-users (the list `users`, its search text and role filter, creating and
// editing sub-users with their rights, and the sub-user synchronisation step), belongs to the
// users-and-permissions work: it reads `currentUser()` and `permissions()`, gates its server calls
// with `canSync()`, and drops what it adds in `resetTenantData()`.
//
// Passwords are taken exactly as typed, never trimmed. Identifiers and e-mail addresses are used in
// lower case. When a server sign-in or a registration brings in another owner than the one this
// installation is bound to, the local tables are emptied, this holder forgets the signed-in user,
// and `SessionEvents::tenantDataReset()` tells every other state holder to drop what it holds.
class UserProvider : public QObject
{
    Q_OBJECT

public:
    explicit UserProvider(QObject* parent = nullptr);

    // True while a sign-in, registration or password change runs.
    bool isLoading() const { return m_isLoading; }
    // The message of the last failed sign-in, registration or password change; cleared when one
    // of them starts.
    std::optional<QString> error() const { return m_error; }
    // The signed-in user, without a password.
    std::optional<User> currentUser() const { return m_currentUser; }
    // The signed-in user's permission rows (none for the owner, who needs none).
    QList<UserPermission> permissions() const { return m_permissions; }
    // The sub-users (filled by the sub-user half).
    QList<User> users() const { return m_users; }

    // The user store ready, then a stored session resumed when possible. Failures reach the caller.
    QCoro::Task<void> init();
    // Signs in with an e-mail address or a username and the password as typed. Answers whether it
    // worked; on failure `error()` says why.
    QCoro::Task<bool> loginUser(QString identifier, QString password, bool rememberMe);
    // Signs out: no current user, no token, no stored user id, "remember_me" off.
    QCoro::Task<void> logout();
    // Registers the owner with the vendor's service and stores the row; the owner signs in next.
    QCoro::Task<bool> ownerRegister(QString email, QString name, QString password, QString username);
    // Changes the signed-in user's password: on the server first when it can be reached, and the
    // local verifier only once the server has accepted (or alone when the server cannot be reached).
    QCoro::Task<bool> changePassword(QString currentPassword, QString newPassword);
    // Whether an owner or admin row exists locally.
    QCoro::Task<bool> ownerExists();
    // Online and a token stored: the gate of every server call of this holder.
    QCoro::Task<bool> canSync();
    // The server said the account is locked: the signed-in user's row is marked inactive, so that
    // it signs in again only through the server. Failures reach the caller.
    QCoro::Task<void> markCurrentUserInactive();

    // The signed-in user's row for `module`, if there is one.
    std::optional<UserPermission> getPermissionForModule(const QString& module) const;
    // Nobody signed in: no right. The owner: every right. Anyone else: the flag of the action
    // ("view", "add", "edit", "delete") in its own row for the module; no row or another action
    // grants nothing. The role admin grants nothing by itself.
    bool hasPermission(const QString& module, const QString& action) const;

    // The owner id of a server user object: its "parentId" when present, else its "id"; an integer
    // as it is, anything else read as the decimal integer its text spells, none when it spells none.
    static std::optional<qint64> ownerIdFrom(const QJsonValue& user);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> autoLogin();
    QCoro::Task<void> silentServerSync(QString identifier, QString password);
    QCoro::Task<void> bindTenantOrWipe(qint64 ownerId);
    QCoro::Task<void> loadPermissionsForCurrentUser();
    // The sign-in through the server once nothing matched locally; the error text on refusal.
    QCoro::Task<std::optional<QString>> serverLogin(QString identifier, QString password);
    // The username to store with the row of a server sign-in.
    QCoro::Task<std::optional<QString>> usernameForServerRow(QJsonObject user, QString identifier);
    // Whether `password` verifies against the stored verifier of the row `userId`.
    QCoro::Task<bool> currentPasswordMatches(qint64 userId, QString password);
    // The token when online and one is stored; none otherwise, also when connectivity is unknown.
    static QCoro::Task<std::optional<QString>> syncToken();

    // Makes `user` the signed-in user and stores its id as the session's.
    void setSignedIn(const User& user);
    // Drops everything held in memory that came from the previous owner's tables.
    void resetTenantData();
    void begin();
    void finish(std::optional<QString> error = std::nullopt);

    LocalUserService& m_userStore;
    RemoteUserService m_remote;
    LocalPermissionService& m_permissionStore;

    bool m_isLoading = false;
    std::optional<QString> m_error;
    std::optional<User> m_currentUser;
    QList<User> m_users;
    QList<UserPermission> m_permissions;
};
