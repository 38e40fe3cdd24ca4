#pragma once

#include "core/models/user.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The users' side of synchronisation: registering sub-users on the server with their rights, and
// the one-time fill of the user list. The pass and the user state holder call these same
// operations. Nothing here deletes on the server: the service has no call for it.
class UserSync
{
public:
    // When online with a token, in table order:
    // - the owner's row, when unsynchronised, is only marked (taking the bound owner's server id,
    //   "bound_owner_id", when it has none; never a signed-in admin's): no owner data is sent;
    // - a registered sub-user still unsynchronised (its rights or name changed here) gets its
    //   permission rows sent, the one call the server has for it, and is marked once they are
    //   accepted; a name or role change has no call and is marked with them;
    // - a sub-user the server does not know yet is registered with the password kept for it
    //   (PendingSubUserPassword), `parentServerId` as parent and the token; the answered id and the
    //   username sent are stored, the
    //   kept password is forgotten, the permission rows are sent, and the row is marked. Without a
    //   kept password it cannot be registered: the row is marked, so it stops counting as pending,
    //   and stays without a server id; a later push registers it once a password is kept for it.
    // A failing user is logged and left for the next push; the others still go. Only a failure to
    // read the table reaches the caller.
    static QCoro::Task<void> push();

    // While at most one user is stored (as a rule the signed-in owner) and the device is online
    // with a token, stores the server's user list (merged with the stored rows by the store). A
    // failed fetch reaches the caller.
    static QCoro::Task<void> fillIfAtMostOneUser();

    // Registers the sub-user `subUser` (a stored row without server id) with the password kept for
    // it, `username` as the username sent (stored in the row when not empty) and `parentId`, then
    // sends its rights and marks the row, as the push does. Answers false, writing nothing, when no
    // password is kept for it. A refused registration or a failed call throws.
    // The caller holds the row's claim (`kClaimFamily`, see InFlightClaim) while it runs, so a
    // push and the registration right after a create never register one sub-user twice.
    static QCoro::Task<bool> registerSubUser(User subUser, QString username, std::optional<qint64> parentId,
                                             QString token);
    static constexpr const char* kClaimFamily = "users";

    // The parent id a registration sends: the signed-in user's server id, else the bound owner's
    // ("bound_owner_id"); never a local id.
    static std::optional<qint64> parentServerId(const std::optional<User>& signedIn);
};
