/*
 * Keeps the SIM and package lists in memory over the local store and carries each change through
 * to the server push. A change first passes the permission check in begin, is then made in the
 * store, and ends with the list being read again; its result tells whether the change took effect,
 * not whether the reread worked. Loads hold a ticket from their list's own guard, so a newer load
 * or a reset discards what an older one brings. SIMs and packages share one error text.
 */
#include "core/providers/service_module_provider.h"

#include "core/logging.h"
#include "core/models/permission_modules.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/providers/holder_steps.h"
#include "core/providers/user_provider.h"
#include "core/services/local_service_module_service.h"
#include "core/session_events.h"
#include "core/sync/service_module_sync.h"

#include <QPointer>

namespace {

// The local read and the fill are both handed over as callables. Nothing here touches the
// provider, so the read can finish after the provider is gone.
QCoro::Task<QList<Sim>> readSims()
{
    return holderSteps::readOrFill([] { return LocalServiceModuleService::instance().getAllSims(); },
                                   &ServiceModuleSync::fillSimsIfEmpty);
}

QCoro::Task<QList<SimPackage>> readPackages()
{
    return holderSteps::readOrFill([] { return LocalServiceModuleService::instance().getAllPackages(); },
                                   &ServiceModuleSync::fillPackagesIfEmpty);
}

// Whether the row is gone from the store: after a failed delete, the local part may have been done
// (the server's part failed), and then the delete counts.
QCoro::Task<bool> simGone(qint64 id)
{
    auto reading = LocalServiceModuleService::instance().getSimById(id);
    const std::optional<Sim> row = co_await std::move(reading);
    co_return !row.has_value();
}

// Searches the whole package list for the id. A read that throws passes its exception on instead
// of counting the package as gone.
QCoro::Task<bool> packageGone(qint64 id)
{
    auto reading = LocalServiceModuleService::instance().getAllPackages();
    const QList<SimPackage> rows = co_await std::move(reading);
    for (const SimPackage& row : rows) {
        if (row.id == id)
            co_return false;
    }
    co_return true;
}

} // namespace

ServiceModuleProvider::ServiceModuleProvider(UserProvider& users, QObject* parent)
    : QObject(parent), m_users(users), m_store(LocalServiceModuleService::instance())
{
    // With this as the receiver, the connection ends together with the provider.
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &ServiceModuleProvider::resetData);
}

QCoro::Task<void> ServiceModuleProvider::init()
{
    auto opening = m_store.init();
    co_await std::move(opening);
}

QCoro::Task<void> ServiceModuleProvider::loadSims()
{
    // Invalidate first, then take the ticket: the other way round this load would make its own
    // ticket stale and drop its result.
    m_simLoads.invalidate();
    const ResultGuard::Ticket ticket = m_simLoads.ticket();
    m_simsLoading = true;
    m_error.reset();
    Q_EMIT changed();
    std::optional<QList<Sim>> loaded;
    std::optional<QString> failure;
    try {
        auto reading = readSims();
        loaded = co_await std::move(reading);
    } catch (const std::exception& error) {
        failure = QStringLiteral("Failed to load SIMs: ") + PosError::textOf(error);
    }
    // The outcome stays in locals up to this check. An overtaken load must not replace the list,
    // set the error or clear the flag that now belongs to the newer load.
    if (!ticket.isCurrent())
        co_return;
    // After a failure this is empty and the previous list stays on display next to the error.
    if (loaded)
        m_sims = std::move(*loaded);
    if (failure)
        m_error = failure;
    m_simsLoading = false;
    Q_EMIT changed();
}

QCoro::Task<void> ServiceModuleProvider::loadPackages()
{
    m_packageLoads.invalidate();
    const ResultGuard::Ticket ticket = m_packageLoads.ticket();
    // Unlike loadSims, this does not clear m_error, so a message left by a SIM load stays until
    // something replaces or resets it.
    m_packagesLoading = true;
    Q_EMIT changed();
    std::optional<QList<SimPackage>> loaded;
    std::optional<QString> failure;
    try {
        auto reading = readPackages();
        loaded = co_await std::move(reading);
    } catch (const std::exception& error) {
        failure = QStringLiteral("Failed to load packages: ") + PosError::textOf(error);
    }
    if (!ticket.isCurrent())
        co_return;
    if (loaded) {
        m_packages = std::move(*loaded);
        // Shows the rows before the push, so the list does not wait for the server; the loading
        // flag stays set until the push has ended.
        Q_EMIT changed();
        // The list is not read again after the push: what it marks shows at the next load.
        auto pushing = syncPackages();
        co_await std::move(pushing);
        // The push was another wait, so a reload or reset may have come in since the check above.
        if (!ticket.isCurrent())
            co_return;
    }
    if (failure)
        m_error = failure;
    m_packagesLoading = false;
    Q_EMIT changed();
}

