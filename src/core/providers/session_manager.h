#pragma once

#include "core/services/server_side_services/session_inspector.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class UserProvider;

// Turns a server reply that says the session was taken over by another device, or the account
// locked, into a forced sign-out: the user is signed out, every screen goes and the login screen
// is shown, and a warning toast says why. It installs itself as the session inspector of the order
// calls when first used.
//
// Core never touches widgets: the application root connects `loginScreenRequested()` to its
// navigator (`pushNamedAndRemoveAll("/")`) and hands over the shared user holder with
// `setUserProvider()`.
class SessionManager : public QObject, public SessionInspector
{
    Q_OBJECT

public:
    static SessionManager& instance();
    ~SessionManager() override;

    // The shared user holder that a forced sign-out signs out; without one the sign-out call is
    // skipped and only the navigation and the warning happen.
    void setUserProvider(UserProvider* provider);
    UserProvider* userProvider() const;

    // True when the reply (a status and the decoded body) starts a forced sign-out: 401 or 403 with
    // the "code" "SESSION_SUPERSEDED" or "ACCOUNT_LOCKED" (exact text). The sign-out is started,
    // not awaited; while one runs, a further qualifying reply starts nothing more.
    bool inspectReply(int status, const QJsonValue& body);
    // The session inspector's entry point: `inspectReply` without its answer.
    void inspect(int status, const QJsonValue& body) override;

    // True while a forced sign-out runs.
    bool isForcingLogout() const { return m_forcingLogout; }

    static QString supersededMessage();
    static QString lockedMessage();

Q_SIGNALS:
    // The login screen is to become the only screen left.
    void loginScreenRequested();
    // A forced sign-out has ended (the flag is clear again).
    void forcedLogoutFinished();

private:
    SessionManager();
    QCoro::Task<void> forceLogout(QString message, bool accountLocked);

    QPointer<UserProvider> m_userProvider;
    bool m_forcingLogout = false;
};
