/*
 * Copies a party record into plain texts and lays them out as multipart fields, the shape in which
 * customer creations and updates are sent.
 */
#include "core/services/server_side_services/party_fields.h"

#include "core/services/server_side_services/remote_call.h"

PartyFields PartyFields::of(const PartyRecord& record)
{
    PartyFields fields;
    fields.firstName = record.firstName;
    fields.lastName = record.lastName;
    fields.email = record.email.value_or(QString());
    fields.phone = record.phone;
    fields.address = record.address;
    fields.city = record.city;
    fields.state = record.state;
    fields.country = record.country;
    fields.postalCode = record.postalCode;
    fields.status = remote::flagText(record.status);
    return fields;
}

QList<MultipartField> PartyFields::form() const
{
    // All ten fields are listed whatever they hold, so a value emptied in the record goes out as
    // an empty text instead of being left out.
    return {
        {QStringLiteral("firstName"), firstName},   {QStringLiteral("lastName"), lastName},
        {QStringLiteral("email"), email},           {QStringLiteral("phone"), phone},
        {QStringLiteral("address"), address},       {QStringLiteral("city"), city},
        {QStringLiteral("state"), state},           {QStringLiteral("country"), country},
        {QStringLiteral("postalCode"), postalCode}, {QStringLiteral("status"), status},
    };
}