// SIM and package changes are both checked against the cash register module. On false the caller
// must stop before it writes anything.
bool ServiceModuleProvider::begin(const QString& action, const QString& refusal)
{
    return holderSteps::begin(*this, m_error, m_users, permissionModules::cashRegister, action, refusal);
}

void ServiceModuleProvider::fail(const QString& text)
{
    m_error = text;
    Q_EMIT changed();
}

// The texts are taken by value because the coroutine may outlive the caller's arguments. The
// result is true once the row is stored, even if the reload then fails and sets the error.
QCoro::Task<bool> ServiceModuleProvider::addSim(QString name, std::optional<QString> number, double loadAmount,
                                                double margin, double salePrice)
{
    if (!begin(QStringLiteral("add"), QStringLiteral("You don't have permission to add SIMs.")))
        co_return false;
    QPointer<ServiceModuleProvider> self(this);
    Sim sim;
    sim.name = std::move(name);
    sim.number = std::move(number);
    // A new SIM starts with its full load as balance: a load of 500 gives balance 500 and
    // loadAmount 500.
    sim.balance = loadAmount;
    sim.loadAmount = loadAmount;
    sim.salePrice = salePrice;
    sim.margin = margin;
    sim.createdOn = Clock::current().now().toLocalTime();
    try {
        auto adding = LocalServiceModuleService::instance().addSim(sim);
        co_await std::move(adding);
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("Failed to add SIM: ") + PosError::textOf(error));
        co_return false;
    }
    auto pushing = syncSims();
    co_await std::move(pushing);
    // The row is already stored, so the add counts even with no provider left to show it.
    if (!self)
        co_return true;
    auto reloading = loadSims();
    co_await std::move(reloading);
    co_return true;
}

QCoro::Task<bool> ServiceModuleProvider::updateSim(Sim sim)
{
    if (!begin(QStringLiteral("edit"), QStringLiteral("You don't have permission to edit SIMs.")))
        co_return false;
    QPointer<ServiceModuleProvider> self(this);
    try {
        // Thrown so that a missing id is reported by the same handler as a failed save.
        if (!sim.id)
            throw PosError(QStringLiteral("The SIM has no id"));
        // Cleared before the save, so the stored row counts as not synchronised when the push
        // runs.
        sim.isSynced = 0;
        auto saving = LocalServiceModuleService::instance().updateSim(sim);
        // Zero is taken to mean that no stored row matched the id.
        if (co_await std::move(saving) == 0)
            throw PosError(QStringLiteral("SIM not found"));
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("Failed to update SIM: ") + PosError::textOf(error));
        co_return false;
    }
    auto pushing = syncSims();
    co_await std::move(pushing);
    if (!self)
        co_return true;
    auto rereading = rereadSims();
    co_await std::move(rereading);
    co_return true;
}

// Refreshes the list quietly after an edit, with no loading flag and no fill. It takes a ticket
// without invalidating, so it does not overtake a load under way, while a load or reset that
// starts during the read makes it drop its rows.
QCoro::Task<void> ServiceModuleProvider::rereadSims()
{
    QPointer<ServiceModuleProvider> self(this);
    const ResultGuard::Ticket ticket = m_simLoads.ticket();
    try {
        auto reading = LocalServiceModuleService::instance().getAllSims();
        QList<Sim> sims = co_await std::move(reading);
        if (!ticket.isCurrent())
            co_return;
        m_sims = std::move(sims);
    } catch (const std::exception& error) {
        if (!ticket.isCurrent())
            co_return;
        m_error = QStringLiteral("Failed to load SIMs: ") + PosError::textOf(error);
    }
    Q_EMIT changed();
}

