#pragma once

#include "core/models/customer.h"
#include "core/services/party_store.h"

// The local store of customers.
class LocalCustomerService : public PartyStore<Customer>
{
public:
    static LocalCustomerService& instance();

    // Plain INSERT with isSynced 0; a stored e-mail fails. The new local id.
    QCoro::Task<qint64> addCustomer(Customer customer);
    // Every column of the record's row, isSynced 0; the stored serverId wins. Rows changed.
    QCoro::Task<int> updateCustomer(Customer customer);
    // Rows deleted.
    QCoro::Task<int> deleteCustomer(qint64 id);
    // Newest createdOn first.
    QCoro::Task<QList<Customer>> getAllCustomers();
    QCoro::Task<std::optional<Customer>> getCustomerById(qint64 id);
    // Exact, case-sensitive comparison with the stored e-mail.
    QCoro::Task<bool> emailExists(QString email);
    // Rows still waiting for the server, in table order.
    QCoro::Task<QList<Customer>> getUnsyncedCustomers();
    QCoro::Task<void> updateSyncStatus(qint64 id);
    // Not wrapped: a failure reaches the caller as the database reported it.
    QCoro::Task<void> updateServerId(qint64 id, qint64 serverId);
    // Stores the server's customers as new synchronised rows (REPLACE on a stored e-mail); never
    // fails to the caller.
    QCoro::Task<void> insertFullCustomers(QList<Customer> customers);

private:
    LocalCustomerService() : PartyStore(QStringLiteral("customers")) {}
};
