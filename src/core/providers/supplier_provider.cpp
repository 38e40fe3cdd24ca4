#include "core/providers/supplier_provider.h"

#include "core/services/local_supplier_service.h"
#include "core/sync/supplier_sync.h"

QCoro::Task<void> SupplierFamily::init()
{
    return LocalSupplierService::instance().init();
}

QCoro::Task<QList<Supplier>> SupplierFamily::readAll()
{
    return LocalSupplierService::instance().getAllSuppliers();
}

QCoro::Task<std::optional<Supplier>> SupplierFamily::readOne(qint64 id)
{
    return LocalSupplierService::instance().getSupplierById(id);
}

QCoro::Task<void> SupplierFamily::fillIfEmpty()
{
    return SupplierSync::fillIfEmpty();
}

QCoro::Task<qint64> SupplierFamily::add(Supplier supplier)
{
    return LocalSupplierService::instance().addSupplier(std::move(supplier));
}

QCoro::Task<int> SupplierFamily::update(Supplier supplier)
{
    return LocalSupplierService::instance().updateSupplier(std::move(supplier));
}

QCoro::Task<void> SupplierFamily::deleteRecord(qint64 id)
{
    return SupplierSync::deleteRecord(id);
}

QCoro::Task<bool> SupplierFamily::emailExists(QString email)
{
    return LocalSupplierService::instance().emailExists(std::move(email));
}

QCoro::Task<void> SupplierFamily::push()
{
    return SupplierSync::push();
}

QCoro::Task<qint64> SupplierFamily::unsyncedCount()
{
    auto reading = LocalSupplierService::instance().getUnsyncedSuppliers();
    const QList<Supplier> unsynced = co_await std::move(reading);
    co_return unsynced.size();
}

SupplierProvider::SupplierProvider(UserProvider& users, QObject* parent) : PartyProvider(users, parent) {}
