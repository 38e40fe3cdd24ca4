#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

class Navigator;
class ShiftProvider;
class UserProvider;

// Signing out from the shell's "Logout" entries. A failure is logged and, while the screen that
// asked still exists, shown as an "Exception: ..." toast; the user then stays where they are.
class SignOut
{
public:
    // True once the user is signed out and `owner` still exists, so the caller may leave for the
    // sign-in screen; false otherwise.
    static QCoro::Task<bool> run(UserProvider& users, QPointer<QObject> owner);
    // The point-of-sale logout: closes the current shift (its failure does not stop the logout),
    // signs out and shows the sign-in route. It is driven by the navigator, which outlives the
    // screen that asked, so a screen that goes away meanwhile never leaves the user signed in.
    static QCoro::Task<void> closeShiftAndSignOut(ShiftProvider& shifts, UserProvider& users,
                                                  QPointer<Navigator> navigator);
};
