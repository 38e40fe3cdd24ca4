#include "models/supplier.h"

Supplier Supplier::fromMap(const QVariantMap& map)
{
    Supplier supplier;
    readInto(supplier, map, MissingCreatedOn::Now);
    return supplier;
}
