/*
 * Both coroutines wait for a provider's task and handle its exception themselves. The shift
 * variant finishes through run, with the navigator as the owner, and changes the route only when
 * run reports true.
 */
#include "gui/shell/sign_out.h"

#include "core/app_notifier.h"
#include "core/logging.h"
#include "core/pos_error.h"
#include "core/providers/shift_provider.h"
#include "core/providers/user_provider.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"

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
    // The owner can be destroyed during the wait, so it is tested only now: a logout that
    // succeeded for a vanished owner still yields false.
    co_return !owner.isNull();
}

QCoro::Task<void> SignOut::closeShiftAndSignOut(ShiftProvider& shifts, UserProvider& users,
                                                QPointer<Navigator> navigator)
{
    if (shifts.currentShift()) {
        try {
            auto closing = shifts.closeShift();
            co_await std::move(closing);
        } catch (...) {
            qCWarning(lcSession).noquote()
                << "❌ Closing the shift at logout failed:" << errorMessage(std::current_exception());
        }
    }
    // With a navigator already gone the logout still runs, but without a toast on failure.
    auto signingOut = run(users, navigator.data());
    const bool signedOut = co_await std::move(signingOut);
    if (signedOut && navigator)
        navigator->replaceNamed(QString::fromUtf8(routeNames::login));
}
