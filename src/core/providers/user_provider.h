#pragma once

#include "core/models/user.h"
#include "core/models/user_permission.h"
#include "core/providers/result_guard.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class LocalUserService;
struct SignedInUser;

// The shared state holder of the signed-in user. This is its session half: the signed-in user and
// its permission rows with the permission rule, the state of the running sign-in, registration or
// password change, and the gate of every server call. The flows themselves (sign-in, the binding of
// the installation to one owner, resuming a stored session, owner registration, the password
// change) live in session/ and answer outcomes that this holder applies once.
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

    // The owner id of a server user object (see ServerReply::ownerIdFrom).
    static std::optional<qint64> ownerIdFrom(const QJsonValue& user);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> autoLogin();
    // Marks the row `userId` inactive in the store; false when there is no such row.
    static QCoro::Task<bool> markInactive(qint64 userId);

    void takeSignedIn(const SignedInUser& session);
    // Drops everything held in memory that came from the previous owner's tables.
    void resetTenantData();
    void begin();
    void finish(std::optional<QString> error = std::nullopt);

    LocalUserService& m_userStore;
    ResultGuard m_guard{this};

    bool m_isLoading = false;
    std::optional<QString> m_error;
    std::optional<User> m_currentUser;
    QList<User> m_users;
    QList<UserPermission> m_permissions;
};
