#include "core/providers/sub_user_rules.h"

#include "core/models/user_roles.h"
#include "core/providers/user_provider.h"

namespace subUserRules {
namespace {

const QString kUsers = QStringLiteral("users");

bool signedInIsOwner(const UserProvider& users)
{
    const std::optional<User> current = users.currentUser();
    return current && current->isOwner();
}

bool isSelf(const UserProvider& users, const User& target)
{
    const std::optional<User> current = users.currentUser();
    return current && current->id && target.id && *current->id == *target.id;
}

bool isSubUserRole(const QString& role)
{
    return role == userRoles::admin || role == userRoles::staff;
}

// Every flag that `matrix` grants and `before` did not must be one the signed-in user holds.
std::optional<QString> refuseGrants(const UserProvider& users, const PermissionMatrix& before,
                                    const PermissionMatrix& matrix)
{
    for (const UserPermission& row : matrix.rows()) {
        for (const QString& action : PermissionMatrix::actions()) {
            if (matrix.grants(row.module, action) && !before.grants(row.module, action) &&
                !mayGrant(users, row.module, action))
                return QStringLiteral("You can only grant rights you hold yourself.");
        }
    }
    return std::nullopt;
}

std::optional<QString> refuseRole(const UserProvider& users, const QString& role)
{
    if (!isSubUserRole(role))
        return QStringLiteral("A sub-user's role is admin or staff.");
    if (role == userRoles::admin && !signedInIsOwner(users))
        return QStringLiteral("Only the owner can create or edit admins.");
    return std::nullopt;
}

} // namespace

QStringList offeredRoles(const UserProvider& users)
{
    if (signedInIsOwner(users))
        return {QString(userRoles::admin), QString(userRoles::staff)};
    return {QString(userRoles::staff)};
}

bool mayGrant(const UserProvider& users, const QString& module, const QString& action)
{
    return users.hasPermission(module, action);
}

bool mayEdit(const UserProvider& users, const User& target)
{
    return users.hasPermission(kUsers, QStringLiteral("edit")) && !target.isOwner() && !isSelf(users, target) &&
           (!target.isAdmin() || signedInIsOwner(users));
}

bool mayDelete(const UserProvider& users, const User& target)
{
    return !refuseDeleting(users) && !refuseDeleteOf(users, target);
}

std::optional<QString> refuseAdding(const UserProvider& users)
{
    const std::optional<User> current = users.currentUser();
    if (!current || !(current->isOwner() || current->isAdmin()))
        return QStringLiteral("Only admin or owner can register new users");
    if (!users.hasPermission(kUsers, QStringLiteral("add")))
        return QStringLiteral("You don't have permission to add users.");
    return std::nullopt;
}

std::optional<QString> refuseCreate(const UserProvider& users, const User& created, const PermissionMatrix& matrix)
{
    if (std::optional<QString> refusal = refuseAdding(users))
        return refusal;
    if (std::optional<QString> refusal = refuseRole(users, created.role))
        return refusal;
    return refuseGrants(users, PermissionMatrix(), matrix);
}

std::optional<QString> refuseUpdate(const UserProvider& users, const User& stored, const User& edited,
                                    const PermissionMatrix& storedMatrix, const PermissionMatrix& matrix)
{
    if (!users.hasPermission(kUsers, QStringLiteral("edit")))
        return QStringLiteral("You don't have permission to edit users.");
    if (stored.isOwner())
        return QStringLiteral("Owner account cannot be edited.");
    if (isSelf(users, stored))
        return QStringLiteral("You cannot edit your own account.");
    if (stored.isAdmin() && !signedInIsOwner(users))
        return QStringLiteral("Only the owner can create or edit admins.");
    if (std::optional<QString> refusal = refuseRole(users, edited.role))
        return refusal;
    return refuseGrants(users, storedMatrix, matrix);
}

std::optional<QString> refuseDeleting(const UserProvider& users)
{
    if (!users.hasPermission(kUsers, QStringLiteral("delete")))
        return QStringLiteral("You don't have permission to delete users.");
    return std::nullopt;
}

std::optional<QString> refuseDeleteOf(const UserProvider& users, const User& target)
{
    if (target.isOwner())
        return QStringLiteral("Owner account cannot be deleted.");
    if (isSelf(users, target))
        return QStringLiteral("You cannot delete your own account.");
    return std::nullopt;
}

} // namespace subUserRules
