/*
 * Holds the shared part of a person's contact record: the full name, the row form and the reading
 * of a row. toMap writes fifteen columns and readInto reads the same fifteen, so both must change
 * together. Reading fills a record the caller supplies, and the caller also decides whether a
 * missing creation time is acceptable.
 */
#include "core/models/party_record.h"

#include "core/models/contact_fields.h"
#include "core/models/date_text.h"
#include "core/models/row_readers.h"

QString PartyRecord::fullName() const
{
    return contact::fullName(firstName, lastName);
}

QVariantMap PartyRecord::toMap() const
{
    return {
        {QStringLiteral("id"), rows::orNull(id)},
        {QStringLiteral("serverId"), rows::orNull(serverId)},
        {QStringLiteral("firstName"), firstName},
        {QStringLiteral("lastName"), lastName},
        {QStringLiteral("email"), contact::emailValue(email)},
        {QStringLiteral("phone"), phone},
        {QStringLiteral("address"), address},
        {QStringLiteral("city"), city},
        {QStringLiteral("state"), state},
        {QStringLiteral("country"), country},
        {QStringLiteral("postalCode"), postalCode},
        {QStringLiteral("status"), rows::flagValue(status)},
        {QStringLiteral("imagePath"), rows::orNull(imagePath)},
        {QStringLiteral("createdOn"), rows::dateValue(createdOn)},
        {QStringLiteral("isSynced"), isSynced},
    };
}

// Fields are assigned one by one into the caller's record. If a reader throws midway, the earlier
// fields hold new values and the later ones their old values, so a record must not be used after a
// failed read.
void PartyRecord::readInto(PartyRecord& record, const rows::Row& map, MissingCreatedOn missingCreatedOn)
{
    record.id = rows::optionalInteger(map, QStringLiteral("id"));
    record.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    record.firstName = rows::textOr(map, QStringLiteral("firstName"));
    record.lastName = rows::textOr(map, QStringLiteral("lastName"));
    record.email = rows::textOr(map, QStringLiteral("email"));
    record.phone = rows::textOr(map, QStringLiteral("phone"));
    record.address = rows::textOr(map, QStringLiteral("address"));
    record.city = rows::textOr(map, QStringLiteral("city"));
    record.state = rows::textOr(map, QStringLiteral("state"));
    record.country = rows::textOr(map, QStringLiteral("country"));
    record.postalCode = rows::textOr(map, QStringLiteral("postalCode"));
    record.status = rows::flag(map, QStringLiteral("status"));
    record.imagePath = rows::optionalText(map, QStringLiteral("imagePath"));
    const QString createdOnKey = QStringLiteral("createdOn");
    // Now covers only an absent or NULL value. A text that is present but not a valid date still
    // goes to rows::date and fails, as does a missing value under any other choice.
    if (missingCreatedOn == MissingCreatedOn::Now && rows::isNothing(map.value(createdOnKey)))
        record.createdOn = dates::now();
    else
        record.createdOn = rows::date(map, createdOnKey);
    record.isSynced = int(rows::integerOr(map, QStringLiteral("isSynced"), 0));
}
