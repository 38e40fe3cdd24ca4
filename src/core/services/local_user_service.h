#pragma once

#include "core/models/user.h"
#include "core/models/user_permission.h"
#include "core/services/local_store.h"

#include <QList>
#include <QString>

#include <optional>

// The local store of the people who may sign in: the owner and its admin and staff sub-users.
//
// Passwords: the `password` column holds only an Argon2id verifier (PasswordHasher), made off the
// user-interface thread. A plain password exists only in a record a caller hands in; every User
// this store returns carries the empty text in `password`. The empty verifier matches no password.
//
// E-mails and usernames are stored in lower case and looked up in lower case, so sign-in names
// compare without regard to letter case. An empty e-mail is stored as NULL (a sub-user may sign in
// by username alone, and any number of them may have no e-mail). Passwords are taken exactly as
// typed.
class LocalUserService : public LocalStore
{
public:
    static LocalUserService& instance();

    // INSERT OR REPLACE of the record, its password turned into a verifier (an empty password gives
    // the empty verifier) and `isSynced` as held. A stored row with the same id, e-mail or username
    // is replaced. Failures are not wrapped.
    QCoro::Task<void> registerUser(User user);
    QCoro::Task<bool> emailExists(QString email);
    QCoro::Task<bool> usernameExists(QString username);
    // The first active user, in table order, whose e-mail or username is `identifier` and whose
    // verifier accepts `password`; nothing otherwise. An inactive user never signs in here.
    // Failures are not wrapped.
    QCoro::Task<std::optional<User>> loginUser(QString identifier, QString password);
    // Table order.
    QCoro::Task<QList<User>> getAllUsers();
    QCoro::Task<std::optional<User>> getUserById(qint64 id);
    // Rewrites every column but `id` of the row whose e-mail is the record's, `serverId` and
    // `isSynced` as the record holds them. The verifier is replaced only when the record carries a
    // typed password; an empty one keeps the stored verifier. No matching row changes nothing.
    // Failures are not wrapped.
    QCoro::Task<void> updateUserById(User user);
    // Stores the verifier of `newPassword` and marks the row unsynchronised. Not wrapped.
    QCoro::Task<void> updatePasswordLocal(QString newPassword, qint64 userId);
    // Rewrites every column but `id` of the row with the record's local id, `serverId` and
    // `isSynced` as the record holds them; the verifier as in `updateUserById`. Rows changed (0 when
    // there is no such row). Not wrapped.
    QCoro::Task<int> rewriteUser(User user);

    // A new sub-user with its permission rows, in one transaction: a plain INSERT (a stored e-mail
    // or username fails it, and nothing is replaced) with the verifier of the typed password, then
    // `permissions` with `subUserId` set to the new local id. Answers that id. Not wrapped.
    QCoro::Task<qint64> addSubUser(User user, QList<UserPermission> permissions);
    // `rewriteUser` of the sub-user, its permission rows replaced by `permissions`, in one
    // transaction. No row with the record's local id writes nothing and answers 0. Not wrapped.
    QCoro::Task<int> rewriteSubUser(User user, QList<UserPermission> permissions);

    // Deletes the user and its permission rows in one transaction. Rows of `users` deleted.
    QCoro::Task<int> deleteUser(qint64 id);
    // Whether an owner or admin row exists; false also when the store is not ready or the query fails.
    QCoro::Task<bool> ownerExists();
    // Table order. Not wrapped.
    QCoro::Task<QList<User>> getUnsyncedUsers();
    // Stores the server's user list in one transaction, marked synchronised. A user already stored
    // (matched by server id, then by e-mail, then by username) keeps its row: its local id, verifier,
    // status and permission rows stay and the server's columns are written over the rest. The
    // others are inserted with the empty verifier and status active. Never fails: a failure is
    // logged and stores nothing.
    QCoro::Task<void> insertFullUsers(QList<User> users);

private:
    LocalUserService() : LocalStore(QStringLiteral("users")) {}

    // Without `permissions` the rows of the sub-user stay as they are.
    QCoro::Task<int> rewriteRow(User user, std::optional<QList<UserPermission>> permissions);
};
