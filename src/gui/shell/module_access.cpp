#include "shell/module_access.h"

#include "app_notifier.h"
#include "models/user_roles.h"
#include "providers/app_context.h"
#include "providers/user_provider.h"

bool ModuleAccess::canView(const QString& module)
{
    AppContext* context = AppContext::find();
    if (!context)
        return false;
    const UserProvider& users = context->users();
    const std::optional<User> user = users.currentUser();
    if (user && user->role == userRoles::owner)
        return true;
    const std::optional<UserPermission> row = users.getPermissionForModule(module);
    return row && row->canView;
}

bool ModuleAccess::allowOrWarn(const QString& module)
{
    if (canView(module))
        return true;
    AppNotifier::warning(deniedMessage());
    return false;
}
