/*
 * Reads and writes the accounts in the users table. Each public method that touches the database
 * first takes the database lock and holds it until it returns, so its statements run as one unit
 * towards other holders of that lock. Lookups select the same eight columns in the same order and
 * pass each row to readUser(). The helpers take no lock themselves and rely on their caller's.
 */
#include "user_store.h"

#include "iso_time.h"
#include "sql_database.h"

namespace {

// The indexes follow the column order of the SELECT lists below, so a change to one needs the same
// change here and in the others. Columns count from 0, bound parameters from 1.
UserRecord readUser(const SqlStatement& row)
{
    UserRecord user;
    user.id = row.intAt(0);
    // A NULL parent must stay unset, since ownerId() then falls back to the account's own id. A
    // row with id 7 and parent 3 belongs to tenant 3; with a NULL parent it belongs to tenant 7.
    if (!row.isNullAt(1))
        user.parentId = row.intAt(1);
    user.name = row.textAt(2);
    user.username = row.textAt(3);
    user.email = row.textAt(4);
    user.role = row.textAt(5);
    user.createdAt = row.textAt(6);
    user.passwordHash = row.textAt(7).toUtf8();
    return user;
}

// Stores a missing value as NULL, which no "=" comparison in SQL matches.
void bindOptionalText(SqlStatement& statement, int index, const QString& value)
{
    if (value.isEmpty())
        statement.bindNull(index);
    else
        statement.bindText(index, value);
}

bool exists(SqlDatabase& database, const char* sql, const QString& value)
{
    auto query = database.prepare(sql);
    query.bindText(1, value);
    return query.step();
}

} // namespace

UserStore::UserStore(SqlDatabase& database) : m_database(database) {}

// The id and creation time in `user` are ignored; the returned copy carries the assigned ones.
// When both the e-mail and the username are taken, the e-mail is reported.
std::variant<UserRecord, UserStore::Conflict> UserStore::create(const UserRecord& user)
{
    // Held over the checks, the insert and lastInsertId(), so no other holder of the lock can take
    // the name in between or change which id is read back.
    auto guard = m_database.lock();
    if (!user.email.isEmpty() && exists(m_database, "SELECT 1 FROM users WHERE email = ?", user.email))
        return Conflict::Email;
    // A username may not equal anyone's e-mail either, or one identifier could name two accounts.
    if (!user.username.isEmpty() &&
        exists(m_database, "SELECT 1 FROM users WHERE username = ?1 OR email = ?1", user.username))
        return Conflict::Username;

    UserRecord stored = user;
    stored.createdAt = IsoTime::now();
    auto insert = m_database.prepare("INSERT INTO users (parent_id, name, username, email, password_hash, role, "
                                     "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (user.parentId)
        insert.bindInt(1, *user.parentId);
    else
        insert.bindNull(1);
    insert.bindText(2, user.name);
    bindOptionalText(insert, 3, user.username);
    bindOptionalText(insert, 4, user.email);
    // The hash is stored as text, so it must be valid UTF-8 to come back unchanged.
    insert.bindText(5, QString::fromUtf8(user.passwordHash)).bindText(6, user.role).bindText(7, stored.createdAt);
    insert.run();
    stored.id = m_database.lastInsertId();
    return stored;
}

std::optional<UserRecord> UserStore::findById(qint64 id) const
{
    auto guard = m_database.lock();
    auto query = m_database.prepare("SELECT id, parent_id, name, username, email, role, created_at, password_hash "
                                    "FROM users WHERE id = ?");
    query.bindInt(1, id);
    if (!query.step())
        return std::nullopt;
    return readUser(query);
}

std::optional<UserRecord> UserStore::findByIdentifier(const QString& identifier) const
{
    // An empty identifier names nobody, so the query is skipped.
    if (identifier.isEmpty())
        return std::nullopt;
    auto guard = m_database.lock();
    auto query = m_database.prepare("SELECT id, parent_id, name, username, email, role, created_at, password_hash "
                                    "FROM users WHERE email = ?1 OR username = ?1 ORDER BY id LIMIT 1");
    // Both uses of ?1 in the query share this one binding.
    query.bindText(1, identifier);
    if (!query.step())
        return std::nullopt;
    return readUser(query);
}

// Expects an owner's id. A sub-user's id would match that account's own row but not its owner or
// siblings.
std::vector<UserRecord> UserStore::tenant(qint64 ownerId) const
{
    auto guard = m_database.lock();
    auto query = m_database.prepare("SELECT id, parent_id, name, username, email, role, created_at, password_hash "
                                    "FROM users WHERE id = ?1 OR parent_id = ?1 ORDER BY id");
    query.bindInt(1, ownerId);
    std::vector<UserRecord> users;
    while (query.step())
        users.push_back(readUser(query));
    return users;
}

// An unknown id matches no row, and nothing is changed.
void UserStore::setPasswordHash(qint64 userId, const QByteArray& hash)
{
    auto guard = m_database.lock();
    auto update = m_database.prepare("UPDATE users SET password_hash = ? WHERE id = ?");
    update.bindText(1, QString::fromUtf8(hash)).bindInt(2, userId).run();
}
