/*
 * Stores user accounts, checks sign-ins against them and keeps the permission rows of sub-users in
 * step with their users. Names are lowered before they are stored or looked up, and passwords are
 * turned into verifiers by PasswordHasher before a row is written. Hashing is awaited outside the
 * database job, and the finished columns are then written in one job. Changes that touch both
 * users and permissions share one transaction. Users from the server are merged into stored rows,
 * so that local ids stay the same.
 */
#include "core/services/local_user_service.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/services/local_permission_service.h"
#include "core/services/password_hasher.h"

#include <QStringList>

#include <functional>

namespace {

const QString usersTable = QStringLiteral("users");
const QString passwordColumn = QStringLiteral("password");

// A row that matched the sign-in name, with the verifier taken straight from its password column
// for loginUser to check.
struct Candidate
{
    User user;
    QString verifier;
};

QString idText(const std::optional<qint64>& id)
{
    return id ? QString::number(*id) : QStringLiteral("null");
}

std::optional<QString> lowered(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return text->toLower();
}

// The record as a row to store: sign-in names in lower case, without the password entry (the
// caller adds the verifier where one is to be written).
QVariantMap storedColumns(const User& user)
{
    // Works on a copy, so the caller's record keeps its spelling. Since emailExists,
    // usernameExists and loginUser lower their input too, "Ann" and "ann" are one name.
    User stored = user;
    stored.email = user.email.toLower();
    stored.username = lowered(user.username);
    QVariantMap columns = stored.toMap();
    columns.remove(passwordColumn);
    // An empty e-mail is stored as NULL through a typed null variant. A unique column in SQLite
    // accepts many NULLs but just one empty string, so several users can go without an e-mail.
    if (stored.email.isEmpty())
        columns.insert(QStringLiteral("email"), QVariant(QMetaType::fromType<QString>()));
    return columns;
}

// The columns `rewriteUser` writes: every one but the id, with the verifier only when the record
// carries a typed password.
QCoro::Task<QVariantMap> rewrittenColumns(User user)
{
    QVariantMap columns = storedColumns(user);
    columns.remove(QStringLiteral("id"));
    // An empty password here means "unchanged": the column is left out of the map and the stored
    // verifier survives the update.
    if (!user.password.isEmpty()) {
        auto hashing = PasswordHasher::hash(user.password);
        const QString verifier = co_await std::move(hashing);
        columns.insert(passwordColumn, verifier);
    }
    co_return columns;
}

// Takes a function instead of the connection so that db() is called inside the coroutine. If the
// store is not ready, the error then lands in the task and gets the "Delete user" wording, rather
// than being thrown before wrapFailure runs.
QCoro::Task<int> deleteWithRights(std::function<DbHandle()> database, qint64 id)
{
    const DbHandle connection = database();
    auto removing = connection->transaction([id](QSqlDatabase& handle) {
        // Both deletes share one transaction, so a failure cannot leave permission rows without
        // their user or the reverse.
        LocalPermissionService::deleteRowsOf(handle, id);
        return sql::deleteById(handle, usersTable, id);
    });
    const int deleted = co_await std::move(removing);
    co_return deleted;
}

// Prepares permissions for insertion under the given user: clearing the id makes each a new row,
// and whatever owner it named before is overwritten.
QList<UserPermission> ownedBy(QList<UserPermission> permissions, qint64 subUserId)
{
    for (UserPermission& permission : permissions) {
        permission.id.reset();
        permission.subUserId = subUserId;
    }
    return permissions;
}

// The empty password has the empty verifier, which no password matches.
QCoro::Task<QString> verifierFor(QString password)
{
    if (password.isEmpty())
        co_return QStringLiteral("");
    auto hashing = PasswordHasher::hash(password);
    QString verifier = co_await std::move(hashing);
    co_return verifier;
}

// Returns the lowest id that matches, or nothing. The column name goes into the SQL as text, so it
// must be one written in code.
std::optional<qint64> findRow(QSqlDatabase& connection, const QString& column, const QVariant& value)
{
    const QVariant id = sql::scalar(
        connection, QStringLiteral("SELECT id FROM users WHERE %1 = ? ORDER BY id LIMIT 1").arg(column), {value});
    if (!id.isValid())
        return std::nullopt;
    return id.toLongLong();
}

// Stores one user of the server's list without ever replacing a stored row: replacing would give
// the user a new local id, which the session, the permission rows and the parent ids refer to.
void mergeServerUser(QSqlDatabase& connection, const User& user)
{
    User fromServer = user;
    // The server may send an empty username for a user who signs in by e-mail; here that is no
    // username, so such users do not collide on the unique column.
    if (fromServer.username && fromServer.username->isEmpty())
        fromServer.username.reset();
    QVariantMap columns = storedColumns(fromServer);
    columns.remove(QStringLiteral("id"));
    // A stored user keeps the status set on this device, which loginUser checks; the server's
    // value is not taken over.
    columns.remove(QStringLiteral("status"));
    columns.insert(QStringLiteral("isSynced"), 1);

    // The server id is tried first, then the e-mail, then the username, and the first hit decides.
    // If server id 7 is unknown here but row 3 has the same e-mail, row 3 is updated and stays row
    // 3.
    std::optional<qint64> stored;
    if (fromServer.serverId)
        stored = findRow(connection, QStringLiteral("serverId"), *fromServer.serverId);
    // A NULL e-mail reads as an empty string here, so users without one are not matched by it.
    const QString email = columns.value(QStringLiteral("email")).toString();
    if (!stored && !email.isEmpty())
        stored = findRow(connection, QStringLiteral("email"), email);
    const QVariant username = columns.value(QStringLiteral("username"));
    if (!stored && !username.isNull())
        stored = findRow(connection, QStringLiteral("username"), username);

    if (stored) {
        // The columns hold no password entry, so a merge leaves the local verifier untouched.
        sql::updateById(connection, usersTable, *stored, columns);
        return;
    }
    // A user first seen in the server's list gets the empty verifier and cannot sign in locally
    // until a password is stored here.
    columns.insert(passwordColumn, QStringLiteral(""));
    sql::insert(connection, usersTable, columns);
}

} // namespace

