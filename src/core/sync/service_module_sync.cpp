/*
 * Pushes locally stored SIMs and packages to the server, fills their empty tables from it and
 * deletes single rows in both places. The public operations give the shared family steps a sender,
 * a fetcher or a lookup from the unnamed namespace, together with the store's own methods. In a
 * push the sender reads the unsynchronised rows, creates or updates each one by whether it has a
 * server id, and marks it last. In a fill the data runs the other way, from JSON elements through
 * the models into the store.
 */
#include "core/sync/service_module_sync.h"

#include "core/logging.h"
#include "core/models/number_text.h"
#include "core/pos_error.h"
#include "core/services/local_service_module_service.h"
#include "core/services/server_side_services/server_list.h"
#include "core/sync/family_steps.h"
#include "core/sync/push_step.h"
#include "core/sync/sync_gate.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The id a create answered; a reply without an integer "id" is the failure, with the server's
// reason when it gave one (the create call answers whatever the status).
qint64 requireCreatedId(const QJsonObject& reply)
{
    if (const std::optional<qint64> id = PushStep::createdId(reply))
        return *id;
    // toString falls back when "message" is missing or not a string, so {"message": "Number
    // taken"} fails with that text, while {} or {"message": 5} fails with "the server answered no
    // id".
    throw PosError(reply.value(QStringLiteral("message")).toString(QStringLiteral("the server answered no id")));
}

Sim simFromServer(const QJsonValue& element)
{
    return Sim::fromMap(serverList::syncedRow(element, "SIM"));
}

SimPackage packageFromServer(const QJsonValue& element)
{
    return SimPackage::fromMap(serverList::syncedRow(element, "package"));
}

// Handles the rows one at a time and catches nothing, so an exception leaves the loop: with three
// new rows and a failing second create, the first stays marked and the second and third remain
// unsynchronised.
QCoro::Task<void> sendSims(QString token)
{
    LocalServiceModuleService& store = LocalServiceModuleService::instance();
    auto reading = store.getUnsyncedSims();
    const QList<Sim> sims = co_await std::move(reading);
    for (const Sim& sim : sims) {
        const RemoteServiceModuleService::SimValues values = ServiceModuleSync::simValues(sim);
        if (!sim.serverId) {
            auto creating = RemoteServiceModuleService::createSim(values, token);
            const QJsonObject reply = co_await std::move(creating);
            const qint64 serverId = requireCreatedId(reply);
            // The id is stored before the mark is set. If marking then fails, the row is still
            // unsynchronised but has a server id, so the next push updates it instead of creating
            // a second SIM.
            auto storing = store.updateSimServerId(*sim.id, serverId);
            co_await std::move(storing);
        } else {
            auto updating = RemoteServiceModuleService::updateSim(*sim.serverId, values, token);
            if (!co_await std::move(updating)) {
                qCWarning(lcSync).noquote() << QStringLiteral("⚠️ SIM %1 not updated on the server").arg(sim.name);
                // Skips the mark below, which both branches otherwise reach, so the next push
                // offers the row again.
                continue;
            }
        }
        auto marking = store.updateSimSyncStatus(*sim.id, 1);
        co_await std::move(marking);
    }
}

// Follows the same order as sendSims: create and store the id, or update, and only then mark. The
// reasons for that order hold here too.
QCoro::Task<void> sendPackages(QString token)
{
    LocalServiceModuleService& store = LocalServiceModuleService::instance();
    auto reading = store.getUnsyncedPackages();
    const QList<SimPackage> packages = co_await std::move(reading);
    for (const SimPackage& package : packages) {
        const RemoteServiceModuleService::PackageValues values = ServiceModuleSync::packageValues(package);
        if (!package.serverId) {
            auto creating = RemoteServiceModuleService::createPackage(values, token);
            const QJsonObject reply = co_await std::move(creating);
            const qint64 serverId = requireCreatedId(reply);
            auto storing = store.updatePackageServerId(*package.id, serverId);
            co_await std::move(storing);
        } else {
            auto updating = RemoteServiceModuleService::updatePackage(*package.serverId, values, token);
            if (!co_await std::move(updating)) {
                qCWarning(lcSync).noquote()
                    << QStringLiteral("⚠️ Package %1 not updated on the server").arg(package.name);
                continue;
            }
        }
        auto marking = store.updatePackageSyncStatus(*package.id);
        co_await std::move(marking);
    }
}

