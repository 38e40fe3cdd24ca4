#include "models/customer.h"

Customer Customer::fromMap(const QVariantMap& map)
{
    Customer customer;
    readInto(customer, map, MissingCreatedOn::Fails);
    return customer;
}
