#pragma once

#include "core/models/party_record.h"
#include "core/services/server_side_services/rest_client.h"

#include <QList>
#include <QString>

// The text fields of a customer or supplier as the service takes them.
struct PartyFields
{
    QString firstName;
    QString lastName;
    QString email; // the empty text for none
    QString phone;
    QString address;
    QString city;
    QString state;
    QString country;
    QString postalCode;
    QString status; // "1" active, "0" not

    // From a record: a missing e-mail as the empty text, the status as "1" or "0".
    static PartyFields of(const PartyRecord& record);

    // The multipart fields in the service's order.
    QList<MultipartField> form() const;
};
