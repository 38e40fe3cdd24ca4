#pragma once

#include "core/models/customer.h"
#include "core/providers/party_provider.h"

// The customer family as the party holder's body needs it.
struct CustomerFamily
{
    using Record = Customer;

    static QCoro::Task<void> init();
    // Newest first.
    static QCoro::Task<QList<Customer>> readAll();
    static QCoro::Task<void> fillIfEmpty();
    static QCoro::Task<qint64> add(Customer customer);
    static QCoro::Task<void> push();
    static QString loadedLine() { return QStringLiteral("✅ Loaded customers from local DB"); }
    static QString loadFailed() { return QStringLiteral("Failed to load customers: "); }
    static QString addFailed() { return QStringLiteral("Failed to add customer: "); }
    static QString pushFailed() { return QStringLiteral("⚠️ Customer sync failed: "); }
};

// The shared state holder of the customer register: every stored customer, the ones that pass the
// search text and status filter, and adding a customer (saved locally first, then pushed when the
// device can synchronise). The point-of-sale customer picker and its quick add use it. Emptied
// when another owner takes the installation over.
class CustomerProvider : public PartyProvider<CustomerFamily>
{
    Q_OBJECT

public:
    explicit CustomerProvider(QObject* parent = nullptr);

    const QList<Customer>& customers() const { return records(); }
    const QList<Customer>& filteredCustomers() const { return filteredRecords(); }

    QCoro::Task<void> loadCustomers() { return load(); }
    void filterCustomers() { refilter(); }
    // The new customer's local id, or none with error() set when it could not be stored. The
    // record passed in is not given the id.
    QCoro::Task<std::optional<qint64>> addCustomer(Customer customer) { return add(std::move(customer)); }
};
