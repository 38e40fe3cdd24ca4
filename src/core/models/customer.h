#pragma once

#include "core/models/row_readers.h"

#include "core/models/party_record.h"

// Someone the shop sells to: one row of `customers`.
struct Customer : PartyRecord
{
    // Reads a row by the party rules; a missing or unparsable `createdOn` fails.
    static Customer fromMap(const rows::Row& map);

    bool operator==(const Customer&) const = default;
};
