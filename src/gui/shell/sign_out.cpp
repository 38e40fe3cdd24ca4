#include "gui/shell/sign_out.h"

#include "core/app_notifier.h"
#include "core/logging.h"
#include "core/pos_error.h"
#include "core/providers/user_provider.h"

#include <utility>

QCoro::Task<bool> SignOut::run(UserProvider& users, QPointer<QObject> owner)
{
    try {
        auto signingOut = users.logout();
        co_await std::move(signingOut);
    } catch (...) {
        const QString message = errorMessage(std::current_exception());
        qCWarning(lcSession).noquote() << "❌ Logout failed:" << message;
        if (owner)
            AppNotifier::error(QStringLiteral("Exception: ") + message);
        co_return false;
    }
    co_return !owner.isNull();
}
