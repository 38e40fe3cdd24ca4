/*
 * Gives customers their named operations on top of the inherited party store. A method picks an
 * inherited operation, supplies the column, clause or record it needs and returns that task
 * without awaiting it, so results and failures surface where the caller awaits. Where wrapFailure
 * is used, its label names the operation that failed; the storing of server ids and of server
 * records bypasses it.
 */
#include "core/services/local_customer_service.h"

LocalCustomerService& LocalCustomerService::instance()
{
    static LocalCustomerService service;
    return service;
}

QCoro::Task<qint64> LocalCustomerService::addCustomer(Customer customer)
{
    return wrapFailure(QStringLiteral("Add customer"), insertNew(customer.toMap()));
}

QCoro::Task<int> LocalCustomerService::updateCustomer(Customer customer)
{
    return wrapFailure(QStringLiteral("Update customer"), updateRecord(std::move(customer)));
}

QCoro::Task<int> LocalCustomerService::deleteCustomer(qint64 id)
{
    return wrapFailure(QStringLiteral("Delete customer"), deleteRow(id));
}

QCoro::Task<QList<Customer>> LocalCustomerService::getAllCustomers()
{
    return wrapFailure(QStringLiteral("Get customers"),
                       selectRecords<Customer>(QStringLiteral("ORDER BY createdOn DESC")));
}

QCoro::Task<std::optional<Customer>> LocalCustomerService::getCustomerById(qint64 id)
{
    return wrapFailure(QStringLiteral("Get customer"), selectById<Customer>(id));
}

QCoro::Task<bool> LocalCustomerService::emailExists(QString email)
{
    return wrapFailure(QStringLiteral("Email check"), existsWhere(QStringLiteral("email"), email));
}

QCoro::Task<QList<Customer>> LocalCustomerService::getUnsyncedCustomers()
{
    return wrapFailure(QStringLiteral("Get unsynced customers"), selectUnsynced<Customer>());
}

QCoro::Task<void> LocalCustomerService::updateSyncStatus(qint64 id)
{
    return wrapFailure(QStringLiteral("Update sync status"), markSynced(id));
}

QCoro::Task<void> LocalCustomerService::updateServerId(qint64 id, qint64 serverId)
{
    return storeServerId(id, serverId);
}

QCoro::Task<void> LocalCustomerService::insertFullCustomers(QList<Customer> customers)
{
    // The two texts are for the two outcomes. As a failed batch does not fail the task, awaiting
    // it does not tell the caller whether the customers were stored.
    return insertServerRecords(std::move(customers), QStringLiteral("✅ Customers inserted successfully"),
                               QStringLiteral("❌ Customer batch insert failed: "));
}
