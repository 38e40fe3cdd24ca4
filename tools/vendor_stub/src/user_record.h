#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// One account. An owner has no parent and is its own tenant; a sub-user's parent is its owner, whose tenant it
// works in.
struct UserRecord
{
    qint64 id = 0;
    std::optional<qint64> parentId;
    QString name;
    QString username; // empty when the account has none
    QString email;    // empty for a sub-user that signs in by username
    QString role;
    QString createdAt;
    QByteArray passwordHash;

    qint64 ownerId() const { return parentId.value_or(id); }

    // The account as clients see it; never the verifier.
    QJsonObject toJson() const;
};
