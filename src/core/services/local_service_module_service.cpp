/*
 * Stores SIMs, their packages and the service transactions made on them, mostly as single
 * statements passed to the shared LocalStore helpers. New local rows are written with isSynced 0,
 * which is what the unsynced queries select; the insertFull methods write rows already marked 1.
 * debitSim is the one operation here that changes two tables, so it opens a transaction around
 * debitSimIn. The static methods ending in In take an open database handle, so a job already
 * running can use them within its own transaction.
 */
#include "core/services/local_service_module_service.h"

#include <stdexcept>

namespace {

const QString kSims = QStringLiteral("sims");
const QString kPackages = QStringLiteral("sim_packages");
const QString kLoads = QStringLiteral("service_transactions");
// Shared by getSimById and simByIdIn, so the lookup inside a job and the one outside it read the
// same row the same way.
const QString kSimById = QStringLiteral("SELECT * FROM sims WHERE id = ?");

} // namespace

LocalServiceModuleService& LocalServiceModuleService::instance()
{
    static LocalServiceModuleService service;
    return service;
}

QCoro::Task<qint64> LocalServiceModuleService::addSim(Sim sim)
{
    // The id in the record is dropped and SQLite assigns the one returned; the 0 is the isSynced
    // value.
    return insertRow(kSims, sql::withoutId(sim.toMap(), 0));
}

QCoro::Task<QList<Sim>> LocalServiceModuleService::getAllSims()
{
    return selectRecords<Sim>(QStringLiteral("SELECT * FROM sims ORDER BY name ASC"));
}

QCoro::Task<std::optional<Sim>> LocalServiceModuleService::getSimById(qint64 id)
{
    return selectFirst<Sim>(kSimById, {id});
}

std::optional<Sim> LocalServiceModuleService::simByIdIn(QSqlDatabase& db, qint64 id)
{
    return firstRecord<Sim>(db, kSimById, {id});
}

QCoro::Task<int> LocalServiceModuleService::updateSim(Sim sim)
{
    // This is a coroutine, so the exception is kept in the task and reaches the caller when it
    // awaits the result, not at the call itself.
    if (!sim.id)
        throw std::invalid_argument("A SIM without a local id cannot be updated");
    auto updating = updateKeepingServerId(kSims, *sim.id, sim.toMap());
    co_return co_await std::move(updating);
}

QCoro::Task<int> LocalServiceModuleService::deleteSim(qint64 id)
{
    return execute(QStringLiteral("DELETE FROM sims WHERE id = ?"), {id});
}

QCoro::Task<QList<Sim>> LocalServiceModuleService::getUnsyncedSims()
{
    return selectRecords<Sim>(QStringLiteral("SELECT * FROM sims WHERE isSynced = 0"));
}

// The caller chooses the status, so this can also put a SIM back in the unsynced list with 0; the
// package counterpart can only set 1.
QCoro::Task<void> LocalServiceModuleService::updateSimSyncStatus(qint64 id, int status)
{
    auto updating = execute(QStringLiteral("UPDATE sims SET isSynced = ? WHERE id = ?"), {status, id});
    co_await std::move(updating);
}

// Leaves isSynced as it is, so a SIM with a new server id stays in getUnsyncedSims until
// updateSimSyncStatus changes its flag.
QCoro::Task<void> LocalServiceModuleService::updateSimServerId(qint64 id, qint64 serverId)
{
    auto updating = execute(QStringLiteral("UPDATE sims SET serverId = ? WHERE id = ?"), {serverId, id});
    co_await std::move(updating);
}

QCoro::Task<void> LocalServiceModuleService::insertFullSims(QList<Sim> sims)
{
    QList<QVariantMap> rows;
    rows.reserve(sims.size());
    // Ids from the records are dropped, so these rows are added under new local ids and do not
    // overwrite a stored SIM that has the same id.
    for (const Sim& sim : sims)
        rows.append(sql::withoutId(sim.toMap(), 1));
    return insertBatch(kSims, rows, sql::Conflict::None);
}

QCoro::Task<qint64> LocalServiceModuleService::addPackage(SimPackage package)
{
    return insertRow(kPackages, sql::withoutId(package.toMap(), 0));
}

QCoro::Task<QList<SimPackage>> LocalServiceModuleService::getAllPackages()
{
    return selectRecords<SimPackage>(QStringLiteral("SELECT * FROM sim_packages ORDER BY price ASC"));
}

QCoro::Task<int> LocalServiceModuleService::deletePackage(qint64 id)
{
    return execute(QStringLiteral("DELETE FROM sim_packages WHERE id = ?"), {id});
}

QCoro::Task<QList<SimPackage>> LocalServiceModuleService::getUnsyncedPackages()
{
    return selectRecords<SimPackage>(QStringLiteral("SELECT * FROM sim_packages WHERE isSynced = 0"));
}

QCoro::Task<void> LocalServiceModuleService::updatePackageSyncStatus(qint64 id)
{
    auto updating = execute(QStringLiteral("UPDATE sim_packages SET isSynced = 1 WHERE id = ?"), {id});
    co_await std::move(updating);
}

// As with SIMs, storing the server id does not mark the package synchronised;
// updatePackageSyncStatus does that.
QCoro::Task<void> LocalServiceModuleService::updatePackageServerId(qint64 id, qint64 serverId)
{
    auto updating = execute(QStringLiteral("UPDATE sim_packages SET serverId = ? WHERE id = ?"), {serverId, id});
    co_await std::move(updating);
}

QCoro::Task<void> LocalServiceModuleService::insertFullPackages(QList<SimPackage> packages)
{
    QList<QVariantMap> rows;
    rows.reserve(packages.size());
    for (const SimPackage& package : packages)
        rows.append(sql::withoutId(package.toMap(), 1));
    return insertBatch(kPackages, rows, sql::Conflict::None);
}

// Records the transaction only and leaves the SIM's balance alone; debitSim is the call that does
// both.
QCoro::Task<qint64> LocalServiceModuleService::addTransaction(ServiceTransaction transaction)
{
    return insertRow(kLoads, sql::withoutId(transaction.toMap(), 0));
}

QCoro::Task<qint64> LocalServiceModuleService::debitSim(ServiceTransaction transaction)
{
    auto opening = connection();
    const DbHandle db = co_await std::move(opening);
    // The transaction ties the balance and the record together: if the insert fails, the lowered
    // balance is rolled back.
    auto debiting = db->transaction([transaction](QSqlDatabase& handle) { return debitSimIn(handle, transaction); });
    co_return co_await std::move(debiting);
}

// Call this inside a transaction, since a failure after the balance update relies on the caller's
// rollback. With a balance of 500, loads of 200 and 100 leave 300 and then 200. Clearing isSynced
// puts the SIM back among the unsynced ones with its new balance.
qint64 LocalServiceModuleService::debitSimIn(QSqlDatabase& db, const ServiceTransaction& transaction)
{
    // The balance moves inside SQLite, so loads sold one after another on one SIM all count.
    const int changed =
        sql::exec(db, QStringLiteral("UPDATE sims SET balance = balance - ?, isSynced = 0 WHERE id = ?"),
                  {transaction.amount, transaction.simId})
            .numRowsAffected();
    // SQLite counts matched rows even when a value stays the same, so 0 means that no SIM has this
    // id. Throwing here keeps a transaction row from being stored for it.
    if (changed == 0)
        throw std::runtime_error("SIM not found");
    // The id returned is that of the new service_transactions row, not the SIM's.
    return sql::insert(db, kLoads, sql::withoutId(transaction.toMap(), 0));
}
