#include "core/models/customer.h"

Customer Customer::fromMap(const rows::Row& map)
{
    Customer customer;
    readInto(customer, map, MissingCreatedOn::Fails);
    return customer;
}
