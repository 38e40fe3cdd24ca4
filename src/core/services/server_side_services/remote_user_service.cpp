/*
 * Signs users in, registers them, changes passwords and fetches the user list. The first three
 * catch their own exceptions and answer a result map with "success" and, on failure, "message", so
 * callers look at the map instead of catching. They decode the reply whatever its status, since a
 * refusal's reason is in its body. The user list has no such map: it goes through remote::expect
 * and throws, and userFromServer turns its elements into records.
 */
#include "core/services/server_side_services/remote_user_service.h"

#include "core/logging.h"
#include "core/models/row_readers.h"
#include "core/pos_error.h"
#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

// These two keys serve both ways: they are looked up in the server's reply and written into the
// result map handed to the caller.
const QString kSuccess = QStringLiteral("success");
const QString kMessage = QStringLiteral("message");

// "Missing or null" both fall through to the next choice.
bool isAbsent(const QJsonValue& value)
{
    // QJsonObject::value gives Undefined for a missing key and Null for an explicit null, so both
    // have to be tested.
    return value.isUndefined() || value.isNull();
}

// The first of the reply's `keys` that holds something, as the reply holds it; else `fallback`.
QJsonValue firstPresent(const QJsonObject& reply, std::initializer_list<const char*> keys, const QString& fallback)
{
    // The order of the keys is their priority. {"message": null, "error": "Locked"} gives
    // "Locked", while an empty text in "message" counts as present and is returned as it is.
    for (const char* key : keys) {
        const QJsonValue value = reply.value(QLatin1String(key));
        if (!isAbsent(value))
            return value;
    }
    return fallback;
}

// The message stays a QJsonValue, so a reply that explains itself with a list or an object reaches
// the caller in that form, not as text.
QJsonObject failure(const QJsonValue& message)
{
    return QJsonObject{{kSuccess, false}, {kMessage, message}};
}

QJsonObject networkFailure(const std::exception& error)
{
    return failure(QStringLiteral("Network error: ") + errorMessage(error));
}

// Copies `key` from the reply as it is; a missing member stays missing.
void passOn(QJsonObject& result, const QJsonObject& reply, const QString& key)
{
    if (reply.contains(key))
        result.insert(key, reply.value(key));
}

} // namespace

QCoro::Task<QJsonObject> RemoteUserService::loginFromServer(QString identifier, QString password)
{
    try {
        // The server looks accounts up by lower-case identifier, whether e-mail or username.
        const QJsonObject body{{QStringLiteral("email"), identifier.toLower()}, {QStringLiteral("password"), password}};
        auto sending = RestClient::instance().send("POST", QStringLiteral("/auth/login"), body, std::nullopt);
        // Awaited without remote::expect, which would throw on a refused status before the
        // server's own message could be read from the body.
        const RestReply reply = co_await std::move(sending);
        const QJsonObject decoded = reply.jsonObject();
        // The comparison is by type as well as value: a "success" of 1 or "true" in quotes does
        // not count as success.
        if (reply.status == 200 && decoded.value(kSuccess) == QJsonValue(true)) {
            QJsonObject result{{kSuccess, true}};
            passOn(result, decoded, QStringLiteral("token"));
            passOn(result, decoded, QStringLiteral("user"));
            co_return result;
        }
        // Reached by a refused status and also by a 200 whose "success" is not true. An error page
        // that is not JSON does not get here: jsonObject() throws, and the caller sees "Network
        // error: " with the decoding text.
        co_return failure(firstPresent(decoded, {"message", "error"}, QStringLiteral("Login failed")));
    } catch (const std::exception& error) {
        co_return networkFailure(error);
    }
}