QCoro::Task<QList<Sim>> fetchSims(QString token)
{
    auto fetching = RemoteServiceModuleService::getSims(token);
    const QJsonArray list = co_await std::move(fetching);
    co_return serverList::read<Sim>(list, &simFromServer);
}

QCoro::Task<QList<SimPackage>> fetchPackages(QString token)
{
    auto fetching = RemoteServiceModuleService::getPackages(token);
    const QJsonArray list = co_await std::move(fetching);
    co_return serverList::read<SimPackage>(list, &packageFromServer);
}

// The store lists packages but looks up only SIMs by id.
QCoro::Task<std::optional<SimPackage>> findPackage(qint64 localId)
{
    auto reading = LocalServiceModuleService::instance().getAllPackages();
    const QList<SimPackage> packages = co_await std::move(reading);
    std::optional<SimPackage> found;
    for (const SimPackage& package : packages) {
        // The id is optional, and an empty optional never equals a number, so a package without a
        // local id cannot match. When none matches the result is empty, which is how the delete
        // learns that the package is not stored.
        if (package.id == localId)
            found = package;
    }
    co_return found;
}

} // namespace

QCoro::Task<void> ServiceModuleSync::pushSims()
{
    // Not a coroutine itself: it returns the shared step's task, and the token check belongs to
    // that step. sendSims receives the token as an argument and does not check it.
    return familySteps::guardedPush(QStringLiteral("sims"), &sendSims, QStringLiteral("❌ SIM SYNC ERROR: %1"),
                                    &SyncGate::tokenOnly);
}

QCoro::Task<void> ServiceModuleSync::pushPackages()
{
    return familySteps::guardedPush(QStringLiteral("sim_packages"), &sendPackages,
                                    QStringLiteral("❌ PACKAGE SYNC ERROR: %1"), &SyncGate::tokenOnly);
}

QCoro::Task<void> ServiceModuleSync::fillSimsIfEmpty()
{
    return familySteps::fillIfEmpty(LocalServiceModuleService::instance(), &LocalServiceModuleService::getAllSims,
                                    &fetchSims, &LocalServiceModuleService::insertFullSims, std::nullopt,
                                    &SyncGate::tokenOnly);
}

QCoro::Task<void> ServiceModuleSync::fillPackagesIfEmpty()
{
    return familySteps::fillIfEmpty(LocalServiceModuleService::instance(), &LocalServiceModuleService::getAllPackages,
                                    &fetchPackages, &LocalServiceModuleService::insertFullPackages, std::nullopt,
                                    &SyncGate::tokenOnly);
}

QCoro::Task<void> ServiceModuleSync::deleteSim(qint64 localId)
{
    return familySteps::deleteNow(
        localId, [](qint64 id) { return LocalServiceModuleService::instance().getSimById(id); },
        [](qint64 id) { return LocalServiceModuleService::instance().deleteSim(id); },
        &RemoteServiceModuleService::deleteSim, QStringLiteral("SIM not found"));
}

QCoro::Task<void> ServiceModuleSync::deletePackage(qint64 localId)
{
    return familySteps::deleteNow(
        localId, &findPackage, [](qint64 id) { return LocalServiceModuleService::instance().deletePackage(id); },
        &RemoteServiceModuleService::deletePackage, QStringLiteral("Package not found"));
}

// Both the create and the update in sendSims send these values, so a field added here goes out
// either way. Neither the local nor the server id is among them; an update passes the server id
// separately.
RemoteServiceModuleService::SimValues ServiceModuleSync::simValues(const Sim& sim)
{
    RemoteServiceModuleService::SimValues values;
    values.name = sim.name;
    values.number = sim.number;
    values.balance = numbers::toText(sim.balance);
    values.loadAmount = numbers::toText(sim.loadAmount);
    values.salePrice = numbers::toText(sim.salePrice);
    values.margin = numbers::toText(sim.margin);
    return values;
}

RemoteServiceModuleService::PackageValues ServiceModuleSync::packageValues(const SimPackage& package)
{
    RemoteServiceModuleService::PackageValues values;
    values.name = package.name;
    values.price = numbers::toText(package.price);
    values.description = package.description;
    // Without a SIM, simId keeps its default value; with one, local id 12 becomes the text "12".
    if (package.simId)
        values.simId = QString::number(*package.simId);
    return values;
}
