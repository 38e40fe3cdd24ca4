#pragma once

#include "core/models/user.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The account calls: sign-in, registration (of the owner and of sub-users), the user list and the
// password change. Sign-in, registration and the password change belong to an instance (the user
// state holder keeps one; the class has no fields) and never fail: they answer a result map whose
// "success" says how it went and whose "message" says why not. The user list is class-level and
// fails like the other families' lists.
class RemoteUserService
{
public:
    // POST /auth/login without a bearer header. Success (status 200 and "success" the boolean true):
    // {"success": true, "token", "user"} as the reply holds them. Otherwise {"success": false,
    // "message"}: the reply's "message", else its "error", else "Login failed"; a transport or
    // decoding failure gives "Network error: " + its text. The identifier goes in lower case.
    QCoro::Task<QJsonObject> loginFromServer(QString identifier, QString password);

    // POST /auth/register; the bearer header only when `token` is given (sub-users). Success
    // (status 200 or 201 and "success" true): {"success": true, "token", "user", "message"}.
    // Otherwise the reply's "message", else "error", else "Registration failed"; a transport or
    // decoding failure gives "Network error: " + its text.
    QCoro::Task<QJsonObject> registerToServer(QString email, QString name, QString password, QString role,
                                              QString username, std::optional<qint64> parentId = std::nullopt,
                                              std::optional<QString> token = std::nullopt);

    // POST /auth/change-password. Success (status 200 and the reply's "status" true): {"success": true}.
    // Otherwise the reply's "message", else "Failed"; a transport or decoding failure gives
    // "Network error: " + its text.
    QCoro::Task<QJsonObject> changePasswordOnServer(QString currentPassword, QString newPassword, QString token);

    // GET /auth/users: the reply's "users" as synchronised users with an empty password, active, no
    // local id, in the reply's order. Any status but 200 fails with "Failed to fetch users"; an
    // element that does not convert fails the whole call.
    static QCoro::Task<QList<User>> getUsers(QString token);

    // One element of the server's user list as a record.
    static User userFromServer(const QJsonValue& element);
};
