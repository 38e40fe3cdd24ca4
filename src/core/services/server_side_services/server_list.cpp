/*
 * Turns the JSON elements of a server reply into rows and party records. Both syncedRow and
 * readParty go through object first, so an element that is not a JSON object throws before a field
 * is read. From there the fields are read out of a QVariantMap, and a conversion error passes
 * uncaught to the caller.
 */
#include "core/services/server_side_services/server_list.h"

#include "core/models/row_readers.h"

namespace serverList {

QVariantMap object(const QJsonValue& element, const char* what)
{
    if (!element.isObject())
        throw rows::ReadError(
            QStringLiteral("A %1 of the list must be an object").arg(QLatin1String(what)).toStdString());
    return element.toObject().toVariantMap();
}

QVariantMap syncedRow(const QJsonValue& element, const char* what)
{
    QVariantMap map = object(element, what);
    // take removes "id" as it reads it, so {"id": 7} becomes {"serverId": 7} and no "id" is left
    // to pass for a local one.
    map.insert(QStringLiteral("serverId"), map.take(QStringLiteral("id")));
    map.insert(QStringLiteral("isSynced"), 1);
    return map;
}

bool isActive(const QVariant& status)
{
    // The whole value is compared: 1 is active, 2 and 0.5 are not.
    if (rows::isNumber(status))
        return status.toDouble() == 1.0;
    return rows::isText(status) && status.toString() == QLatin1String("1");
}

void readParty(const QJsonValue& element, PartyRecord& record, const char* what)
{
    const QVariantMap map = object(element, what);
    // The record is filled in place, so a throw further down leaves it partly written.
    record.id = std::nullopt;
    record.serverId = rows::optionalInteger(map, QStringLiteral("id"));
    record.firstName = rows::textOr(map, QStringLiteral("firstName"), QStringLiteral(""));
    record.lastName = rows::textOr(map, QStringLiteral("lastName"), QStringLiteral(""));
    record.email = rows::optionalText(map, QStringLiteral("email"));
    record.phone = rows::textOr(map, QStringLiteral("phone"), QStringLiteral(""));
    record.address = rows::textOr(map, QStringLiteral("address"), QStringLiteral(""));
    record.city = rows::textOr(map, QStringLiteral("city"), QStringLiteral(""));
    record.state = rows::textOr(map, QStringLiteral("state"), QStringLiteral(""));
    record.country = rows::textOr(map, QStringLiteral("country"), QStringLiteral(""));
    record.postalCode = rows::textOr(map, QStringLiteral("postalCode"), QStringLiteral(""));
    record.status = isActive(map.value(QStringLiteral("status")));
    record.imagePath = rows::textOr(map, QStringLiteral("image"), QStringLiteral(""));
    record.createdOn = rows::date(map, QStringLiteral("createdOn"));
    record.isSynced = 1;
}

} // namespace serverList
