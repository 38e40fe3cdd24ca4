#pragma once

#include <QString>

class UserProvider;

// The one view-right test of the side menu and the header: a screen behind a permission module
// opens only for a user who may view that module, and a refusal says so in a warning toast.
class ModuleAccess
{
public:
    // Whether the signed-in user may view `module`: the owner always; anyone else exactly when its
    // permission row for the module grants view. Nobody signed in, or no row, refuses; the role
    // admin grants nothing by itself.
    static bool canView(const UserProvider& users, const QString& module);

    // The warning shown when a screen is refused.
    static QString deniedMessage() { return QStringLiteral("You don't have permission to access this module."); }

    // `canView`, showing the warning toast when it refuses.
    static bool allowOrWarn(const UserProvider& users, const QString& module);
};