QCoro::Task<bool> ServiceModuleProvider::deleteSim(qint64 id)
{
    if (!begin(QStringLiteral("delete"), QStringLiteral("You don't have permission to delete SIMs.")))
        co_return false;
    QPointer<ServiceModuleProvider> self(this);
    // An id that is not in the kept list is refused before the store or the server is touched.
    const bool listed = std::any_of(m_sims.cbegin(), m_sims.cend(), [id](const Sim& sim) { return sim.id == id; });
    if (!listed) {
        fail(QStringLiteral("Failed to delete SIM: SIM not found"));
        co_return false;
    }
    // simGone lets a delete that reported an error still count when the row has left the store. An
    // empty result means success.
    auto deleting = holderSteps::removeLocalFirst(id, &ServiceModuleSync::deleteSim, &simGone, QStringLiteral("SIM"));
    const std::optional<QString> failure = co_await std::move(deleting);
    if (failure) {
        if (self)
            fail(QStringLiteral("Failed to delete SIM: ") + *failure);
        co_return false;
    }
    if (!self)
        co_return true;
    // Gone from the list at once, whatever the reload finds (a failed reload keeps the list).
    m_sims.removeIf([id](const Sim& row) { return row.id == id; });
    Q_EMIT changed();
    auto reloading = loadSims();
    co_await std::move(reloading);
    co_return true;
}

// Without a simId the package belongs to no single SIM, and getPackagesForSim returns it for every
// one.
QCoro::Task<bool> ServiceModuleProvider::addPackage(QString name, std::optional<qint64> simId, double price)
{
    if (!begin(QStringLiteral("add"), QStringLiteral("You don't have permission to add packages.")))
        co_return false;
    QPointer<ServiceModuleProvider> self(this);
    SimPackage package;
    package.name = std::move(name);
    package.simId = simId;
    package.price = price;
    package.createdOn = Clock::current().now().toLocalTime();
    try {
        auto adding = LocalServiceModuleService::instance().addPackage(package);
        co_await std::move(adding);
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("Failed to add package: ") + PosError::textOf(error));
        co_return false;
    }
    if (!self)
        co_return true;
    // Pushed before the list is read, so the list shows whether the server took it.
    auto pushing = syncPackages();
    co_await std::move(pushing);
    if (!self)
        co_return true;
    // loadPackages pushes once more after a successful read, so an add normally runs the push
    // twice.
    auto reloading = loadPackages();
    co_await std::move(reloading);
    co_return true;
}

// Follows the same steps as deleteSim: permission, kept list, delete, removal from the list,
// reload.
QCoro::Task<bool> ServiceModuleProvider::deletePackage(qint64 id)
{
    if (!begin(QStringLiteral("delete"), QStringLiteral("You don't have permission to delete packages.")))
        co_return false;
    QPointer<ServiceModuleProvider> self(this);
    const bool listed = std::any_of(m_packages.cbegin(), m_packages.cend(),
                                    [id](const SimPackage& package) { return package.id == id; });
    if (!listed) {
        fail(QStringLiteral("Failed to delete package: Package not found"));
        co_return false;
    }
    auto deleting =
        holderSteps::removeLocalFirst(id, &ServiceModuleSync::deletePackage, &packageGone, QStringLiteral("Package"));
    const std::optional<QString> failure = co_await std::move(deleting);
    if (failure) {
        if (self)
            fail(QStringLiteral("Failed to delete package: ") + *failure);
        co_return false;
    }
    if (!self)
        co_return true;
    // Gone from the list at once, whatever the reload finds (a failed reload keeps the list).
    m_packages.removeIf([id](const SimPackage& row) { return row.id == id; });
    Q_EMIT changed();
    auto reloading = loadPackages();
    co_await std::move(reloading);
    co_return true;
}

// Reads the kept list only, so it finds nothing before the first load. With packages for no SIM,
// SIM 1 and SIM 2, asking for 1 gives the first two in list order.
QList<SimPackage> ServiceModuleProvider::getPackagesForSim(qint64 simId) const
{
    QList<SimPackage> found;
    for (const SimPackage& package : m_packages) {
        if (!package.simId || *package.simId == simId)
            found.append(package);
    }
    return found;
}

QCoro::Task<void> ServiceModuleProvider::syncSims()
{
    return ServiceModuleSync::pushSims();
}

QCoro::Task<void> ServiceModuleProvider::syncPackages()
{
    return ServiceModuleSync::pushPackages();
}

void ServiceModuleProvider::resetData()
{
    // Both guards come first in effect: a load still waiting would otherwise put the old rows back
    // into the emptied lists.
    m_simLoads.invalidate();
    m_packageLoads.invalidate();
    m_sims.clear();
    m_packages.clear();
    // The loads just made stale return before they clear their flags, so the flags are cleared
    // here.
    m_simsLoading = false;
    m_packagesLoading = false;
    m_error.reset();
    Q_EMIT changed();
}
