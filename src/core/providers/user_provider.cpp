#include "providers/user_provider.h"

#include "logging.h"
#include "models/date_text.h"
#include "models/row_readers.h"
#include "platform/preferences.h"
#include "pos_error.h"
#include "services/database/database_service.h"
#include "services/local_permission_service.h"
#include "services/local_user_service.h"
#include "session_events.h"
#include "sync/sync_gate.h"
#include "token_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QVariant>

namespace {

const QString kSuccess = QStringLiteral("success");

// The text of a failure as a user sees it: "Exception: " + message for the failures of the data
// and server layers, the plain text for anything else.
QString failureText(const std::exception& error)
{
    if (const auto* posError = dynamic_cast<const PosError*>(&error))
        return posError->text();
    return QString::fromUtf8(error.what());
}

bool isAbsent(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

// A reply member as text: a text as it is, a number or flag as its digits or word, a list or
// object as its JSON; nothing as the empty text.
QString jsonText(const QJsonValue& value)
{
    if (isAbsent(value))
        return {};
    if (value.isString())
        return value.toString();
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// The reply's "message", or `fallback` when it carries none.
QString messageOr(const QJsonObject& reply, const QString& fallback)
{
    const QJsonValue message = reply.value(QStringLiteral("message"));
    return isAbsent(message) ? fallback : jsonText(message);
}

bool succeeded(const QJsonObject& reply)
{
    return reply.value(kSuccess) == QJsonValue(true);
}

// An integer as it is; anything else read as the decimal integer its text spells.
std::optional<qint64> integerFrom(const QJsonValue& value)
{
    if (isAbsent(value))
        return std::nullopt;
    const QVariant variant = value.toVariant();
    if (rows::isInteger(variant))
        return variant.toLongLong();
    if (value.isArray() || value.isObject())
        return std::nullopt;
    bool ok = false;
    const qint64 number = jsonText(value).toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

// The row a server sign-in stores: the reply's ids, name, e-mail and role (a reply of other kinds
// fails), the typed password for the store to turn into a verifier, active and synchronised.
User rowFromServer(const QJsonObject& user, const std::optional<QString>& username, const QString& password)
{
    const QVariantMap map = user.toVariantMap();
    User row;
    row.id = std::nullopt;
    row.serverId = rows::optionalInteger(map, QStringLiteral("id"));
    row.parentId = rows::optionalInteger(map, QStringLiteral("parentId"));
    row.name = rows::text(map, QStringLiteral("name"));
    row.username = username;
    row.email = rows::text(map, QStringLiteral("email"));
    row.password = password;
    row.role = rows::text(map, QStringLiteral("role"));
    row.status = true;
    row.createdOn = dates::now();
    row.isSynced = 1;
    return row;
}

QJsonObject userObjectOf(const QJsonObject& reply)
{
    const QJsonValue user = reply.value(QStringLiteral("user"));
    if (!user.isObject())
        throw rows::ReadError("Field \"user\" must be an object");
    return user.toObject();
}

} // namespace

UserProvider::UserProvider(QObject* parent)
    : QObject(parent), m_userStore(LocalUserService::instance()), m_permissionStore(LocalPermissionService::instance())
{
}

QCoro::Task<void> UserProvider::init()
{
    const QPointer<UserProvider> self(this);
    auto preparing = m_userStore.init();
    co_await std::move(preparing);
    if (!self)
        co_return;
    auto resuming = autoLogin();
    co_await std::move(resuming);
}

QCoro::Task<void> UserProvider::autoLogin()
{
    const QPointer<UserProvider> self(this);
    // An expired stored token is dropped by the token store and reads as none.
    auto reading = TokenStore::getToken();
    const std::optional<QString> token = co_await std::move(reading);
    if (!self || !token || token->isEmpty())
        co_return;
    const std::optional<qint64> userId = Preferences::integer(sessionKeys::currentUserId);
    if (!userId)
        co_return;

    auto looking = m_userStore.getUserById(*userId);
    const std::optional<User> user = co_await std::move(looking);
    if (!self)
        co_return;
    if (!user || !user->status) {
        // A session cannot resume without its row, nor for an account that may not sign in locally.
        qCWarning(lcSession).noquote() << (user ? QStringLiteral("❌ Stored session belongs to an inactive account → "
                                                                 "clearing stale session")
                                                : QStringLiteral("❌ No local user for stored session → clearing "
                                                                 "stale session"));
        auto clearing = TokenStore::clear();
        co_await std::move(clearing);
        Preferences::remove(sessionKeys::currentUserId);
        co_return;
    }

    m_currentUser = *user;
    auto loading = loadPermissionsForCurrentUser();
    co_await std::move(loading);
    if (!self)
        co_return;
    Q_EMIT changed();
    qCInfo(lcSession).noquote() << "✅ Session resumed from stored token";
}

QCoro::Task<bool> UserProvider::loginUser(QString identifier, QString password, bool rememberMe)
{
    const QPointer<UserProvider> self(this);
    // Every lookup and request below uses the identifier in lower case.
    const QString key = identifier.toLower();
    begin();
    try {
        auto usersReady = m_userStore.init();
        co_await std::move(usersReady);
        if (!self)
            co_return false;
        auto permissionsReady = m_permissionStore.init();
        co_await std::move(permissionsReady);
        if (!self)
            co_return false;

        // Written before the lookup: a failed sign-in still remembers the identifier.
        Preferences::setValue(sessionKeys::rememberMe, rememberMe);
        if (rememberMe)
            Preferences::setValue(sessionKeys::savedEmail, key);

        auto matching = m_userStore.loginUser(key, password);
        const std::optional<User> local = co_await std::move(matching);
        if (!self)
            co_return false;
        if (local) {
            setSignedIn(*local);
            auto loading = loadPermissionsForCurrentUser();
            co_await std::move(loading);
            if (!self)
                co_return false;
            qCInfo(lcSession).noquote() << "✅ Local login success";
            // Not awaited: the user works on while the server issues a fresh token.
            silentServerSync(key, password);
            finish();
            co_return true;
        }

        auto signingIn = serverLogin(key, password);
        const std::optional<QString> refusal = co_await std::move(signingIn);
        if (!self)
            co_return false;
        finish(refusal);
        co_return !refusal.has_value();
    } catch (const std::exception& error) {
        const QString text = failureText(error);
        qCWarning(lcSession).noquote() << QStringLiteral("❌ LOGIN ERROR: ") + text;
        if (self)
            finish(QStringLiteral("Login failed: ") + text);
    }
    co_return false;
}

QCoro::Task<std::optional<QString>> UserProvider::serverLogin(QString identifier, QString password)
{
    const QPointer<UserProvider> self(this);
    const std::optional<QString> gone = QStringLiteral("Login failed");
    qCInfo(lcSession).noquote() << "🌍 Trying server login...";
    auto asking = m_remote.loginFromServer(identifier, password);
    const QJsonObject reply = co_await std::move(asking);
    if (!self)
        co_return gone;
    if (!succeeded(reply))
        co_return std::optional<QString>(messageOr(reply, QStringLiteral("Invalid email or password")));
    const QString token = jsonText(reply.value(QStringLiteral("token")));
    if (token.isEmpty())
        co_return std::optional<QString>(QStringLiteral("Invalid server token"));

    // Stored before anything else can fail: a later failure leaves the token (and a wipe) in place.
    auto storing = TokenStore::setToken(token);
    co_await std::move(storing);
    if (!self)
        co_return gone;
    const QJsonObject user = userObjectOf(reply);
    if (const std::optional<qint64> ownerId = ownerIdFrom(user)) {
        auto binding = bindTenantOrWipe(*ownerId);
        co_await std::move(binding);
        if (!self)
            co_return gone;
    }

    auto naming = usernameForServerRow(user, identifier);
    const std::optional<QString> username = co_await std::move(naming);
    if (!self)
        co_return gone;
    const User row = rowFromServer(user, username, password);
    // Matched by the e-mail the server answers, not by the identifier: a user who signs in by
    // username must keep its row (its local id carries the permission rows), not get a new one.
    auto checking = m_userStore.emailExists(row.email);
    const bool known = co_await std::move(checking);
    if (!self)
        co_return gone;
    if (known) {
        auto updating = m_userStore.updateUserById(row);
        co_await std::move(updating);
    } else {
        auto inserting = m_userStore.registerUser(row);
        co_await std::move(inserting);
    }
    if (!self)
        co_return gone;

    auto reading = m_userStore.loginUser(identifier, password);
    const std::optional<User> stored = co_await std::move(reading);
    if (!self)
        co_return gone;
    if (!stored)
        throw PosError(QStringLiteral("User reload failed after server login"));
    setSignedIn(*stored);
    auto loading = loadPermissionsForCurrentUser();
    co_await std::move(loading);
    if (!self)
        co_return gone;
    qCInfo(lcSession).noquote() << "✅ Server login + local sync complete";
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> UserProvider::usernameForServerRow(QJsonObject user, QString identifier)
{
    // The server's own username when it sends one.
    const QJsonValue given = user.value(QStringLiteral("username"));
    if (given.isString() && !given.toString().isEmpty())
        co_return std::optional<QString>(given.toString().toLower());
    // The server accepted the identifier, and it is not the e-mail address: it is the username.
    const QString email = jsonText(user.value(QStringLiteral("email"))).toLower();
    if (identifier != email)
        co_return std::optional<QString>(identifier);
    // Signed in by e-mail and no username in the reply: keep the stored one, which rewriting the row
    // would otherwise drop.
    auto listing = m_userStore.getAllUsers();
    const QList<User> stored = co_await std::move(listing);
    for (const User& candidate : stored) {
        if (candidate.email.toLower() == email)
            co_return candidate.username;
    }
    co_return std::nullopt;
}

QCoro::Task<void> UserProvider::silentServerSync(QString identifier, QString password)
{
    const QPointer<UserProvider> self(this);
    try {
        auto asking = m_remote.loginFromServer(identifier.toLower(), password);
        const QJsonObject reply = co_await std::move(asking);
        if (!self)
            co_return;
        const QString token = jsonText(reply.value(QStringLiteral("token")));
        if (!succeeded(reply) || token.isEmpty())
            co_return;
        auto storing = TokenStore::setToken(token);
        co_await std::move(storing);
        // Binds an installation not yet bound; never rebinds and never wipes.
        const QJsonValue user = reply.value(QStringLiteral("user"));
        if (const std::optional<qint64> ownerId = ownerIdFrom(user)) {
            if (!Preferences::contains(sessionKeys::boundOwnerId))
                Preferences::setValue(sessionKeys::boundOwnerId, *ownerId);
        }
        qCInfo(lcSession).noquote() << "🔄 Silent server sync success";
    } catch (const std::exception& error) {
        qCWarning(lcSession).noquote() << QStringLiteral("⚠️ Silent sync failed: ") + failureText(error);
    }
}

QCoro::Task<void> UserProvider::bindTenantOrWipe(qint64 ownerId)
{
    const QPointer<UserProvider> self(this);
    const std::optional<qint64> bound = Preferences::integer(sessionKeys::boundOwnerId);
    if (bound && *bound != ownerId) {
        qCWarning(lcSession).noquote() << QStringLiteral("🔄 Different owner (%1) on this device → wiping previous "
                                                         "tenant (%2) data")
                                              .arg(ownerId)
                                              .arg(*bound);
        auto clearing = DatabaseService::instance().clearAllData();
        co_await std::move(clearing);
        Preferences::remove(sessionKeys::currentUserId);
        if (self)
            resetTenantData();
        // Every other holder drops the previous owner's data it still holds in memory.
        SessionEvents::instance().announceTenantDataReset();
    }
    Preferences::setValue(sessionKeys::boundOwnerId, ownerId);
}

QCoro::Task<void> UserProvider::logout()
{
    const QPointer<UserProvider> self(this);
    m_currentUser.reset();
    m_permissions.clear();
    auto clearing = TokenStore::clear();
    co_await std::move(clearing);
    Preferences::remove(sessionKeys::currentUserId);
    // The saved identifier stays; the login form just no longer fills it in.
    Preferences::setValue(sessionKeys::rememberMe, false);
    if (self)
        Q_EMIT changed();
}

QCoro::Task<bool> UserProvider::ownerRegister(QString email, QString name, QString password, QString username)
{
    const QPointer<UserProvider> self(this);
    begin();
    try {
        auto preparing = m_userStore.init();
        co_await std::move(preparing);
        if (!self)
            co_return false;
        // Usernames compare without regard to letter case, as they sign in.
        auto checking = m_userStore.usernameExists(username);
        const bool taken = co_await std::move(checking);
        if (!self)
            co_return false;
        if (taken) {
            finish(QStringLiteral("Username already taken"));
            co_return false;
        }

        auto registering =
            m_remote.registerToServer(email, name, password, QStringLiteral("owner"), username, std::nullopt);
        const QJsonObject reply = co_await std::move(registering);
        if (!self)
            co_return false;
        if (!succeeded(reply)) {
            finish(messageOr(reply, QStringLiteral("Registration failed")));
            co_return false;
        }

        const QString token = jsonText(reply.value(QStringLiteral("token")));
        if (!token.isEmpty()) {
            auto storing = TokenStore::setToken(token);
            co_await std::move(storing);
            if (!self)
                co_return false;
        }
        Preferences::setValue(sessionKeys::isRegistered, true);

        const QJsonObject user = userObjectOf(reply);
        if (const std::optional<qint64> ownerId = ownerIdFrom(user)) {
            auto binding = bindTenantOrWipe(*ownerId);
            co_await std::move(binding);
            if (!self)
                co_return false;
        }

        // The owner's row takes the server's id as its local id; its server id follows at the
        // synchronisation of users.
        const QVariantMap map = user.toVariantMap();
        User row;
        row.id = rows::optionalInteger(map, QStringLiteral("id"));
        row.serverId = std::nullopt;
        row.parentId = std::nullopt;
        row.name = rows::text(map, QStringLiteral("name"));
        row.username = username;
        row.email = rows::text(map, QStringLiteral("email"));
        row.password = password;
        row.role = rows::text(map, QStringLiteral("role"));
        row.status = true;
        row.createdOn = dates::now();
        row.isSynced = 0;

        auto looking = m_userStore.emailExists(email);
        const bool known = co_await std::move(looking);
        if (!self)
            co_return false;
        if (known) {
            auto updating = m_userStore.updateUserById(row);
            co_await std::move(updating);
        } else {
            auto inserting = m_userStore.registerUser(row);
            co_await std::move(inserting);
        }
        if (!self)
            co_return false;

        // Signed in without "current_user_id": the owner signs in on the login screen next.
        row.password.clear();
        row.email = row.email.toLower();
        if (row.username)
            row.username = row.username->toLower();
        m_currentUser = row;
        finish();
        co_return true;
    } catch (const std::exception& error) {
        if (self)
            finish(QStringLiteral("Registration failed: ") + failureText(error));
    }
    co_return false;
}

QCoro::Task<bool> UserProvider::changePassword(QString currentPassword, QString newPassword)
{
    const QPointer<UserProvider> self(this);
    begin();
    try {
        const std::optional<qint64> userId = Preferences::integer(sessionKeys::currentUserId);
        if (!userId)
            throw PosError(QStringLiteral("User not logged in"));
        auto preparing = m_userStore.init();
        co_await std::move(preparing);
        if (!self)
            co_return false;

        auto verifying = currentPasswordMatches(*userId, currentPassword);
        const bool verified = co_await std::move(verifying);
        if (!self)
            co_return false;
        if (!verified) {
            finish(QStringLiteral("Current password is incorrect"));
            co_return false;
        }

        // The server first: the local verifier changes only once the server has taken the new
        // password, so the two never disagree while the server can be reached.
        auto gating = syncToken();
        const std::optional<QString> token = co_await std::move(gating);
        if (!self)
            co_return false;
        if (token) {
            auto sending = m_remote.changePasswordOnServer(currentPassword, newPassword, *token);
            const QJsonObject reply = co_await std::move(sending);
            if (!self)
                co_return false;
            if (!succeeded(reply))
                throw PosError(messageOr(reply, QStringLiteral("Failed")));
        }

        auto storing = m_userStore.updatePasswordLocal(newPassword, *userId);
        co_await std::move(storing);
        if (!self)
            co_return false;
        finish();
        co_return true;
    } catch (const std::exception& error) {
        if (self)
            finish(failureText(error));
    }
    co_return false;
}

QCoro::Task<bool> UserProvider::currentPasswordMatches(qint64 userId, QString password)
{
    const QPointer<UserProvider> self(this);
    auto looking = m_userStore.getUserById(userId);
    const std::optional<User> user = co_await std::move(looking);
    if (!self)
        co_return false;
    if (!user)
        throw PosError(QStringLiteral("User not found"));
    const QString identifier = user->email.isEmpty() ? user->username.value_or(QString()) : user->email;
    auto matching = m_userStore.loginUser(identifier, password);
    const std::optional<User> found = co_await std::move(matching);
    co_return found && found->id == user->id;
}

QCoro::Task<bool> UserProvider::ownerExists()
{
    const QPointer<UserProvider> self(this);
    try {
        auto preparing = m_userStore.init();
        co_await std::move(preparing);
    } catch (const std::exception& error) {
        qCWarning(lcSession).noquote() << QStringLiteral("⚠️ User store not ready: ") + failureText(error);
        co_return false;
    }
    if (!self)
        co_return false;
    auto asking = m_userStore.ownerExists();
    const bool exists = co_await std::move(asking);
    co_return exists;
}

QCoro::Task<bool> UserProvider::canSync()
{
    auto gating = syncToken();
    const std::optional<QString> token = co_await std::move(gating);
    co_return token.has_value();
}

QCoro::Task<std::optional<QString>> UserProvider::syncToken()
{
    try {
        auto gating = SyncGate::tokenIfOnline();
        std::optional<QString> token = co_await std::move(gating);
        co_return token;
    } catch (const std::exception& error) {
        qCWarning(lcSession).noquote() << QStringLiteral("⚠️ Connectivity unknown: ") + failureText(error);
    }
    co_return std::nullopt;
}

QCoro::Task<void> UserProvider::markCurrentUserInactive()
{
    const QPointer<UserProvider> self(this);
    if (!m_currentUser || !m_currentUser->id)
        co_return;
    const qint64 userId = *m_currentUser->id;
    auto preparing = m_userStore.init();
    co_await std::move(preparing);
    if (!self)
        co_return;
    auto looking = m_userStore.getUserById(userId);
    std::optional<User> stored = co_await std::move(looking);
    if (!self || !stored)
        co_return;
    // Rewritten as read (an empty password keeps the verifier), only the status changes.
    stored->status = false;
    auto updating = m_userStore.updateUserById(*stored);
    co_await std::move(updating);
    qCWarning(lcSession).noquote()
        << QStringLiteral("⚠️ Account %1 marked inactive until a server sign-in").arg(userId);
    if (self && m_currentUser && m_currentUser->id == userId)
        m_currentUser->status = false;
}

QCoro::Task<void> UserProvider::loadPermissionsForCurrentUser()
{
    const QPointer<UserProvider> self(this);
    if (!m_currentUser)
        co_return;
    auto preparing = m_permissionStore.init();
    co_await std::move(preparing);
    if (!self || !m_currentUser)
        co_return;
    // The owner has every right without rows.
    if (!m_currentUser->parentId || !m_currentUser->id) {
        m_permissions.clear();
        co_return;
    }
    const qint64 userId = *m_currentUser->id;
    auto reading = m_permissionStore.getPermissionsBySubUser(userId);
    const QList<UserPermission> rows = co_await std::move(reading);
    if (self && m_currentUser && m_currentUser->id == userId)
        m_permissions = rows;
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
    if (!user.isObject())
        return std::nullopt;
    const QJsonObject object = user.toObject();
    const QJsonValue parentId = object.value(QStringLiteral("parentId"));
    return integerFrom(isAbsent(parentId) ? object.value(QStringLiteral("id")) : parentId);
}

void UserProvider::setSignedIn(const User& user)
{
    m_currentUser = user;
    if (user.id)
        Preferences::setValue(sessionKeys::currentUserId, *user.id);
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
