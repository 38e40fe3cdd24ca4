#pragma once

#include "core/models/user.h"
#include "core/models/user_permission.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// A signed-in user without a password, with its permission rows (none for the owner).
struct SignedInUser
{
    User user;
    QList<UserPermission> permissions;
};

// How a sign-in ended: the signed-in user, or the message that says why not.
struct SignInOutcome
{
    std::optional<SignedInUser> signedIn;
    std::optional<QString> error;

    bool succeeded() const { return signedIn.has_value(); }
};

// The sign-in flows of the session. They touch no state holder: they read and write the stores,
// the token store and the preferences, and answer what the holder is to show.
//
// A sign-in is local first: a local match signs in at once and a background server sign-in fetches
// a fresh token. When nothing matches locally, the server decides; its user is stored (binding the
// installation to its owner, see TenantBinding) and signed in.
class SignInFlow
{
public:
    // Signs in with an e-mail address or a username (used in lower case) and the password as typed.
    // "remember_me" and "saved_email" are written before the lookup, so a failed sign-in still
    // remembers the identifier; a signed-in user's local id becomes "current_user_id". A refusal
    // answers the server's message; a failure "Login failed: " and its text.
    static QCoro::Task<SignInOutcome> signIn(QString identifier, QString password, bool rememberMe);
    // The stored session, when an unexpired token is stored and "current_user_id" names an active
    // row. A stored session whose row is missing or inactive is cleared. Failures reach the caller.
    static QCoro::Task<std::optional<SignedInUser>> resume();
    // The permission rows of `user`: none for the owner, who needs none.
    static QCoro::Task<QList<UserPermission>> permissionsOf(User user);

    // Stores a user the server answered: rewrites the row with the e-mail address `email` when there
    // is one, else adds `row`.
    static QCoro::Task<void> storeServerUser(QString email, User row);

private:
    // The sign-in through the server once nothing matched locally.
    static QCoro::Task<SignInOutcome> serverSignIn(QString identifier, QString password);
    // The username to store with the row of a server sign-in.
    static QCoro::Task<std::optional<QString>> usernameForServerRow(QJsonObject user, QString identifier);
    // After a local match: a fresh token from the server; never fails, never wipes.
    static QCoro::Task<void> refreshTokenInBackground(QString identifier, QString password);
    // `user` signed in: its row becomes the session's, with its permission rows.
    static QCoro::Task<SignedInUser> signedIn(User user);
};
