/*
 * Carries out the customer family's steps for the party holder by passing them on: reads, saves
 * and the e-mail check go to the local store, while the first fill, deletes and the push go to
 * CustomerSync. Apart from the count, these are plain functions that hand back the callee's task,
 * so no further coroutine is started here and the records are moved through.
 */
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

QCoro::Task<std::optional<Customer>> CustomerFamily::readOne(qint64 id)
{
    return LocalCustomerService::instance().getCustomerById(id);
}

QCoro::Task<void> CustomerFamily::fillIfEmpty()
{
    return CustomerSync::fillIfEmpty();
}

QCoro::Task<qint64> CustomerFamily::add(Customer customer)
{
    return LocalCustomerService::instance().addCustomer(std::move(customer));
}

QCoro::Task<int> CustomerFamily::update(Customer customer)
{
    return LocalCustomerService::instance().updateCustomer(std::move(customer));
}

QCoro::Task<void> CustomerFamily::deleteRecord(qint64 id)
{
    return CustomerSync::deleteRecord(id);
}

QCoro::Task<bool> CustomerFamily::emailExists(QString email)
{
    return LocalCustomerService::instance().emailExists(std::move(email));
}

QCoro::Task<void> CustomerFamily::push()
{
    return CustomerSync::push();
}

QCoro::Task<qint64> CustomerFamily::unsyncedCount()
{
    // The store is asked for the unsynced rows themselves and they are counted here; an empty list
    // gives 0.
    auto reading = LocalCustomerService::instance().getUnsyncedCustomers();
    const QList<Customer> unsynced = co_await std::move(reading);
    co_return unsynced.size();
}

CustomerProvider::CustomerProvider(UserProvider& users, QObject* parent) : PartyProvider(users, parent) {}
