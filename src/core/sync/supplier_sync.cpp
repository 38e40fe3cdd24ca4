/*
 * Pushes, fills and deletes suppliers by handing the shared family steps the store's methods and,
 * for a push, pushOne as the work for a single row. pushOne creates or updates the supplier,
 * stores a new server id and marks the row last, logging a failure instead of passing it on.
 */
#include "core/sync/supplier_sync.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/services/local_supplier_service.h"
#include "core/services/server_side_services/remote_supplier_service.h"
#include "core/sync/family_steps.h"
#include "core/sync/push_step.h"

#include <QJsonObject>

namespace {

void logFailure(const Supplier& supplier, const QString& reason)
{
    // The two-argument arg fills both places in one go, so a percent sign followed by a digit in
    // the email is not taken for a placeholder.
    qCWarning(lcSync).noquote()
        << QStringLiteral("❌ Sync failed for %1: %2").arg(supplier.email.value_or(QString()), reason);
}

QCoro::Task<void> pushOne(Supplier supplier, QString token)
{
    LocalSupplierService& store = LocalSupplierService::instance();
    try {
        if (!supplier.serverId) {
            auto creating = RemoteSupplierService::createSupplier(supplier, token);
            const QJsonObject reply = co_await std::move(creating);
            const std::optional<qint64> serverId = PushStep::createdId(reply);
            if (!serverId) {
                logFailure(supplier, QStringLiteral("the server answered no id"));
                co_return;
            }
            // Stored before the mark, so if marking fails the next push updates this server record
            // rather than creating another.
            auto storing = store.updateServerId(*supplier.id, *serverId);
            co_await std::move(storing);
        } else {
            // The service addresses an update by the record's id, so it travels as the server id.
            Supplier addressed = supplier;
            // Only the copy changes: with local id 4 and server id 91 the request carries 91,
            // while supplier.id stays 4 for the mark below.
            addressed.id = supplier.serverId;
            auto updating = RemoteSupplierService::updateSupplier(addressed, token);
            if (!co_await std::move(updating))
                throw PosError(QStringLiteral("Failed to update supplier"));
        }
        auto marking = store.updateSyncStatus(*supplier.id);
        co_await std::move(marking);
    } catch (const std::exception& error) {
        logFailure(supplier, PushStep::reason(error));
    }
}

} // namespace

QCoro::Task<void> SupplierSync::push()
{
    return familySteps::pushEach(QStringLiteral("suppliers"), LocalSupplierService::instance(),
                                 &LocalSupplierService::getUnsyncedSuppliers, &pushOne);
}

QCoro::Task<void> SupplierSync::fillIfEmpty()
{
    // The entity name "supplier" is the one deleteRecord passes below, not the plural that push
    // uses; the two have to stay equal.
    return familySteps::fillIfEmpty(familySteps::QueuedAs{QStringLiteral("supplier")}, LocalSupplierService::instance(),
                                    &LocalSupplierService::getAllSuppliers, &RemoteSupplierService::getSuppliers,
                                    &LocalSupplierService::insertFullSuppliers,
                                    QStringLiteral("❌ Supplier fetch failed: "));
}

QCoro::Task<void> SupplierSync::deleteRecord(qint64 localId)
{
    return familySteps::deleteRecord(LocalSupplierService::instance(), &LocalSupplierService::getSupplierById,
                                     &LocalSupplierService::deleteSupplier, QStringLiteral("supplier"), localId);
}
