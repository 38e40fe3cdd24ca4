/*
 * Recognises the replies that end a session and carries out one forced sign-out for them. A reply
 * that passes the status and code checks of inspectReply starts forceLogout as a coroutine; that
 * marks a locked account inactive, signs the user out, then asks for the login screen and shows
 * the warning. Failures of the first two steps are logged and do not hold back the last two.
 * m_forcingLogout keeps the sequence from running twice at once.
 */
#include "core/providers/session_manager.h"

#include "core/app_notifier.h"
#include "core/logging.h"
#include "core/pos_error.h"
#include "core/providers/user_provider.h"

#include <QJsonObject>

namespace {

const QString kSuperseded = QStringLiteral("SESSION_SUPERSEDED");
const QString kLocked = QStringLiteral("ACCOUNT_LOCKED");

} // namespace

SessionManager& SessionManager::instance()
{
    static SessionManager manager;
    return manager;
}

SessionManager::SessionManager()
{
    SessionInspector::install(this);
}

SessionManager::~SessionManager()
{
    // Clears the registration only while it is still this object's, so an inspector installed
    // later stays in place.
    if (SessionInspector::current() == this)
        SessionInspector::install(nullptr);
}

QString SessionManager::supersededMessage()
{
    return QStringLiteral("You were signed out because your account was opened on another device.");
}

QString SessionManager::lockedMessage()
{
    return QStringLiteral("Your account is locked or inactive. Please contact support.");
}

void SessionManager::setUserProvider(UserProvider* provider)
{
    m_userProvider = provider;
}

UserProvider* SessionManager::userProvider() const
{
    return m_userProvider;
}

bool SessionManager::inspectReply(int status, const QJsonValue& body)
{
    // A 401 with the code ACCOUNT_LOCKED gets through to forceLogout; the same body with status
    // 500 stops here.
    if (status != 401 && status != 403)
        return false;
    const QJsonValue code = body.isObject() ? body.toObject().value(QStringLiteral("code")) : QJsonValue();
    if (!code.isString())
        return false;
    const QString text = code.toString();
    if (text == kSuperseded) {
        forceLogout(supersededMessage(), false);
        return true;
    }
    if (text == kLocked) {
        forceLogout(lockedMessage(), true);
        return true;
    }
    return false;
}

void SessionManager::inspect(int status, const QJsonValue& body)
{
    inspectReply(status, body);
}

QCoro::Task<void> SessionManager::forceLogout(QString message, bool accountLocked)
{
    // Two refused calls at once (say, two order uploads) give one sign-out, one navigation, one toast.
    if (m_forcingLogout)
        co_return;
    // Set before the first co_await, so a second reply that arrives while this sign-out is
    // suspended finds it.
    m_forcingLogout = true;
    qCWarning(lcSession).noquote() << QStringLiteral("⚠️ Forced sign-out: ") + message;

    const QPointer<UserProvider> provider = m_userProvider;
    if (provider) {
        try {
            // The locked account may sign in again only through the server, which decides.
            if (accountLocked) {
                auto marking = provider->markCurrentUserInactive();
                co_await std::move(marking);
            }
        } catch (const std::exception& error) {
            qCWarning(lcSession).noquote()
                << QStringLiteral("⚠️ Marking the account inactive failed: ") + errorMessage(error);
        }
        // The provider may have been destroyed while the marking was awaited; the QPointer is null
        // then.
        if (provider) {
            try {
                auto signingOut = provider->logout();
                co_await std::move(signingOut);
            } catch (const std::exception& error) {
                qCWarning(lcSession).noquote() << QStringLiteral("⚠️ Sign-out failed: ") + errorMessage(error);
            }
        }
    }

    Q_EMIT loginScreenRequested();
    AppNotifier::warning(message);
    // Cleared before the signal, so its listeners already see isForcingLogout() as false.
    m_forcingLogout = false;
    Q_EMIT forcedLogoutFinished();
}
