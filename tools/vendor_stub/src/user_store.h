#pragma once

#include "user_record.h"

#include <optional>
#include <variant>
#include <vector>

class SqlDatabase;

// Accounts. E-mail addresses and usernames are unique across all tenants (either one signs in) and compared
// without regard to ASCII case, since clients send the identifier in lower case.
class UserStore
{
public:
    enum class Conflict { Email, Username };

    explicit UserStore(SqlDatabase& database);

    // Stores `user` (id and creation time are assigned) unless its e-mail or username is taken.
    std::variant<UserRecord, Conflict> create(const UserRecord& user);

    std::optional<UserRecord> findById(qint64 id) const;
    // The account whose e-mail or username equals `identifier`.
    std::optional<UserRecord> findByIdentifier(const QString& identifier) const;
    // The owner followed by its sub-users, oldest first.
    std::vector<UserRecord> tenant(qint64 ownerId) const;

    void setPasswordHash(qint64 userId, const QByteArray& hash);

private:
    SqlDatabase& m_database;
};
