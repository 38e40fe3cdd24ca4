#pragma once

#include "core/models/permission_matrix.h"
#include "core/models/user.h"
#include "core/models/user_permission.h"
#include "core/providers/result_guard.h"
#include "core/sync/sync_outcome.h"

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
// Its other half keeps the sub-users: the list `users` with its search text and role filter,
// creating, editing and deleting sub-users with their rights, and the users' synchronisation
// step. Every change is checked first against the signed-in user's rights and the rules of
// subUserRules; a refusal writes nothing and leaves its text in `error()`.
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
    // Every stored user, in table order, as the last `loadUsers` read them.
    QList<User> users() const { return m_users; }
    // `users()` whose name or e-mail contains the search text (lower case on both sides) and whose
    // role is the role filter (any letter case), or any role for "All"; in list order.
    QList<User> filteredUsers() const;
    QString searchQuery() const { return m_searchQuery; }
    QString statusFilter() const { return m_statusFilter; }
    // Stored in lower case, not trimmed.
    void setSearchQuery(const QString& text);
    // "All", "owner", "admin" or "staff".
    void setStatusFilter(const QString& role);

    // Reads every stored user; while at most one is stored, the server's list is fetched first
    // when the device can synchronise. A failure leaves the list as far as read and its text in
    // `error()`.
    QCoro::Task<void> loadUsers();
    // Stores the new sub-user (`user` with its typed password) and one permission row per module
    // of `matrix` in one transaction, keeps the typed password for the server (never in the
    // table), and registers it at once when the device can synchronise, with its rights sent
    // after. True when stored; false with `error()` otherwise (refused, e-mail or username taken,
    // a local failure). A failed or refused registration leaves the row to the users' step.
    QCoro::Task<bool> createSubUserWithPermissions(PermissionMatrix matrix, User user);
    // Rewrites the stored sub-user `user.id` with the name and role of `user`, unsynchronised, and
    // replaces its permission rows by `matrix`, in one transaction; a registered sub-user's rights
    // are sent at once when the device can synchronise. True when saved.
    QCoro::Task<bool> updateSubUserWithPermissions(PermissionMatrix matrix, User user);
    // Deletes the user and its permission rows, locally only (the service has no call for it); a
    // password kept for a sub-user never registered is forgotten. True also when no row had that
    // id; false with "Delete failed" when the delete failed, or with the refusal.
    QCoro::Task<bool> deleteUser(qint64 id);
    // The users' step (UserSync::push), then `loadUsers`; answers what the push did.
    QCoro::Task<SyncOutcome> syncUnsyncedUsers();
    // The stored rows of the sub-user `subUserId`, in table order. Failures reach the caller.
    QCoro::Task<QList<UserPermission>> getUserPermissions(qint64 subUserId);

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
    void refuse(const QString& text);

    LocalUserService& m_userStore;
    ResultGuard m_guard{this};
    // The sub-user list's loads, made stale by a takeover.
    ResultGuard m_userLoads{this};

    bool m_isLoading = false;
    std::optional<QString> m_error;
    std::optional<User> m_currentUser;
    QList<User> m_users;
    QList<UserPermission> m_permissions;
    QString m_searchQuery;
    QString m_statusFilter = QStringLiteral("All");
};
