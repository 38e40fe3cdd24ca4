/*
 * Runs one synchronisation pass at a time: it gets a token, readies the database and services,
 * runs the configured steps in order, sends the queued deletes and recounts what is pending. flush
 * owns the pass and its two flags, and runPass does the work, with safe around each step so that
 * one failure is logged and the next step still runs. The manager may be destroyed while a
 * coroutine waits, so flush, runPass and refreshPendingCount check a QPointer before they go on.
 * Listeners follow the state through changed().
 */
#include "core/sync/sync_manager.h"

#include "core/session_events.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/local_barcode_service.h"
#include "core/services/local_cash_transaction_service.h"
#include "core/services/local_category_service.h"
#include "core/services/local_customer_service.h"
#include "core/services/local_digital_banking_service.h"
#include "core/services/local_employee_service.h"
#include "core/services/local_pending_delete_service.h"
#include "core/services/local_product_service.h"
#include "core/services/local_purchase_service.h"
#include "core/services/local_service_module_service.h"
#include "core/services/local_settings_service.h"
#include "core/services/local_shift_service.h"
#include "core/services/local_supplier_service.h"
#include "core/services/local_user_service.h"
#include "core/services/order_service.h"
#include "core/services/server_side_services/remote_call.h"
#include "core/sync/queued_delete.h"
#include "core/sync/sync_gate.h"

#include <QPointer>

#include <exception>
#include <optional>