LocalUserService& LocalUserService::instance()
{
    static LocalUserService service;
    return service;
}

QCoro::Task<void> LocalUserService::registerUser(User user)
{
    // Taken before hashing, so a store without init() fails before that work is done.
    const DbHandle connection = db();
    auto hashing = verifierFor(user.password);
    const QString verifier = co_await std::move(hashing);
    QVariantMap row = storedColumns(user);
    row.insert(passwordColumn, verifier);
    // With REPLACE, a stored row that collides on a unique column is removed before the new one
    // goes in; addSubUser uses a plain INSERT and fails instead.
    auto inserting = connection->run(
        [row](QSqlDatabase& handle) { return sql::insert(handle, usersTable, row, sql::Conflict::Replace); });
    co_await std::move(inserting);
    qCDebug(lcStore).noquote() << QStringLiteral("✅ User saved to SQLite: ") +
                                      row.value(QStringLiteral("email")).toString() + QStringLiteral(", id: ") +
                                      idText(user.id);
}

QCoro::Task<bool> LocalUserService::emailExists(QString email)
{
    return wrapFailure(QStringLiteral("Email check"), existsWhere(QStringLiteral("email"), email.toLower()));
}

QCoro::Task<bool> LocalUserService::usernameExists(QString username)
{
    return wrapFailure(QStringLiteral("Username check"), existsWhere(QStringLiteral("username"), username.toLower()));
}

