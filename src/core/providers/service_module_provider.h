#pragma once

#include "core/models/sim.h"
#include "core/models/sim_package.h"
#include "core/providers/result_guard.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class LocalServiceModuleService;
class UserProvider;

// The SIMs and load packages of the counter's mobile-load business: the lists as the store holds
// them (SIMs by name, packages cheapest first) and their operations, local first. A change counts
// once it is stored; the push that follows it is the family step the synchronisation pass runs,
// whose failure is logged and leaves the row unsynchronised for a later push. Adds, edits and
// deletes need the right on the cash-register module (the owner always has it); loads are open to
// every signed-in user.
class ServiceModuleProvider : public QObject
{
    Q_OBJECT

public:
    explicit ServiceModuleProvider(UserProvider& users, QObject* parent = nullptr);

    const QList<Sim>& sims() const { return m_sims; }
    const QList<SimPackage>& packages() const { return m_packages; }
    // While a SIM or package load runs.
    bool isLoading() const { return m_simsLoading || m_packagesLoading; }
    std::optional<QString> error() const { return m_error; }

    QCoro::Task<void> init();
    // An empty table is filled once from the server when a token is stored. Pushes nothing.
    QCoro::Task<void> loadSims();
    // The same for packages, then their push. Keeps the error text of an earlier failure.
    QCoro::Task<void> loadPackages();

    // A new SIM whose balance is its load amount.
    QCoro::Task<bool> addSim(QString name, std::optional<QString> number, double loadAmount, double margin,
                             double salePrice);
    // Stores every field as the SIM carries it (the balance included); a SIM without a server id
    // keeps the stored one.
    QCoro::Task<bool> updateSim(Sim sim);
    // The local row goes at once; the server's copy when a token is stored and the server knew it.
    QCoro::Task<bool> deleteSim(qint64 id);
    QCoro::Task<bool> addPackage(QString name, std::optional<qint64> simId, double price);
    QCoro::Task<bool> deletePackage(qint64 id);

    // The loaded packages of that SIM and those of no SIM, in list order.
    QList<SimPackage> getPackagesForSim(qint64 simId) const;

    // The synchronisation steps of the two families (the pass runs the same ones).
    static QCoro::Task<void> syncSims();
    static QCoro::Task<void> syncPackages();

Q_SIGNALS:
    void changed();

private:
    bool begin(const QString& action, const QString& refusal);
    void fail(const QString& text);
    QCoro::Task<void> rereadSims();
    void resetData();

    UserProvider& m_users;
    LocalServiceModuleService& m_store;
    ResultGuard m_simLoads{this};
    ResultGuard m_packageLoads{this};

    QList<Sim> m_sims;
    QList<SimPackage> m_packages;
    bool m_simsLoading = false;
    bool m_packagesLoading = false;
    std::optional<QString> m_error;
};
