#pragma once

#include "core/models/service_transaction.h"
#include "core/models/sim.h"
#include "core/models/sim_package.h"
#include "core/services/on_demand_store.h"

// The local store of the mobile-load business: SIMs (`sims`), load packages (`sim_packages`) and
// the loads sold from SIMs (`service_transactions`). Packages are never edited and loads only
// added. No failure is reworded: callers get the driver's or the reader's error.
class LocalServiceModuleService : public OnDemandStore
{
public:
    static LocalServiceModuleService& instance();

    // Plain INSERT with isSynced 0; the new local id.
    QCoro::Task<qint64> addSim(Sim sim);
    // By name, in SQLite's binary text order (upper case before lower case).
    QCoro::Task<QList<Sim>> getAllSims();
    QCoro::Task<std::optional<Sim>> getSimById(qint64 id);
    // Every column as the SIM holds it, isSynced 0; a SIM without serverId keeps the stored one.
    // Fails before touching the database when the SIM has no local id. Rows changed.
    QCoro::Task<int> updateSim(Sim sim);
    // Leaves the SIM's packages and loads in place. Rows deleted.
    QCoro::Task<int> deleteSim(qint64 id);
    QCoro::Task<QList<Sim>> getUnsyncedSims();
    // 1 after a successful push, 0 to have the SIM sent again.
    QCoro::Task<void> updateSimSyncStatus(qint64 id, int status);
    QCoro::Task<void> updateSimServerId(qint64 id, qint64 serverId);
    // The server's SIMs as new synchronised rows (the records' own serverId), all or none.
    QCoro::Task<void> insertFullSims(QList<Sim> sims);

    QCoro::Task<qint64> addPackage(SimPackage package);
    // Cheapest first.
    QCoro::Task<QList<SimPackage>> getAllPackages();
    QCoro::Task<int> deletePackage(qint64 id);
    QCoro::Task<QList<SimPackage>> getUnsyncedPackages();
    QCoro::Task<void> updatePackageSyncStatus(qint64 id);
    QCoro::Task<void> updatePackageServerId(qint64 id, qint64 serverId);
    QCoro::Task<void> insertFullPackages(QList<SimPackage> packages);

    // Stores a load record with isSynced 0 and leaves the SIM as it is; the new local id.
    QCoro::Task<qint64> addTransaction(ServiceTransaction transaction);
    // A load sold: lowers the SIM's balance by the amount (marking the SIM unsynchronised, its
    // serverId kept) and stores the load record, in one database transaction, so a failure
    // leaves neither. Fails with "SIM not found" when no SIM has the record's simId. The new
    // record's local id.
    QCoro::Task<qint64> debitSim(ServiceTransaction transaction);

    // The statements of getSimById and debitSim, for a job already running on the database worker
    // (checkout runs them inside its own transaction; debitSim wraps the debit in one).
    static std::optional<Sim> simByIdIn(QSqlDatabase& db, qint64 id);
    static qint64 debitSimIn(QSqlDatabase& db, const ServiceTransaction& transaction);

private:
    LocalServiceModuleService() = default;
};
