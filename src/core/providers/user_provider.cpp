#include "core/providers/user_provider.h"

#include "core/logging.h"
#include "core/platform/preference_keys.h"
#include "core/platform/preferences.h"
#include "core/pos_error.h"
#include "core/services/local_user_service.h"
#include "core/session/password_change_flow.h"
#include "core/session/registration_flow.h"
#include "core/session/server_reply.h"
#include "core/session/session_gate.h"
#include "core/session/sign_in_flow.h"
#include "core/session_events.h"
#include "core/token_store.h"

UserProvider::UserProvider(QObject* parent) : QObject(parent), m_userStore(LocalUserService::instance())
{
    // Another owner took the installation over: the previous owner's users must not linger.
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &UserProvider::resetTenantData);
}

QCoro::Task<void> UserProvider::init()
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    auto preparing = m_userStore.init();
    co_await std::move(preparing);
    if (!ticket.isCurrent())
        co_return;
    auto resuming = autoLogin();
    co_await std::move(resuming);
}

QCoro::Task<void> UserProvider::autoLogin()
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    auto resuming = SignInFlow::resume();
    const std::optional<SignedInUser> session = co_await std::move(resuming);
    if (!session || !ticket.isCurrent())
        co_return;
    takeSignedIn(*session);
    Q_EMIT changed();
    qCInfo(lcSession).noquote() << "✅ Session resumed from stored token";
}

QCoro::Task<bool> UserProvider::loginUser(QString identifier, QString password, bool rememberMe)
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    begin();
    auto signingIn = SignInFlow::signIn(std::move(identifier), std::move(password), rememberMe);
    const SignInOutcome outcome = co_await std::move(signingIn);
    if (!ticket.isCurrent())
        co_return false;
    if (outcome.signedIn)
        takeSignedIn(*outcome.signedIn);
    finish(outcome.error);
    co_return outcome.succeeded();
}

QCoro::Task<void> UserProvider::logout()
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    m_currentUser.reset();
    m_permissions.clear();
    auto clearing = TokenStore::clear();
    co_await std::move(clearing);
    Preferences::remove(sessionKeys::currentUserId);
    // The saved identifier stays; the login form just no longer fills it in.
    Preferences::setValue(sessionKeys::rememberMe, false);
    if (ticket.isAlive())
        Q_EMIT changed();
}

QCoro::Task<bool> UserProvider::ownerRegister(QString email, QString name, QString password, QString username)
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    begin();
    auto registering =
        RegistrationFlow::registerOwner(std::move(email), std::move(name), std::move(password), std::move(username));
    const RegistrationOutcome outcome = co_await std::move(registering);
    if (!ticket.isCurrent())
        co_return false;
    // Signed in without "current_user_id": the owner signs in on the login screen next.
    if (outcome.owner)
        m_currentUser = outcome.owner;
    finish(outcome.error);
    co_return outcome.succeeded();
}

QCoro::Task<bool> UserProvider::changePassword(QString currentPassword, QString newPassword)
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    begin();
    auto changing = PasswordChangeFlow::change(std::move(currentPassword), std::move(newPassword));
    const std::optional<QString> error = co_await std::move(changing);
    if (!ticket.isCurrent())
        co_return false;
    finish(error);
    co_return !error.has_value();
}

QCoro::Task<bool> UserProvider::ownerExists()
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    try {
        auto preparing = m_userStore.init();
        co_await std::move(preparing);
    } catch (const std::exception& error) {
        qCWarning(lcSession).noquote() << QStringLiteral("⚠️ User store not ready: ") + PosError::textOf(error);
        co_return false;
    }
    if (!ticket.isAlive())
        co_return false;
    auto asking = m_userStore.ownerExists();
    const bool exists = co_await std::move(asking);
    co_return exists;
}

QCoro::Task<bool> UserProvider::canSync()
{
    auto gating = SessionGate::tokenIfReachable();
    const std::optional<QString> token = co_await std::move(gating);
    co_return token.has_value();
}

QCoro::Task<void> UserProvider::markCurrentUserInactive()
{
    if (!m_currentUser || !m_currentUser->id)
        co_return;
    const ResultGuard::Ticket ticket = m_guard.ticket();
    const qint64 userId = *m_currentUser->id;
    auto marking = markInactive(userId);
    const bool marked = co_await std::move(marking);
    if (marked && ticket.isCurrent() && m_currentUser && m_currentUser->id == userId)
        m_currentUser->status = false;
}

QCoro::Task<bool> UserProvider::markInactive(qint64 userId)
{
    LocalUserService& users = LocalUserService::instance();
    auto preparing = users.init();
    co_await std::move(preparing);
    auto looking = users.getUserById(userId);
    std::optional<User> stored = co_await std::move(looking);
    if (!stored)
        co_return false;
    // Rewritten as read (an empty password keeps the verifier), only the status changes.
    stored->status = false;
    auto updating = users.updateUserById(*stored);
    co_await std::move(updating);
    qCWarning(lcSession).noquote()
        << QStringLiteral("⚠️ Account %1 marked inactive until a server sign-in").arg(userId);
    co_return true;
}

std::optional<UserPermission> UserProvider::getPermissionForModule(const QString& module) const
{
    for (const UserPermission& permission : m_permissions) {
        if (permission.module == module)
            return permission;
    }
    return std::nullopt;
}

bool UserProvider::hasPermission(const QString& module, const QString& action) const
{
    if (!m_currentUser)
        return false;
    if (m_currentUser->role == userRoles::owner)
        return true;
    const std::optional<UserPermission> row = getPermissionForModule(module);
    if (!row)
        return false;
    if (action == QLatin1String("view"))
        return row->canView;
    if (action == QLatin1String("add"))
        return row->canAdd;
    if (action == QLatin1String("edit"))
        return row->canEdit;
    if (action == QLatin1String("delete"))
        return row->canDelete;
    return false;
}

std::optional<qint64> UserProvider::ownerIdFrom(const QJsonValue& user)
{
    return ServerReply::ownerIdFrom(user);
}

void UserProvider::takeSignedIn(const SignedInUser& session)
{
    m_currentUser = session.user;
    m_permissions = session.permissions;
}

void UserProvider::resetTenantData()
{
    m_currentUser.reset();
    m_permissions.clear();
    m_users.clear();
}

void UserProvider::begin()
{
    m_isLoading = true;
    m_error.reset();
    Q_EMIT changed();
}

void UserProvider::finish(std::optional<QString> error)
{
    m_isLoading = false;
    if (error)
        m_error = std::move(error);
    Q_EMIT changed();
}
