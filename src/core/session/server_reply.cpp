/*
 * Reads account replies leniently where the server may vary its types and strictly where a wrong
 * guess would matter. Text and owner ids are converted from several JSON kinds, while success must
 * be a real boolean and the user a real object. The absent check and the text conversion are
 * shared by the readers, so null and missing members behave alike.
 */
#include "core/session/server_reply.h"

#include "core/models/date_text.h"
#include "core/models/row_readers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

namespace {

bool isAbsent(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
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
    // The flag tells a spelled "0" from a failed parse: "42" gives 42, while "42a" and the boolean
    // true give none.
    const qint64 number = ServerReply::text(value).toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace

bool ServerReply::succeeded() const
{
    // JSON values of different types never compare equal, so the text "true", the number 1 and a
    // missing member all count as failure.
    return m_reply.value(QStringLiteral("success")) == QJsonValue(true);
}

QString ServerReply::messageOr(const QString& fallback) const
{
    const QJsonValue message = m_reply.value(QStringLiteral("message"));
    // A message that is present but empty is returned as it is; the fallback covers missing and
    // null alone.
    return isAbsent(message) ? fallback : text(message);
}

QString ServerReply::token() const
{
    return text(m_reply.value(QStringLiteral("token")));
}

QJsonObject ServerReply::userObject() const
{
    const QJsonValue value = user();
    if (!value.isObject())
        throw rows::ReadError("Field \"user\" must be an object");
    return value.toObject();
}

User ServerReply::rowOf(const QJsonObject& user, const std::optional<QString>& username, const QString& password)
{
    const QVariantMap map = user.toVariantMap();
    User row;
    row.name = rows::text(map, QStringLiteral("name"));
    row.username = username;
    row.email = rows::text(map, QStringLiteral("email"));
    row.password = password;
    row.role = rows::text(map, QStringLiteral("role"));
    row.status = true;
    row.createdOn = dates::now();
    return row;
}

std::optional<qint64> ServerReply::ownerIdFrom(const QJsonValue& user)
{
    if (!user.isObject())
        return std::nullopt;
    const QJsonObject object = user.toObject();
    const QJsonValue parentId = object.value(QStringLiteral("parentId"));
    // {"id": 9, "parentId": 4} gives 4 and {"id": 9} gives 9. A parentId that is present but
    // unreadable gives none and does not fall back to the id.
    return integerFrom(isAbsent(parentId) ? object.value(QStringLiteral("id")) : parentId);
}

QString ServerReply::text(const QJsonValue& value)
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
