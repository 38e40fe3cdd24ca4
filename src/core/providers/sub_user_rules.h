#pragma once

#include "core/models/permission_matrix.h"
#include "core/models/user.h"

#include <QString>

#include <optional>

class UserProvider;

// Who may create, edit and delete which sub-user, and grant which rights: the checks the user holder
// makes before it writes anything, and that the users screens use to offer only what would pass.
// Each refusal answers the text the screens show; none means allowed.
//
// Beyond the permission rule (the users add, edit and delete rights): a sub-user's role is "admin"
// or "staff"; only the owner creates an admin, edits one or makes a user one; nobody edits or
// deletes its own row or the owner's; and anyone but the owner grants only rights it holds itself,
// so no one can hand out more than it has.
namespace subUserRules {

// The roles a sub-user may be given by the signed-in user (the owner: admin and staff; anyone
// else: staff).
QStringList offeredRoles(const UserProvider& users);
// The signed-in user may tick `action` on `module` for a sub-user.
bool mayGrant(const UserProvider& users, const QString& module, const QString& action);
// The row `target` may be edited / deleted by the signed-in user (rights, owner row, own row).
bool mayEdit(const UserProvider& users, const User& target);
bool mayDelete(const UserProvider& users, const User& target);

// The add-user gate: the role admin or owner and the users add right.
std::optional<QString> refuseAdding(const UserProvider& users);
std::optional<QString> refuseCreate(const UserProvider& users, const User& created, const PermissionMatrix& matrix);
// `stored` and `storedMatrix` as they are now; `edited` and `matrix` as they would be saved.
std::optional<QString> refuseUpdate(const UserProvider& users, const User& stored, const User& edited,
                                    const PermissionMatrix& storedMatrix, const PermissionMatrix& matrix);
// Only the users delete right: what needs the stored row comes from `refuseDeleteOf`.
std::optional<QString> refuseDeleting(const UserProvider& users);
std::optional<QString> refuseDeleteOf(const UserProvider& users, const User& target);

} // namespace subUserRules