namespace {

using Operation = std::function<QCoro::Task<void>()>;

// The failure as the diagnostic line shows it. A refusal's message may be the server's whole reply,
// which never goes to the log: its status says enough.
QString failureText(std::exception_ptr failure)
{
    // Rethrowing reveals the type behind an exception_ptr, and the first matching handler wins, so
    // the refusal is tested before the general exception. A refusal with status 422 gives
    // "Exception: the server refused with status 422".
    try {
        std::rethrow_exception(failure);
    } catch (const RemoteRefusal& refusal) {
        return QStringLiteral("Exception: the server refused with status %1").arg(refusal.status());
    } catch (const std::exception& error) {
        return QStringLiteral("Exception: ") + errorMessage(error);
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

// The services a pass needs ready, in the order they are readied.
QList<Operation> serviceInits()
{
    return {
        [] { return LocalProductService::instance().init(); },
        [] { return LocalCategoryService::instance().init(); },
        [] { return LocalCustomerService::instance().init(); },
        [] { return LocalSupplierService::instance().init(); },
        [] { return LocalEmployeeService::instance().init(); },
        [] { return LocalPurchaseService::instance().init(); },
        [] { return OrderService::instance().init(); },
        [] { return LocalShiftService::instance().init(); },
        [] { return LocalBarcodeService::instance().init(); },
        [] { return LocalCashTransactionService::instance().init(); },
        [] { return LocalDigitalBankingService::instance().init(); },
        [] { return LocalServiceModuleService::instance().init(); },
        [] { return LocalSettingsService::instance().init(); },
        [] { return LocalUserService::instance().init(); },
    };
}

} // namespace

SyncManager::SyncManager(QList<SyncStep> steps, QObject* parent)
    : QObject(parent), m_pendingDeletes(LocalPendingDeleteService::instance()), m_steps(std::move(steps))
{
    // Another owner took over and the tables were emptied: the count shown must follow.
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, [this] { refreshPendingCount(); });
}

void SyncManager::setSteps(QList<SyncStep> steps)
{
    m_steps = std::move(steps);
}

QCoro::Task<void> SyncManager::flush()
{
    if (m_isSyncing || m_passClaimed)
        co_return;
    // Set before the first wait, while m_isSyncing is still false, so a second flush that arrives
    // during the token check returns at once instead of starting another pass.
    m_passClaimed = true;
    const QPointer<SyncManager> self(this);

    std::optional<QString> token;
    try {
        auto gating = SyncGate::tokenIfOnline();
        token = co_await std::move(gating);
    } catch (...) {
        // Without this release the claim would stay set and later flushes would return at their
        // first check.
        if (self)
            m_passClaimed = false;
        throw;
    }
    if (!self)
        co_return;
    if (!token) {
        m_passClaimed = false;
        co_return;
    }

    m_isSyncing = true;
    Q_EMIT changed();

    // C++ allows no co_await inside a catch handler, so the exception is kept here until the flags
    // are reset and the count is refreshed, and is thrown again at the end. Failures logged by
    // safe do not get this far; a database that fails to open does.
    std::exception_ptr escaped;
    try {
        // The pass keeps its own copy of the steps: they live as long as it runs, whatever
        // setSteps does meanwhile.
        auto passing = runPass(m_steps, *token);
        co_await std::move(passing);
    } catch (...) {
        escaped = std::current_exception();
    }
    if (!self)
        co_return;
    // Both flags drop before the recount, so the changed() sent by refreshPendingCount already
    // shows an idle manager.
    m_isSyncing = false;
    m_passClaimed = false;
    auto counting = refreshPendingCount();
    co_await std::move(counting);
    if (!self)
        co_return;
    Q_EMIT changed();
    if (escaped)
        std::rethrow_exception(escaped);
}

QCoro::Task<void> SyncManager::runPass(QList<SyncStep> steps, QString token)
{
    const QPointer<SyncManager> self(this);
    auto readying = ensureServices();
    co_await std::move(readying);

    for (const SyncStep& step : steps) {
        if (!self)
            co_return;
        auto running = safe(step.run);
        co_await std::move(running);
    }
    if (!self)
        co_return;
    // The deletes go last and through safe like the other steps, with the token flush obtained;
    // the steps themselves are given none.
    auto draining = safe([this, token] { return drainPendingDeletes(token); });
    co_await std::move(draining);
}

QCoro::Task<void> SyncManager::ensureServices()
{
    // Opened outside safe: if this fails the pass ends here, whereas a service that fails to
    // initialise is logged and the others still follow.
    auto opening = DatabaseService::instance().database();
    co_await std::move(opening);
    const QList<Operation> inits = serviceInits();
    for (const Operation& init : inits) {
        auto readying = safe(init);
        co_await std::move(readying);
    }
}

// Takes the callable by value, so it and its captures live in this coroutine until the step has
// finished.
QCoro::Task<void> SyncManager::safe(std::function<QCoro::Task<void>()> step)
{
    try {
        auto running = step();
        co_await std::move(running);
    } catch (...) {
        qCWarning(lcSync).noquote() << QStringLiteral("⚠️ Sync step failed: ") +
                                           failureText(std::current_exception());
    }
}

QCoro::Task<void> SyncManager::drainPendingDeletes(QString token)
{
    // Taken before the first wait: the queue is shared and outlives this manager.
    LocalPendingDeleteService& queue = m_pendingDeletes;
    auto reading = queue.getAll();
    const QList<QVariantMap> rows = co_await std::move(reading);
    for (const QVariantMap& row : rows) {
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        const QString entity = row.value(QStringLiteral("entity")).toString();
        const qint64 serverId = row.value(QStringLiteral("serverId")).toLongLong();
        try {
            auto sending = QueuedDelete::send(entity, serverId, token);
            if (co_await std::move(sending)) {
                // Reached only after the send reported success. A false answer, an exception or a
                // failed removal keeps the row for a later pass, so the same delete can be sent
                // more than once.
                auto removing = queue.remove(id);
                co_await std::move(removing);
            }
        } catch (...) {
            qCWarning(lcSync).noquote() << QStringLiteral("⚠️ Pending delete (%1:%2) failed: %3")
                                               .arg(entity, QString::number(serverId),
                                                    failureText(std::current_exception()));
        }
    }
}

QCoro::Task<void> SyncManager::refreshPendingCount()
{
    const QPointer<SyncManager> self(this);
    // Stays 0 when the count fails, and is still stored and announced below.
    int count = 0;
    try {
        auto counting = DatabaseService::instance().pendingSyncCount();
        count = co_await std::move(counting);
    } catch (...) {
        qCWarning(lcSync).noquote() << QStringLiteral("⚠️ Counting the pending changes failed: ") +
                                           failureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_pendingCount = count;
    Q_EMIT changed();
}
