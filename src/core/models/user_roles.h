#pragma once

#include <QLatin1String>

// The `role` texts of a user. Only "owner" carries rights by itself; "admin" and "staff" get
// exactly what their permission rows grant.
namespace userRoles {

inline constexpr QLatin1String owner("owner");
inline constexpr QLatin1String admin("admin");
inline constexpr QLatin1String staff("staff");

} // namespace userRoles
