#include "sync/supplier_sync.h"

#include "logging.h"
#include "pos_error.h"
#include "services/local_supplier_service.h"
#include "services/server_side_services/remote_supplier_service.h"
#include "sync/push_guard.h"
#include "sync/push_step.h"
#include "sync/queued_delete.h"
#include "sync/sync_gate.h"

#include <QJsonObject>

namespace {

void logFailure(const Supplier& supplier, const QString& reason)
{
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
            auto storing = store.updateServerId(*supplier.id, *serverId);
            co_await std::move(storing);
        } else {
            // The service addresses an update by the record's id, so it travels as the server id.
            Supplier addressed = supplier;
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
    auto gating = SyncGate::tokenIfOnline();
    const std::optional<QString> token = co_await std::move(gating);
    if (!token)
        co_return;
    PushGuard guard(QStringLiteral("suppliers"));
    if (!guard.isClaimed())
        co_return;
    LocalSupplierService& store = LocalSupplierService::instance();
    auto opening = store.init();
    co_await std::move(opening);
    auto reading = store.getUnsyncedSuppliers();
    const QList<Supplier> suppliers = co_await std::move(reading);
    for (const Supplier& supplier : suppliers) {
        auto sending = pushOne(supplier, *token);
        co_await std::move(sending);
    }
}

QCoro::Task<void> SupplierSync::fillIfEmpty()
{
    LocalSupplierService& store = LocalSupplierService::instance();
    auto opening = store.init();
    co_await std::move(opening);
    auto reading = store.getAllSuppliers();
    const QList<Supplier> stored = co_await std::move(reading);
    if (!stored.isEmpty())
        co_return;
    auto gating = SyncGate::tokenIfOnline();
    const std::optional<QString> token = co_await std::move(gating);
    if (!token)
        co_return;
    try {
        auto fetching = RemoteSupplierService::getSuppliers(*token);
        const QList<Supplier> fetched = co_await std::move(fetching);
        if (fetched.isEmpty())
            co_return;
        auto storing = store.insertFullSuppliers(fetched);
        co_await std::move(storing);
    } catch (const std::exception& error) {
        qCWarning(lcSync).noquote() << QStringLiteral("❌ Supplier fetch failed: ") + PushStep::reason(error);
    }
}

QCoro::Task<void> SupplierSync::deleteRecord(qint64 localId)
{
    LocalSupplierService& store = LocalSupplierService::instance();
    auto opening = store.init();
    co_await std::move(opening);
    auto reading = store.getSupplierById(localId);
    const std::optional<Supplier> found = co_await std::move(reading);
    const std::optional<qint64> serverId = found ? found->serverId : std::nullopt;
    auto deleting = store.deleteSupplier(localId);
    co_await std::move(deleting);
    auto telling = QueuedDelete::deleteOrQueue(QStringLiteral("supplier"), serverId);
    co_await std::move(telling);
}
