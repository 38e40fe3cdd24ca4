/*
 * Carries a local delete over to the server. deleteOrQueue tries the delete at once through send,
 * which picks the family's remote call in dispatch and counts a row the server no longer has as
 * deleted. Whatever keeps that attempt from succeeding, be it no token, a false answer or an
 * exception, leads to the same end: the entity name and server id go into the pending-delete
 * queue.
 */
#include "core/sync/queued_delete.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/services/local_pending_delete_service.h"
#include "core/services/server_side_services/remote_barcode_service.h"
#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/remote_cash_transcation_service.h"
#include "core/services/server_side_services/remote_category_service.h"
#include "core/services/server_side_services/remote_customer_service.h"
#include "core/services/server_side_services/remote_digital_banking_service.h"
#include "core/services/server_side_services/remote_employee_service.h"
#include "core/services/server_side_services/remote_order_service.h"
#include "core/services/server_side_services/remote_product_service.h"
#include "core/services/server_side_services/remote_purchase_service.h"
#include "core/services/server_side_services/remote_service_module_service.h"
#include "core/services/server_side_services/remote_supplier_service.h"
#include "core/sync/sync_gate.h"

namespace {

// The family's delete call, by the entity name the queue stores.
QCoro::Task<bool> dispatch(const QString& entity, qint64 id, const QString& token)
{
    // The names are matched exactly, case included, and are also what the queue stores, so
    // renaming one here would leave rows queued under the old name without their delete call. This
    // function is no coroutine itself: it returns the remote call's task, while the entity and
    // token it refers to live on in send's frame.
    if (entity == QLatin1String("product"))
        return RemoteProductService::deleteProduct(id, token);
    if (entity == QLatin1String("customer"))
        return RemoteCustomerService::deleteCustomer(id, token);
    if (entity == QLatin1String("supplier"))
        return RemoteSupplierService::deleteSupplier(id, token);
    if (entity == QLatin1String("employee"))
        return RemoteEmployeeService::deleteEmployee(id, token);
    if (entity == QLatin1String("category"))
        return RemoteCategoryService::deleteCategory(id, token);
    if (entity == QLatin1String("order"))
        return RemoteOrderService::deleteOrder(id, token);
    if (entity == QLatin1String("purchase"))
        return RemotePurchaseService::deletePurchase(id, token);
    if (entity == QLatin1String("cash"))
        return RemoteCashTransactionService::deleteCashTransaction(id, token);
    if (entity == QLatin1String("digital_account"))
        return RemoteDigitalBankingService::deleteAccount(id, token);
    if (entity == QLatin1String("sim"))
        return RemoteServiceModuleService::deleteSim(id, token);
    if (entity == QLatin1String("sim_package"))
        return RemoteServiceModuleService::deletePackage(id, token);
    if (entity == QLatin1String("barcode"))
        return RemoteBarcodeService::deleteBarcode(id, token);
    // An unknown name gets a task that is already true. The lambda captures nothing, so its
    // coroutine does not depend on the temporary lambda object, which is gone once this statement
    // ends.
    return []() -> QCoro::Task<bool> { co_return true; }();
}

bool isGone(int status)
{
    // In HTTP, 404 means not found and 410 means gone; for a delete both are the wanted result.
    return status == 404 || status == 410;
}

} // namespace

QCoro::Task<bool> QueuedDelete::send(QString entity, qint64 serverId, QString token)
{
    try {
        auto sending = dispatch(entity, serverId, token);
        co_return co_await std::move(sending);
    } catch (const RemoteRefusal& refusal) {
        // A refusal with status 500, for example, is thrown on to the caller, while a 404 falls
        // through to the log line and the true below.
        if (!isGone(refusal.status()))
            throw;
    }
    qCInfo(lcSync).noquote() << QStringLiteral("✅ %1 %2 was already gone on the server").arg(entity).arg(serverId);
    co_return true;
}

QCoro::Task<void> QueuedDelete::deleteOrQueue(QString entity, std::optional<qint64> serverId)
{
    // A row without a server id has no known copy on the server, so there is nothing to send or
    // queue.
    if (!serverId)
        co_return;
    // Stays false unless send answers true. The flag also carries the outcome out of the try
    // block, because C++ does not allow co_await inside a catch handler and the queue write has to
    // be awaited.
    bool done = false;
    try {
        auto gating = SyncGate::tokenIfOnline();
        // Without a token nothing is thrown and nothing is logged; the delete goes straight to the
        // queue.
        if (const std::optional<QString> token = co_await std::move(gating)) {
            auto sending = send(entity, *serverId, *token);
            done = co_await std::move(sending);
        }
    } catch (const std::exception& error) {
        qCWarning(lcSync).noquote()
            << QStringLiteral("⚠️ Delete of %1 %2 queued: %3").arg(entity).arg(*serverId).arg(errorMessage(error));
    }
    if (done)
        co_return;
    // The local row is already deleted by now, so a failed queue write is logged with the entity
    // and server id rather than thrown at the caller.
    try {
        auto queueing = LocalPendingDeleteService::instance().add(entity, *serverId);
        co_await std::move(queueing);
    } catch (const std::exception& error) {
        qCWarning(lcSync).noquote() << QStringLiteral("❌ Could not queue the delete of %1 %2: %3")
                                           .arg(entity)
                                           .arg(*serverId)
                                           .arg(errorMessage(error));
    }
}
