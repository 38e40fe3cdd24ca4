/*
 * Reads a supplier through the shared readInto(), choosing now for a missing createdOn.
 */
#include "core/models/supplier.h"

Supplier Supplier::fromMap(const rows::Row& map)
{
    Supplier supplier;
    readInto(supplier, map, MissingCreatedOn::Now);
    return supplier;
}
