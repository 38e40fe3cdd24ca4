#pragma once

#include "core/models/user_roles.h"
#include "gui/shell/route_names.h"

#include <QString>

#include <optional>

// Where the sign-in screens send a user once signed in.
namespace signInRoutes {

// The home dashboard for owners and admins, the point-of-sale screen for staff; none for any other
// role, which has no screen of its own.
inline std::optional<QString> homeForRole(const QString& role)
{
    if (role == userRoles::owner || role == userRoles::admin)
        return QString::fromUtf8(routeNames::dashboard);
    if (role == userRoles::staff)
        return QString::fromUtf8(routeNames::pos);
    return std::nullopt;
}

} // namespace signInRoutes
