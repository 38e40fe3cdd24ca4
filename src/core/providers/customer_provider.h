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
    static QCoro::Task<std::optional<Customer>> readOne(qint64 id);
    static QCoro::Task<void> fillIfEmpty();
    static QCoro::Task<qint64> add(Customer customer);
    static QCoro::Task<int> update(Customer customer);
    static QCoro::Task<void> deleteRecord(qint64 id);
    static QCoro::Task<bool> emailExists(QString email);
    static QCoro::Task<void> push();
    static QCoro::Task<qint64> unsyncedCount();

    // An edit keeps the stored creation time; the store refuses a known e-mail by itself.
    static constexpr bool keepsStoredFields = true;
    static constexpr bool refusesKnownEmail = false;

    static QString family() { return QStringLiteral("customers"); }
    static QString module() { return QStringLiteral("customers"); }
    static QString loadedLine() { return QStringLiteral("✅ Loaded customers from local DB"); }
    static QString loadFailed() { return QStringLiteral("Failed to load customers: "); }
    static QString addFailed() { return QStringLiteral("Failed to add customer: "); }
    static QString updateFailed() { return QStringLiteral("Failed to update customer: "); }
    static QString deleteFailed() { return QStringLiteral("Failed to delete customer: "); }
    static QString notFound() { return QStringLiteral("Customer not found"); }
    static QString emailTaken() { return QStringLiteral("Email already registered"); }
    static QString pushFailed() { return QStringLiteral("⚠️ Customer sync failed: "); }
    static QString updatePushFailed() { return QStringLiteral("⚠️ Customer update sync failed: "); }
    static QString addRefusal() { return QStringLiteral("You don't have permission to add customers."); }
    static QString editRefusal() { return QStringLiteral("You don't have permission to edit customers."); }
    static QString deleteRefusal() { return QStringLiteral("You don't have permission to delete customers."); }
};

// The shared state holder of the customer register: every stored customer, the ones that pass the
// search text and status filter, and adding, editing and deleting a customer (saved locally first,
// then pushed when the device can synchronise; deletes tell the server now or queue). The
// customers screen, its dialogs and the point-of-sale customer picker use it. Emptied when another
// owner takes the installation over.
class CustomerProvider : public PartyProvider<CustomerFamily>
{
    Q_OBJECT

public:
    explicit CustomerProvider(UserProvider& users, QObject* parent = nullptr);

    const QList<Customer>& customers() const { return records(); }
    const QList<Customer>& filteredCustomers() const { return filteredRecords(); }

    QCoro::Task<void> loadCustomers() { return load(); }
    void filterCustomers() { refilter(); }
    // The new customer's local id, or none with error() set when it could not be stored (or the
    // user may not add customers). The record passed in is not given the id.
    QCoro::Task<std::optional<qint64>> addCustomer(Customer customer) { return add(std::move(customer)); }
    QCoro::Task<bool> updateCustomer(Customer customer) { return update(std::move(customer)); }
    QCoro::Task<bool> deleteCustomer(qint64 id) { return remove(id); }
    QCoro::Task<SyncOutcome> syncUnsyncedCustomers() { return sync(); }
};
