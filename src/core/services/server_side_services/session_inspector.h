#pragma once

#include <QJsonValue>

// Where the order calls hand a refused reply, so the session layer can sign the user out when the
// server says the session was taken over or the account locked. The REST layer knows nothing of
// screens: the session manager installs itself here.
class SessionInspector
{
public:
    virtual ~SessionInspector() = default;

    // Called with the status and decoded body of a non-200 reply to an order call. Must not wait
    // for the sign-out it may start.
    virtual void inspect(int status, const QJsonValue& body) = 0;

    // The inspector in place, or nullptr while none is installed (then replies are not inspected).
    static SessionInspector* current();
    static void install(SessionInspector* inspector);
};
