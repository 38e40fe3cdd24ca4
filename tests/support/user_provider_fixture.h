#pragma once

#include "core/models/user.h"
#include "core/models/user_permission.h"
#include "core/platform/preference_keys.h"
#include "core/platform/preferences.h"
#include "core/providers/user_provider.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_permission_service.h"
#include "core/services/local_user_service.h"
#include "core/services/password_hasher.h"
#include "core/services/server_side_services/rest_client.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"
#include "support/manual_clock.h"
#include "core/token_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// The world a user holder lives in during a test: a real database file, the fake vendor service on
// loopback, a secure store and a connectivity source the test drives, and a clock held still.
namespace session_testing {

inline const QDateTime kStart(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

inline QByteArray base64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A token as the service issues them, expiring `seconds` after the test clock's start.
inline QString jwtExpiringIn(qint64 seconds)
{
    const QByteArray payload =
        "{\"sub\":\"7\",\"exp\":" + QByteArray::number(kStart.toSecsSinceEpoch() + seconds) + '}';
    return QString::fromLatin1(base64Url(R"({"alg":"HS256","typ":"JWT"})") + '.' + base64Url(payload) + ".c2ln");
}

inline User makeUser(const QString& email, const std::optional<QString>& username, const QString& password,
                     const QString& role, std::optional<qint64> parentId = std::nullopt)
{
    User user;
    user.name = QStringLiteral("Name of ") + email;
    user.username = username;
    user.email = email;
    user.password = password;
    user.role = role;
    user.parentId = parentId;
    user.createdOn = QDateTime(QDate(2026, 1, 15), QTime(9, 30));
    return user;
}

// The raw rows of `table`, as SQLite holds them.
inline QList<QVariantMap> rawRows(const QString& table)
{
    const DbHandle handle = await(DatabaseService::instance().database());
    return await(handle->run([table](QSqlDatabase& connection) {
        return sql::select(connection, QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table));
    }));
}

inline std::optional<QVariantMap> rawUser(const QString& email)
{
    for (const QVariantMap& row : rawRows(QStringLiteral("users"))) {
        if (row.value("email").toString() == email)
            return row;
    }
    return std::nullopt;
}

// Stores `user` through the user store and answers its local id.
inline qint64 seedUser(const User& user)
{
    await(LocalUserService::instance().registerUser(user));
    const auto row = rawUser(user.email.toLower());
    EXPECT_TRUE(row.has_value()) << user.email.toStdString();
    return row ? row->value("id").toLongLong() : -1;
}

inline UserPermission permission(qint64 subUserId, const QString& module, bool view, bool add, bool edit, bool del)
{
    UserPermission row;
    row.ownerId = 1;
    row.subUserId = subUserId;
    row.module = module;
    row.canView = view;
    row.canAdd = add;
    row.canEdit = edit;
    row.canDelete = del;
    return row;
}

// The sign-in reply of the service for `user` (a JSON object text) with `token`.
inline QByteArray signInReply(const QByteArray& user, const QByteArray& token = "server-token-1")
{
    return "{\"success\":true,\"message\":\"Login successful\",\"token\":\"" + token + "\",\"user\":" + user + '}';
}

// Runs the event loop until `done` holds; the limit only guards against a hang.
inline bool waitUntil(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 20000);
}

class UserProviderTestBase : public ::testing::Test
{
protected:
    UserProviderTestBase() : fake(20000) {}

    void SetUp() override
    {
        PasswordHasher::useMinimumLimits();
        Clock::install(&clock);
        TokenStore::resetForNewRun();
        await(LocalUserService::instance().init());
        await(LocalPermissionService::instance().init());
        removeSessionPreferences();
    }

    void TearDown() override
    {
        Clock::install(nullptr);
        TokenStore::resetForNewRun();
    }

    // Back to an installation without data, session or token.
    void resetInstallation()
    {
        await(DatabaseService::instance().clearAllData());
        removeSessionPreferences();
        secure.secrets.clear();
        TokenStore::resetForNewRun();
        fake.service().clearRequests();
    }

    static void removeSessionPreferences()
    {
        for (const QString& key : {sessionKeys::currentUserId, sessionKeys::boundOwnerId, sessionKeys::rememberMe,
                                   sessionKeys::savedEmail, sessionKeys::isRegistered})
            Preferences::remove(key);
    }

    // A stored session of `userId` with a valid token, resumed by `provider.init()`.
    void storeSession(qint64 userId)
    {
        secure.secrets.insert(QStringLiteral("auth_token"), jwtExpiringIn(3600));
        Preferences::setValue(sessionKeys::currentUserId, userId);
    }

    std::optional<QString> storedToken() const
    {
        if (!secure.secrets.contains(QStringLiteral("auth_token")))
            return std::nullopt;
        return secure.secrets.value(QStringLiteral("auth_token"));
    }

    // The requests the fake service received with that method and path, in order.
    QList<FakeVendorService::Request> sentTo(const QString& method, const QString& path)
    {
        QList<FakeVendorService::Request> found;
        for (const FakeVendorService::Request& request : fake.service().requests()) {
            if (request.method == method && request.path == path)
                found << request;
        }
        return found;
    }

    // Points the REST client at a loopback port where nothing listens.
    static void makeServerUnreachable() { RestClient::instance().setEndpoint(QStringLiteral("http://127.0.0.1:1")); }
    void reachServer() { RestClient::instance().setEndpoint(fake.service().endpoint()); }

    ManualClock clock{kStart};
    FakeSecretStore secure;
    FakeConnectivitySource network;
    FakeVendorScope fake;
};

} // namespace session_testing