QCoro::Task<std::optional<User>> LocalUserService::loginUser(QString identifier, QString password)
{
    const QString key = identifier.toLower();
    const DbHandle connection = db();
    // The job only collects the matching users with status 1. The identifier is compared with both
    // columns, so one user's username can equal another's e-mail and two rows can come back.
    auto reading = connection->run([key](QSqlDatabase& handle) {
        // ORDER BY keeps table order even when SQLite answers the OR through the two unique indexes.
        const QList<QVariantMap> found = sql::select(
            handle, QStringLiteral("SELECT * FROM users WHERE (email = ? OR username = ?) AND status = 1 ORDER BY id"),
            {key, key});
        QList<Candidate> candidates;
        for (const QVariantMap& row : found)
            candidates.append({User::fromMap(row), row.value(passwordColumn).toString()});
        return candidates;
    });
    const QList<Candidate> candidates = co_await std::move(reading);

    // Candidates are tried in id order and the first whose verifier accepts the password is signed
    // in; a wrong password for one does not end the search.
    for (const Candidate& candidate : candidates) {
        auto checking = PasswordHasher::verify(password, candidate.verifier);
        const bool accepted = co_await std::move(checking);
        if (!accepted)
            continue;
        qCDebug(lcStore).noquote() << QStringLiteral("✅ User found in SQLite: ") + candidate.user.email +
                                          QStringLiteral(", id: ") + idText(candidate.user.id);
        co_return std::optional<User>(candidate.user);
    }
    // An unknown name, an inactive user and a wrong password all end here with the same empty
    // result.
    qCDebug(lcStore).noquote() << QStringLiteral("❌ User not found in SQLite: ") + identifier;
    co_return std::nullopt;
}

QCoro::Task<QList<User>> LocalUserService::getAllUsers()
{
    return wrapFailure(QStringLiteral("Get all users"), selectRecords<User>());
}

QCoro::Task<std::optional<User>> LocalUserService::getUserById(qint64 id)
{
    return wrapFailure(QStringLiteral("Get user"), selectById<User>(id));
}

QCoro::Task<void> LocalUserService::updateUserById(User user)
{
    const DbHandle connection = db();
    auto preparing = rewrittenColumns(user);
    const QVariantMap columns = co_await std::move(preparing);
    // The row is found by the record's lowered e-mail, not by its id, which serves just the log
    // line.
    const QString email = columns.value(QStringLiteral("email")).toString();
    auto updating = connection->run([columns, email](QSqlDatabase& handle) {
        QStringList assignments;
        QVariantList values;
        // Names and values are collected in one pass, so each placeholder meets its own value.
        // With email and username in the map the text is "email = ?, username = ?", and the e-mail
        // appended last fills the WHERE clause.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            assignments << it.key() + QStringLiteral(" = ?");
            values << it.value();
        }
        values << email;
        sql::exec(handle, QStringLiteral("UPDATE users SET %1 WHERE email = ?").arg(assignments.join(u", ")), values);
    });
    co_await std::move(updating);
    qCDebug(lcStore).noquote() << QStringLiteral("✅ User updated in SQLite: ") + email + QStringLiteral(", id: ") +
                                      idText(user.id);
}

QCoro::Task<void> LocalUserService::updatePasswordLocal(QString newPassword, qint64 userId)
{
    const DbHandle connection = db();
    auto hashing = verifierFor(newPassword);
    const QString verifier = co_await std::move(hashing);
    // An empty new password stores the empty verifier, unlike in rewriteUser, where it means no
    // change. isSynced 0 puts the user among those getUnsyncedUsers returns.
    auto updating = connection->run([verifier, userId](QSqlDatabase& handle) {
        sql::exec(handle, QStringLiteral("UPDATE users SET password = ?, isSynced = 0 WHERE id = ?"),
                  {verifier, userId});
    });
    co_await std::move(updating);
    qCDebug(lcStore).noquote() << QStringLiteral("✅ Local password updated (userId: %1)").arg(userId);
}

QCoro::Task<int> LocalUserService::rewriteUser(User user)
{
    // nullopt tells rewriteRow to leave the permission rows alone.
    auto rewriting = rewriteRow(std::move(user), std::nullopt);
    co_return co_await std::move(rewriting);
}

