#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The typed password of a sub-user that the server has not registered yet. The users table keeps
// only the password's verifier, so the registration that a later push sends needs the password
// from somewhere else: it waits here, in the secret store under "pending_password_<local id>",
// never in the database and never in a log, until the registration has succeeded.
//
// The sub-user's creation keeps the password as soon as it knows the new row's local id; the
// users' push takes it, registers the sub-user and forgets it. Deleting a sub-user that was never
// registered should forget it too.
class PendingSubUserPassword
{
public:
    // Stores `password` for the sub-user `localId`, replacing one kept before. Throws a PosError
    // when the secret store cannot be written.
    static QCoro::Task<void> keep(qint64 localId, QString password);
    // The password kept for `localId`, or none. Throws a PosError when the store cannot be read.
    static QCoro::Task<std::optional<QString>> read(qint64 localId);
    // Removes the password kept for `localId`; none kept is no failure.
    static QCoro::Task<void> forget(qint64 localId);

    // The secret's name for `localId`.
    static QString key(qint64 localId);
};
