#pragma once

#include "core/models/supplier.h"
#include "core/services/party_store.h"

// The local store of suppliers. The purchase dialog also adds suppliers here, without an e-mail.
class LocalSupplierService : public PartyStore<Supplier>
{
public:
    static LocalSupplierService& instance();

    // Plain INSERT with isSynced 0; a stored e-mail fails. The new local id.
    QCoro::Task<qint64> addSupplier(Supplier supplier);
    // Every column of the record's row, isSynced 0; the stored serverId wins. Rows changed.
    QCoro::Task<int> updateSupplier(Supplier supplier);
    // Rows deleted.
    QCoro::Task<int> deleteSupplier(qint64 id);
    // Newest createdOn first.
    QCoro::Task<QList<Supplier>> getAllSuppliers();
    QCoro::Task<std::optional<Supplier>> getSupplierById(qint64 id);
    // Exact, case-sensitive comparison with the stored e-mail.
    QCoro::Task<bool> emailExists(QString email);
    // Rows still waiting for the server, in table order.
    QCoro::Task<QList<Supplier>> getUnsyncedSuppliers();
    QCoro::Task<void> updateSyncStatus(qint64 id);
    QCoro::Task<void> updateServerId(qint64 id, qint64 serverId);
    // Stores the server's suppliers as new synchronised rows (REPLACE on a stored e-mail); never
    // fails to the caller.
    QCoro::Task<void> insertFullSuppliers(QList<Supplier> suppliers);

private:
    LocalSupplierService() : PartyStore(QStringLiteral("suppliers")) {}
};
