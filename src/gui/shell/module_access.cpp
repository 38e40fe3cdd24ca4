#include "shell/module_access.h"

#include "app_notifier.h"
#include "providers/app_context.h"
#include "providers/user_provider.h"

bool ModuleAccess::canView(const QString& module)
{
    AppContext* context = AppContext::find();
    return context && context->users().hasPermission(module, QStringLiteral("view"));
}

bool ModuleAccess::allowOrWarn(const QString& module)
{
    if (canView(module))
        return true;
    AppNotifier::warning(deniedMessage());
    return false;
}
