/*
 * Stores suppliers by giving each operation of the shared store its supplier wording. Nearly every
 * method starts the inherited task and passes it to wrapFailure, which names the operation in the
 * error. The import of the server's list instead hands its messages to insertServerRecords. New
 * and edited suppliers wait with isSynced 0 until updateSyncStatus is called.
 */
#include "core/services/local_supplier_service.h"

LocalSupplierService& LocalSupplierService::instance()
{
    static LocalSupplierService service;
    return service;
}

QCoro::Task<qint64> LocalSupplierService::addSupplier(Supplier supplier)
{
    return wrapFailure(QStringLiteral("Add supplier"), insertNew(supplier.toMap()));
}

QCoro::Task<int> LocalSupplierService::updateSupplier(Supplier supplier)
{
    // updateRecord comes from PartyStore.
    return wrapFailure(QStringLiteral("Update supplier"), updateRecord(std::move(supplier)));
}

QCoro::Task<int> LocalSupplierService::deleteSupplier(qint64 id)
{
    return wrapFailure(QStringLiteral("Delete supplier"), deleteRow(id));
}

QCoro::Task<QList<Supplier>> LocalSupplierService::getAllSuppliers()
{
    return wrapFailure(QStringLiteral("Get suppliers"),
                       selectRecords<Supplier>(QStringLiteral("ORDER BY createdOn DESC")));
}

QCoro::Task<std::optional<Supplier>> LocalSupplierService::getSupplierById(qint64 id)
{
    return wrapFailure(QStringLiteral("Get supplier"), selectById<Supplier>(id));
}

QCoro::Task<bool> LocalSupplierService::emailExists(QString email)
{
    // The address is passed on as typed, without lowering it as LocalUserService does, so "A@x"
    // does not find a stored "a@x".
    return wrapFailure(QStringLiteral("Email check"), existsWhere(QStringLiteral("email"), email));
}

QCoro::Task<QList<Supplier>> LocalSupplierService::getUnsyncedSuppliers()
{
    return wrapFailure(QStringLiteral("Get unsynced suppliers"), selectUnsynced<Supplier>());
}

QCoro::Task<void> LocalSupplierService::updateSyncStatus(qint64 id)
{
    return wrapFailure(QStringLiteral("Update sync status"), markSynced(id));
}

QCoro::Task<void> LocalSupplierService::updateServerId(qint64 id, qint64 serverId)
{
    return wrapFailure(QStringLiteral("Update serverId"), storeServerId(id, serverId));
}

QCoro::Task<void> LocalSupplierService::insertFullSuppliers(QList<Supplier> suppliers)
{
    // The two texts are the log lines for success and failure; no wrapFailure is needed since the
    // caller is not told of a failure.
    return insertServerRecords(std::move(suppliers), QStringLiteral("✅ Suppliers inserted successfully"),
                               QStringLiteral("❌ Supplier insert failed: "));
}
