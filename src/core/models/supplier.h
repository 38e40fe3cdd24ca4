#pragma once

#include "core/models/row_readers.h"

#include "core/models/party_record.h"

// A firm or person the shop buys from: one row of `suppliers`. Same fields as a customer.
struct Supplier : PartyRecord
{
    // Reads a row by the party rules; a missing `createdOn` means now, an unparsable one fails.
    static Supplier fromMap(const rows::Row& map);

    bool operator==(const Supplier&) const = default;
};
