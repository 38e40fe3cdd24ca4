#pragma once

#include "core/models/row_readers.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// The fields and row conversions of a customer or a supplier: both tables have the same columns
// and both records read and write them alike, except for a missing creation time.
struct PartyRecord
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    QString firstName; // first name, or the firm's name
    QString lastName;  // may be empty
    // Unique within its table when given. Read from the store it is never none: a row without an
    // address reads as the empty text. Written, an empty or absent address is stored as NULL.
    std::optional<QString> email;
    QString phone;
    QString address;
    QString city;
    QString state;
    QString country;
    QString postalCode;
    bool status = true; // active
    std::optional<QString> imagePath;
    QDateTime createdOn;
    int isSynced = 0;

    QString fullName() const;

    // The fifteen columns keyed by field name; `status` as 1 or 0, `createdOn` as ISO text.
    QVariantMap toMap() const;

    bool operator==(const PartyRecord&) const = default;

protected:
    // What a row without "createdOn" means to the family reading it.
    enum class MissingCreatedOn { Fails, Now };

    // Reads every field of a row into `record`. Ids must be integers or nothing; texts must be
    // text, nothing reading as the empty text; `status` is true only for the integer 1; a
    // `createdOn` that is present must be ISO-8601 text.
    static void readInto(PartyRecord& record, const rows::Row& map, MissingCreatedOn missingCreatedOn);
};
