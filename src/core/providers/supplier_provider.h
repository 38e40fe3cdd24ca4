#pragma once

#include "core/models/supplier.h"
#include "core/providers/party_provider.h"

// The supplier family as the party holder's body needs it.
struct SupplierFamily
{
    using Record = Supplier;

    static QCoro::Task<void> init();
    // Newest first.
    static QCoro::Task<QList<Supplier>> readAll();
    static QCoro::Task<std::optional<Supplier>> readOne(qint64 id);
    static QCoro::Task<void> fillIfEmpty();
    static QCoro::Task<qint64> add(Supplier supplier);
    static QCoro::Task<int> update(Supplier supplier);
    static QCoro::Task<void> deleteRecord(qint64 id);
    static QCoro::Task<bool> emailExists(QString email);
    static QCoro::Task<void> push();
    static QCoro::Task<qint64> unsyncedCount();

    // An edit stores the fields it is given, creation time included; an add refuses a known e-mail
    // before it stores anything.
    static constexpr bool keepsStoredFields = false;
    static constexpr bool refusesKnownEmail = true;

    static QString family() { return QStringLiteral("suppliers"); }
    static QString module() { return QStringLiteral("suppliers"); }
    static QString loadedLine() { return QStringLiteral("✅ Loaded suppliers from local DB"); }
    static QString loadFailed() { return QStringLiteral("Failed to load suppliers: "); }
    static QString addFailed() { return QStringLiteral("Failed to add supplier: "); }
    static QString updateFailed() { return QStringLiteral("Failed to update supplier: "); }
    static QString deleteFailed() { return QStringLiteral("Failed to delete supplier: "); }
    static QString notFound() { return QStringLiteral("Supplier not found"); }
    static QString emailTaken() { return QStringLiteral("Email already registered"); }
    static QString pushFailed() { return QStringLiteral("⚠️ Supplier sync failed: "); }
    static QString updatePushFailed() { return QStringLiteral("⚠️ Supplier update sync failed: "); }
    static QString addRefusal() { return QStringLiteral("You don't have permission to add suppliers."); }
    static QString editRefusal() { return QStringLiteral("You don't have permission to edit suppliers."); }
    static QString deleteRefusal() { return QStringLiteral("You don't have permission to delete suppliers."); }
};

// The shared state holder of the supplier register, the twin of the customer holder: every stored
// supplier, the ones that pass the search text and status filter, and adding, editing and deleting
// a supplier. Emptied when another owner takes the installation over.
class SupplierProvider : public PartyProvider<SupplierFamily>
{
    Q_OBJECT

public:
    explicit SupplierProvider(UserProvider& users, QObject* parent = nullptr);

    const QList<Supplier>& suppliers() const { return records(); }
    const QList<Supplier>& filteredSuppliers() const { return filteredRecords(); }

    QCoro::Task<void> loadSuppliers() { return load(); }
    void filterSuppliers() { refilter(); }
    // The new supplier's local id, or none with error() set ("Email already registered" for a
    // given e-mail a stored supplier has).
    QCoro::Task<std::optional<qint64>> addSupplier(Supplier supplier) { return add(std::move(supplier)); }
    QCoro::Task<bool> updateSupplier(Supplier supplier) { return update(std::move(supplier)); }
    QCoro::Task<bool> deleteSupplier(qint64 id) { return remove(id); }
    QCoro::Task<SyncOutcome> syncUnsyncedSuppliers() { return sync(); }
};
