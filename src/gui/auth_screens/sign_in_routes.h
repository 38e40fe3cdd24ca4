#pragma once

#include <QString>

#include <optional>

// Where the sign-in screens send a user: the routes they open and the home screen of each role.
namespace signInRoutes {

inline QString registration()
{
    return QStringLiteral("/remoteRegisterScreen");
}

inline QString dashboard()
{
    return QStringLiteral("/dashboard-screen");
}

inline QString pointOfSale()
{
    return QStringLiteral("/pos-screen");
}

// The home dashboard for owners and admins, the point-of-sale screen for staff; none for any other
// role, which has no screen of its own.
inline std::optional<QString> homeForRole(const QString& role)
{
    if (role == QLatin1String("owner") || role == QLatin1String("admin"))
        return dashboard();
    if (role == QLatin1String("staff"))
        return pointOfSale();
    return std::nullopt;
}

} // namespace signInRoutes
