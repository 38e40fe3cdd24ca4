#pragma once

#include "core/models/sim.h"
#include "core/models/sim_package.h"
#include "core/services/server_side_services/remote_service_module_service.h"

#include <qcoro/qcorotask.h>

// The SIMs' and load packages' side of synchronisation: their pushes, the one-time fills of their
// empty tables, and deletes that reach the server only when they can at once (nothing is queued).
// These families need a stored token only, not a connection test. The pass and the SIM-and-package
// state holder call these same operations.
class ServiceModuleSync
{
public:
    // Sends every unsynchronised SIM when a token is stored: a new one is created and must answer
    // an integer "id", which is stored; a known one is updated. A row is marked only when the
    // server accepted it. The first failure (a create without an id included) ends the step with
    // "❌ SIM SYNC ERROR: "; the rows after it wait for the next push. An update the server does
    // not accept leaves that row unsynchronised and the step goes on. Never fails.
    static QCoro::Task<void> pushSims();
    // The same for packages ("❌ PACKAGE SYNC ERROR: "); a package's SIM goes as its local id.
    static QCoro::Task<void> pushPackages();

    // When the table is empty and a token is stored, stores the server's SIMs (or packages) as
    // synchronised rows with new local ids, each keeping the server's "id" as its server id. A
    // failed fetch, or an item that cannot be read, reaches the caller and stores nothing.
    static QCoro::Task<void> fillSimsIfEmpty();
    static QCoro::Task<void> fillPackagesIfEmpty();

    // Deletes the local row, then, when a token is stored and the row had a server id, the
    // server's copy; the server's answer is not examined and nothing is queued. A row that is not
    // stored fails with "SIM not found" (or "Package not found"); a failed request reaches the
    // caller after the local deletion.
    static QCoro::Task<void> deleteSim(qint64 localId);
    static QCoro::Task<void> deletePackage(qint64 localId);

    // The bodies: amounts as number text ("250.0"), the package's SIM id in decimal or none.
    static RemoteServiceModuleService::SimValues simValues(const Sim& sim);
    static RemoteServiceModuleService::PackageValues packageValues(const SimPackage& package);
};
