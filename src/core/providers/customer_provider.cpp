#include "core/providers/customer_provider.h"

#include "core/services/local_customer_service.h"
#include "core/sync/customer_sync.h"

QCoro::Task<void> CustomerFamily::init()
{
    return LocalCustomerService::instance().init();
}

QCoro::Task<QList<Customer>> CustomerFamily::readAll()
{
    return LocalCustomerService::instance().getAllCustomers();
}

QCoro::Task<void> CustomerFamily::fillIfEmpty()
{
    return CustomerSync::fillIfEmpty();
}

QCoro::Task<qint64> CustomerFamily::add(Customer customer)
{
    return LocalCustomerService::instance().addCustomer(std::move(customer));
}

QCoro::Task<void> CustomerFamily::push()
{
    return CustomerSync::push();
}

CustomerProvider::CustomerProvider(QObject* parent) : PartyProvider(parent) {}
