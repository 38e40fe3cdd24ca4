#pragma once

#include "core/models/user.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// How an owner registration ended: the owner's row as stored (without a password), or the message
// that says why not.
struct RegistrationOutcome
{
    std::optional<User> owner;
    std::optional<QString> error;

    bool succeeded() const { return owner.has_value(); }
};

// The owner registration: with the vendor's service first, then the owner's row locally. It touches
// no state holder.
class RegistrationFlow
{
public:
    // Refuses a username already stored (letter case aside), registers the owner with the server,
    // stores the token it answers, marks "is_registered", binds the installation to the new owner
    // (see TenantBinding) and stores the owner's row. The owner is not signed in: no
    // "current_user_id"; the login screen comes next. A refusal answers the server's message; a
    // failure "Registration failed: " and its text.
    static QCoro::Task<RegistrationOutcome> registerOwner(QString email, QString name, QString password,
                                                          QString username);
};