QCoro::Task<qint64> LocalUserService::addSubUser(User user, QList<UserPermission> permissions)
{
    const DbHandle connection = db();
    auto hashing = verifierFor(user.password);
    const QString verifier = co_await std::move(hashing);
    QVariantMap row = storedColumns(user);
    // Without an id SQLite assigns a new one, so adding a sub-user cannot land on a stored row's
    // id.
    row.remove(QStringLiteral("id"));
    row.insert(passwordColumn, verifier);
    auto inserting = connection->transaction([row, permissions](QSqlDatabase& handle) {
        const qint64 id = sql::insert(handle, usersTable, row, sql::Conflict::None);
        // The permissions need the id just created, so the user must go in first. Should they
        // fail, the transaction takes the user back as well.
        LocalPermissionService::insertRows(handle, ownedBy(permissions, id));
        return id;
    });
    const qint64 id = co_await std::move(inserting);
    qCDebug(lcStore).noquote() << QStringLiteral("✅ Sub-user saved to SQLite, id: %1").arg(id);
    co_return id;
}

QCoro::Task<int> LocalUserService::rewriteSubUser(User user, QList<UserPermission> permissions)
{
    auto rewriting = rewriteRow(std::move(user), std::move(permissions));
    co_return co_await std::move(rewriting);
}

// Shared by rewriteUser and rewriteSubUser. No permission list leaves the stored rights as they
// are, while an empty list removes them all.
QCoro::Task<int> LocalUserService::rewriteRow(User user, std::optional<QList<UserPermission>> permissions)
{
    if (!user.id)
        throw PosError(QStringLiteral("The user has no local id"));
    // Read out before `user` is moved into rewrittenColumns.
    const qint64 id = *user.id;
    const DbHandle connection = db();
    auto preparing = rewrittenColumns(std::move(user));
    const QVariantMap columns = co_await std::move(preparing);
    auto writing = connection->transaction([id, columns, permissions](QSqlDatabase& handle) {
        const int changed = sql::updateById(handle, usersTable, id, columns);
        // An unknown id changes no row; stopping here keeps permissions from being written for a
        // user that does not exist.
        if (changed == 0 || !permissions)
            return changed;
        // Rights are replaced as a whole: the old rows go first, then the given list is inserted
        // under this user's id.
        LocalPermissionService::deleteRowsOf(handle, id);
        LocalPermissionService::insertRows(handle, ownedBy(*permissions, id));
        return changed;
    });
    const int changed = co_await std::move(writing);
    co_return changed;
}

QCoro::Task<int> LocalUserService::deleteUser(qint64 id)
{
    return wrapFailure(QStringLiteral("Delete user"), deleteWithRights([this] { return db(); }, id));
}

QCoro::Task<bool> LocalUserService::ownerExists()
{
    // A failure, including a store that is not ready, also answers false, so the caller cannot
    // tell it from a database without an owner or admin.
    try {
        const DbHandle connection = db();
        auto checking = connection->run([](QSqlDatabase& handle) {
            return sql::scalar(handle, QStringLiteral("SELECT 1 FROM users WHERE role = ? OR role = ? LIMIT 1"),
                               {QString(userRoles::owner), QString(userRoles::admin)})
                .isValid();
        });
        const bool exists = co_await std::move(checking);
        co_return exists;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<QList<User>> LocalUserService::getUnsyncedUsers()
{
    return selectUnsynced<User>();
}

QCoro::Task<void> LocalUserService::insertFullUsers(QList<User> users)
{
    try {
        const DbHandle connection = db();
        // The whole list is one transaction, so a failing user undoes those merged before it.
        // Later entries see earlier ones: a second entry with the same e-mail updates the row the
        // first created, unless its server id already matches another.
        auto merging = connection->transaction([users](QSqlDatabase& handle) {
            for (const User& user : users)
                mergeServerUser(handle, user);
        });
        co_await std::move(merging);
        qCDebug(lcStore).noquote() << "✅ Users inserted successfully";
    } catch (const std::exception& error) {
        // The failure is logged and goes no further, so the caller's task completes normally
        // either way.
        qCWarning(lcStore).noquote() << QStringLiteral("❌ Batch insert failed: ") + errorMessage(error);
    }
}
