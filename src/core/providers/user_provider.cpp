#include "core/providers/user_provider.h"

#include "core/logging.h"
#include "core/platform/preference_keys.h"
#include "core/platform/preferences.h"
#include "core/pos_error.h"
#include "core/providers/sub_user_rules.h"
#include "core/providers/sync_run.h"
#include "core/services/local_permission_service.h"
#include "core/services/local_user_service.h"
#include "core/services/server_side_services/remote_permission_service.h"
#include "core/session/password_change_flow.h"
#include "core/session/registration_flow.h"
#include "core/session/server_reply.h"
#include "core/session/session_gate.h"
#include "core/session/sign_in_flow.h"
#include "core/session_events.h"
#include "core/sync/in_flight_claim.h"
#include "core/sync/pending_sub_user_password.h"
#include "core/sync/push_step.h"
#include "core/sync/user_sync.h"
#include "core/token_store.h"

#include <QPointer>

namespace {

struct LoadedUsers
{
    std::optional<QList<User>> users;
    std::optional<QString> failure;
};

QCoro::Task<LoadedUsers> readUsers()
{
    LoadedUsers loaded;
    LocalUserService& store = LocalUserService::instance();
    try {
        auto opening = store.init();
        co_await std::move(opening);
        auto reading = store.getAllUsers();
        loaded.users = co_await std::move(reading);
        if (loaded.users->size() <= 1) {
            auto filling = UserSync::fillIfAtMostOneUser();
            co_await std::move(filling);
            auto rereading = store.getAllUsers();
            loaded.users = co_await std::move(rereading);
        }
    } catch (const std::exception& error) {
        loaded.failure = PosError::textOf(error);
    }
    co_return loaded;
}

QCoro::Task<void> openStores()
{
    auto openingUsers = LocalUserService::instance().init();
    co_await std::move(openingUsers);
    auto openingRights = LocalPermissionService::instance().init();
    co_await std::move(openingRights);
}

// Registers the new sub-user at once, through the users' step's registration (username sent as
// typed, or the empty text). Nothing of it fails the create.
QCoro::Task<void> registerNow(qint64 id, User signedIn)
{
    try {
        auto gating = SessionGate::tokenIfReachable();
        const std::optional<QString> token = co_await std::move(gating);
        if (!token)
            co_return;
        // A push that already holds the row registers it; one that finished with it left a server id.
        const InFlightClaim claim(QString::fromLatin1(UserSync::kClaimFamily), id);
        if (!claim.isClaimed())
            co_return;
        auto reading = LocalUserService::instance().getUserById(id);
        const std::optional<User> stored = co_await std::move(reading);
        if (!stored || stored->serverId)
            co_return;
        auto registering = UserSync::registerSubUser(*stored, stored->username.value_or(QString()),
                                                     UserSync::parentServerId(signedIn), *token);
        co_await std::move(registering);
    } catch (const std::exception& error) {
        qCDebug(lcSession).noquote() << QStringLiteral("Server sync skipped: ") + PushStep::reason(error);
    }
}

// Answers the failure text, none when the sub-user and its rows are stored.
QCoro::Task<std::optional<QString>> createSubUser(PermissionMatrix matrix, User user, User signedIn)
{
    const QString failed = QStringLiteral("Failed to create sub user: ");
    qint64 id = 0;
    try {
        auto opening = openStores();
        co_await std::move(opening);
        LocalUserService& store = LocalUserService::instance();
        // An empty e-mail is stored as none, so username-only sub-users never collide on it.
        if (!user.email.isEmpty()) {
            auto checking = store.emailExists(user.email);
            if (co_await std::move(checking))
                co_return QStringLiteral("Email already exists");
        }
        if (user.username && !user.username->isEmpty()) {
            auto checking = store.usernameExists(*user.username);
            if (co_await std::move(checking))
                co_return QStringLiteral("Username already taken");
        } else {
            user.username.reset();
        }
        if (!signedIn.id)
            co_return failed + QStringLiteral("Owner not found");
        user.id.reset();
        user.serverId.reset();
        user.parentId = signedIn.id;
        user.isSynced = 0;
        auto adding = store.addSubUser(user, matrix.rowsFor(*signedIn.id, 0));
        id = co_await std::move(adding);
        // Kept before any server call: the table holds only the verifier, and the registration,
        // now or in a later push, needs the password as typed.
        auto keeping = PendingSubUserPassword::keep(id, user.password);
        co_await std::move(keeping);
    } catch (const std::exception& error) {
        co_return failed + PosError::textOf(error);
    }
    auto registering = registerNow(id, signedIn);
    co_await std::move(registering);
    co_return std::nullopt;
}

struct StoredSubUser
{
    std::optional<User> user;
    PermissionMatrix matrix;
};

QCoro::Task<StoredSubUser> readSubUser(qint64 id)
{
    auto opening = openStores();
    co_await std::move(opening);
    StoredSubUser stored;
    auto reading = LocalUserService::instance().getUserById(id);
    stored.user = co_await std::move(reading);
    if (stored.user) {
        auto readingRights = LocalPermissionService::instance().getPermissionsBySubUser(id);
        const QList<UserPermission> rows = co_await std::move(readingRights);
        stored.matrix = PermissionMatrix::fromRows(rows);
    }
    co_return stored;
}

// Answers the failure text, none when saved.
QCoro::Task<std::optional<QString>> updateSubUser(PermissionMatrix matrix, User row, qint64 ownerId)
{
    QList<UserPermission> rows;
    try {
        rows = matrix.rowsFor(ownerId, *row.id);
        auto rewriting = LocalUserService::instance().rewriteSubUser(row, rows);
        const int changed = co_await std::move(rewriting);
        if (changed == 0)
            throw PosError(QStringLiteral("User not found"));
    } catch (const std::exception& error) {
        co_return QStringLiteral("Failed to update user: ") + PosError::textOf(error);
    }
    if (!row.serverId)
        co_return std::nullopt;
    try {
        auto gating = SessionGate::tokenIfReachable();
        const std::optional<QString> token = co_await std::move(gating);
        if (token) {
            auto sending = RemotePermissionService::createPermissions(rows, *row.serverId, *token);
            co_await std::move(sending);
        }
    } catch (const std::exception& error) {
        qCDebug(lcSession).noquote() << QStringLiteral("Server permission sync skipped: ") + PushStep::reason(error);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<User>> readUser(qint64 id)
{
    auto opening = LocalUserService::instance().init();
    co_await std::move(opening);
    auto reading = LocalUserService::instance().getUserById(id);
    std::optional<User> user = co_await std::move(reading);
    co_return user;
}

QCoro::Task<void> deleteSubUser(qint64 id, bool registered)
{
    auto deleting = LocalUserService::instance().deleteUser(id);
    co_await std::move(deleting);
    if (registered)
        co_return;
    try {
        auto forgetting = PendingSubUserPassword::forget(id);
        co_await std::move(forgetting);
    } catch (const std::exception& error) {
        qCWarning(lcSession).noquote() << QStringLiteral("⚠️ A kept password could not be removed: ") +
                                              PushStep::reason(error);
    }
}

QCoro::Task<qint64> unsyncedUserCount()
{
    auto reading = LocalUserService::instance().getUnsyncedUsers();
    const QList<User> unsynced = co_await std::move(reading);
    co_return unsynced.size();
}

} // namespace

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

QList<User> UserProvider::filteredUsers() const
{
    const QString role = m_statusFilter.toLower();
    const bool anyRole = m_statusFilter == QLatin1String("All");
    QList<User> passed;
    for (const User& user : m_users) {
        if (!anyRole && user.role.toLower() != role)
            continue;
        if (!user.name.toLower().contains(m_searchQuery) && !user.email.toLower().contains(m_searchQuery))
            continue;
        passed.append(user);
    }
    return passed;
}

void UserProvider::setSearchQuery(const QString& text)
{
    m_searchQuery = text.toLower();
    Q_EMIT changed();
}

void UserProvider::setStatusFilter(const QString& role)
{
    m_statusFilter = role;
    Q_EMIT changed();
}

QCoro::Task<void> UserProvider::loadUsers()
{
    m_userLoads.invalidate();
    const ResultGuard::Ticket ticket = m_userLoads.ticket();
    m_isLoading = true;
    Q_EMIT changed();
    auto reading = readUsers();
    LoadedUsers loaded = co_await std::move(reading);
    if (!ticket.isCurrent())
        co_return;
    if (loaded.users)
        m_users = std::move(*loaded.users);
    if (loaded.failure)
        m_error = loaded.failure;
    m_isLoading = false;
    Q_EMIT changed();
}

QCoro::Task<bool> UserProvider::createSubUserWithPermissions(PermissionMatrix matrix, User user)
{
    if (const std::optional<QString> refusal = subUserRules::refuseCreate(*this, user, matrix)) {
        refuse(*refusal);
        co_return false;
    }
    const ResultGuard::Ticket ticket = m_guard.ticket();
    begin();
    auto creating = createSubUser(std::move(matrix), std::move(user), m_currentUser.value_or(User{}));
    const std::optional<QString> failure = co_await std::move(creating);
    if (ticket.isAlive())
        finish(failure);
    co_return !failure.has_value();
}

QCoro::Task<bool> UserProvider::updateSubUserWithPermissions(PermissionMatrix matrix, User user)
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    begin();
    if (!user.id) {
        finish(QStringLiteral("Failed to update user: User not found"));
        co_return false;
    }
    std::optional<StoredSubUser> stored;
    try {
        auto reading = readSubUser(*user.id);
        stored = co_await std::move(reading);
    } catch (const std::exception& error) {
        if (ticket.isAlive())
            finish(QStringLiteral("Failed to update user: ") + PosError::textOf(error));
        co_return false;
    }
    if (!ticket.isAlive())
        co_return false;
    if (!stored->user) {
        finish(QStringLiteral("Failed to update user: User not found"));
        co_return false;
    }
    if (const std::optional<QString> refusal =
            subUserRules::refuseUpdate(*this, *stored->user, user, stored->matrix, matrix)) {
        finish(*refusal);
        co_return false;
    }
    if (!m_currentUser || !m_currentUser->id) {
        finish(QStringLiteral("Failed to update user: Owner not found"));
        co_return false;
    }
    // Only the name and the role change; the stored row keeps the rest, its verifier included.
    User row = *stored->user;
    row.name = user.name;
    row.role = user.role;
    row.password.clear();
    row.isSynced = 0;
    auto updating = updateSubUser(std::move(matrix), row, *m_currentUser->id);
    const std::optional<QString> failure = co_await std::move(updating);
    if (ticket.isAlive())
        finish(failure);
    co_return !failure.has_value();
}

QCoro::Task<bool> UserProvider::deleteUser(qint64 id)
{
    if (const std::optional<QString> refusal = subUserRules::refuseDeleting(*this)) {
        refuse(*refusal);
        co_return false;
    }
    const ResultGuard::Ticket ticket = m_guard.ticket();
    std::optional<QString> failure;
    try {
        auto reading = readUser(id);
        const std::optional<User> target = co_await std::move(reading);
        if (!ticket.isAlive())
            co_return false;
        if (target) {
            if (const std::optional<QString> refusal = subUserRules::refuseDeleteOf(*this, *target)) {
                refuse(*refusal);
                co_return false;
            }
        }
        auto deleting = deleteSubUser(id, target && target->serverId);
        co_await std::move(deleting);
    } catch (const std::exception& error) {
        qCWarning(lcSession).noquote() << QStringLiteral("❌ Delete user failed: ") + PosError::textOf(error);
        failure = QStringLiteral("Delete failed");
    }
    if (failure && ticket.isAlive())
        refuse(*failure);
    co_return !failure.has_value();
}

QCoro::Task<SyncOutcome> UserProvider::syncUnsyncedUsers()
{
    QPointer<UserProvider> self(this);
    auto running = syncRun::run(QStringLiteral("users"), &UserSync::push, &unsyncedUserCount);
    const SyncOutcome outcome = co_await std::move(running);
    if (self) {
        auto reloading = self->loadUsers();
        co_await std::move(reloading);
    }
    co_return outcome;
}

QCoro::Task<QList<UserPermission>> UserProvider::getUserPermissions(qint64 subUserId)
{
    LocalPermissionService& store = LocalPermissionService::instance();
    auto opening = store.init();
    co_await std::move(opening);
    auto reading = store.getPermissionsBySubUser(subUserId);
    QList<UserPermission> rows = co_await std::move(reading);
    co_return rows;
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
    m_userLoads.invalidate();
    m_users.clear();
    m_searchQuery.clear();
    m_statusFilter = QStringLiteral("All");
}

void UserProvider::begin()
{
    m_isLoading = true;
    m_error.reset();
    Q_EMIT changed();
}

void UserProvider::refuse(const QString& text)
{
    m_error = text;
    Q_EMIT changed();
}

void UserProvider::finish(std::optional<QString> error)
{
    m_isLoading = false;
    if (error)
        m_error = std::move(error);
    Q_EMIT changed();
}