QCoro::Task<QJsonObject> RemoteUserService::registerToServer(QString email, QString name, QString password,
                                                             QString role, QString username,
                                                             std::optional<qint64> parentId,
                                                             std::optional<QString> token)
{
    try {
        // An account without a parent sends "parentId" as null instead of leaving the key out.
        const QJsonObject body{
            {QStringLiteral("name"), name},
            {QStringLiteral("username"), username},
            {QStringLiteral("email"), email},
            {QStringLiteral("password"), password},
            {QStringLiteral("role"), role},
            {QStringLiteral("parentId"), parentId ? QJsonValue(*parentId) : QJsonValue(QJsonValue::Null)},
        };
        // With an empty token, send adds no Authorization header, so the same call serves
        // registration with and without a signed-in user.
        auto sending = RestClient::instance().send("POST", QStringLiteral("/auth/register"), body, token);
        const RestReply reply = co_await std::move(sending);
        const QJsonObject decoded = reply.jsonObject();
        if ((reply.status == 200 || reply.status == 201) && decoded.value(kSuccess) == QJsonValue(true)) {
            QJsonObject result{{kSuccess, true}};
            passOn(result, decoded, QStringLiteral("token"));
            passOn(result, decoded, QStringLiteral("user"));
            passOn(result, decoded, kMessage);
            co_return result;
        }
        co_return failure(firstPresent(decoded, {"message", "error"}, QStringLiteral("Registration failed")));
    } catch (const std::exception& error) {
        // The failure's own text only: the request carried a password, so nothing of it is logged.
        qCDebug(lcNetwork).noquote() << errorMessage(error);
        co_return networkFailure(error);
    }
}

QCoro::Task<QJsonObject> RemoteUserService::changePasswordOnServer(QString currentPassword, QString newPassword,
                                                                   QString token)
{
    try {
        // Snake-case keys: the server's password endpoint names them so.
        const QJsonObject body{{QStringLiteral("current_password"), currentPassword},
                               {QStringLiteral("new_password"), newPassword},
                               {QStringLiteral("new_password_confirmation"), newPassword}};
        // The confirmation in the body is the new password repeated, so two differing entries
        // typed by the user cannot show up here; comparing them is up to the caller.
        auto sending = RestClient::instance().send("POST", QStringLiteral("/auth/change-password"), body, token);
        const RestReply reply = co_await std::move(sending);
        // Logged before decoding, so the status is on record even when the body turns out not to
        // be JSON.
        qCDebug(lcNetwork).noquote() << QString::number(reply.status);
        const QJsonObject decoded = reply.jsonObject();
        // This endpoint reports its outcome in "status", not "success".
        if (reply.status == 200 && decoded.value(QStringLiteral("status")) == QJsonValue(true))
            co_return QJsonObject{{kSuccess, true}};
        co_return failure(firstPresent(decoded, {"message"}, QStringLiteral("Failed")));
    } catch (const std::exception& error) {
        co_return networkFailure(error);
    }
}

QCoro::Task<QList<User>> RemoteUserService::getUsers(QString token)
{
    auto sending = RestClient::instance().send("GET", QStringLiteral("/auth/users"), std::nullopt, token);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to fetch users"));
    const RestReply reply = co_await std::move(checking);
    const QJsonValue users = reply.jsonObject().value(QStringLiteral("users"));
    // toArray() gives an empty array for anything else, so without this test a reply lacking
    // "users" would pass for a server with no users.
    if (!users.isArray())
        throw rows::ReadError("Field \"users\" must be a list");
    QList<User> result;
    const QJsonArray elements = users.toArray();
    result.reserve(elements.size());
    for (const QJsonValue& element : elements)
        result.append(userFromServer(element));
    co_return result;
}

User RemoteUserService::userFromServer(const QJsonValue& element)
{
    if (!element.isObject())
        throw rows::ReadError("A user of the list must be an object");
    const QVariantMap map = element.toObject().toVariantMap();
    User user;
    // The element's "id" is the server's number and goes to serverId, leaving the local id empty:
    // {"id": 7} gives serverId 7 and no id.
    user.id = std::nullopt;
    user.serverId = rows::optionalInteger(map, QStringLiteral("id"));
    user.parentId = rows::optionalInteger(map, QStringLiteral("parentId"));
    user.name = rows::text(map, QStringLiteral("name"));
    user.username = rows::optionalText(map, QStringLiteral("username"));
    user.email = rows::text(map, QStringLiteral("email"));
    // The server never sends a password: an empty verifier that no typed password matches.
    user.password = QString();
    user.role = rows::text(map, QStringLiteral("role"));
    // Set without looking at the element, so each user read from the list counts as active,
    // whatever the server says about it.
    user.status = true;
    user.createdOn = rows::date(map, QStringLiteral("createdOn"));
    user.isSynced = 1;
    return user;
}
