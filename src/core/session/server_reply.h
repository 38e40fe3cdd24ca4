#pragma once

#include "core/models/user.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// One reply of the account calls (sign-in, registration, password change) as the session flows
// read it: "success", "message", "token" and the "user" object.
class ServerReply
{
public:
    explicit ServerReply(QJsonObject reply) : m_reply(std::move(reply)) {}

    // "success" is the boolean true.
    bool succeeded() const;
    // The reply's "message", or `fallback` when it carries none.
    QString messageOr(const QString& fallback) const;
    // The "token" as text; empty when there is none.
    QString token() const;
    // The "user" member as the reply holds it.
    QJsonValue user() const { return m_reply.value(QStringLiteral("user")); }
    // The "user" member; throws a read failure when it is not an object.
    QJsonObject userObject() const;

    // The local row of a server user object: its name, e-mail and role (a reply of other kinds
    // fails), `username`, the typed password for the store to turn into a verifier, active, created
    // now. Ids and the synchronised mark are the caller's.
    static User rowOf(const QJsonObject& user, const std::optional<QString>& username, const QString& password);
    // The owner id of a server user object: its "parentId" when present, else its "id"; an integer
    // as it is, anything else read as the decimal integer its text spells, none when it spells none.
    static std::optional<qint64> ownerIdFrom(const QJsonValue& user);
    // A reply member as text: a text as it is, a number or flag as its digits or word, a list or
    // object as its JSON; nothing as the empty text.
    static QString text(const QJsonValue& value);

private:
    QJsonObject m_reply;
};
