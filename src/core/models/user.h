#pragma once

#include "core/models/row_readers.h"

#include "core/models/date_text.h"
#include "core/models/user_roles.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// A person who may sign in on this installation: the owner (the registered account) or an admin or
// staff sub-user. One row of `users`.
//
// `password` is only ever a typed password on its way into the user store, which turns it into a
// verifier before anything is written. A User read from the store always carries the empty text
// there: the verifier never leaves the store.
struct User
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    std::optional<qint64> parentId; // for a sub-user, the user who created it; none for the owner
    QString name;
    std::optional<QString> username;
    QString email;
    QString password;
    QString role = QString(userRoles::staff);
    bool status = true; // the account is active
    QDateTime createdOn = dates::now();
    int isSynced = 0;

    bool isOwner() const { return role == userRoles::owner; }
    bool isAdmin() const { return role == userRoles::admin; }
    bool isStaff() const { return role == userRoles::staff; }

    // One entry per column, as the record holds them (the store replaces `password` before writing).
    QVariantMap toMap() const;
    // Reads a row. `password` is never read. Ids and `username` must be integers / text or nothing;
    // `name` and `email` default to the empty text, `role` to "staff", a missing `status` to
    // active, a missing `createdOn` to now (an unparsable one fails), `isSynced` to 0.
    static User fromMap(const rows::Row& map);

    bool operator==(const User&) const = default;
};
