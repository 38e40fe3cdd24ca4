#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The signed-in user's password change. It touches no state holder.
class PasswordChangeFlow
{
public:
    // Checks `currentPassword` against the stored verifier of "current_user_id", then changes the
    // password on the server when the device can synchronise, and the local verifier only once the
    // server has accepted (or alone when the server cannot be reached). Answers nothing when it
    // worked, else the message that says why not.
    static QCoro::Task<std::optional<QString>> change(QString currentPassword, QString newPassword);

private:
    // Whether `password` verifies against the stored verifier of the row `userId`.
    static QCoro::Task<bool> currentPasswordMatches(qint64 userId, QString password);
};
