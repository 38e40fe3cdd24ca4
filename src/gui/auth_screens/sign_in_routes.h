#pragma once

#include "dashboard_screen/home/dashboard_screen.h"
#include "models/user_roles.h"

#include <QString>

#include <optional>

// Where the sign-in screens send a user once signed in.
namespace signInRoutes {

// The point-of-sale screen's route (its screen comes with the point of sale).
inline QString pointOfSale()
{
    return QStringLiteral("/pos-screen");
}

// The home dashboard for owners and admins, the point-of-sale screen for staff; none for any other
// role, which has no screen of its own.
inline std::optional<QString> homeForRole(const QString& role)
{
    if (role == userRoles::owner || role == userRoles::admin)
        return DashboardScreen::routeName();
    if (role == userRoles::staff)
        return pointOfSale();
    return std::nullopt;
}

} // namespace signInRoutes
