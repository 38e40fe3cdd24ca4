/*
 * Asks the user provider afresh on each call and keeps no answer, so a changed permission counts
 * from the next check on.
 */
#include "gui/shell/module_access.h"

#include "core/app_notifier.h"
#include "core/providers/user_provider.h"

bool ModuleAccess::canView(const UserProvider& users, const QString& module)
{
    return users.hasPermission(module, QStringLiteral("view"));
}

bool ModuleAccess::allowOrWarn(const UserProvider& users, const QString& module)
{
    if (canView(users, module))
        return true;
    AppNotifier::warning(deniedMessage());
    return false;
}
