/*
 * Records drawer movements locally, pushes them to the server and keeps the list for display. Both
 * add and load go through reload, which alone fills the list from the store and uses a ticket to
 * discard results overtaken by a newer read or a reset. An added movement is stored before it is
 * pushed, so its result depends on the local store alone.
 */
#include "core/providers/cash_transaction_provider.h"

#include "core/pos_error.h"
#include "core/providers/holder_steps.h"
#include "core/providers/sync_run.h"
#include "core/services/local_cash_transaction_service.h"
#include "core/session_events.h"
#include "core/sync/cash_transaction_sync.h"

#include <QPointer>

namespace {

QCoro::Task<QList<CashTransaction>> readMovements()
{
    return holderSteps::readOrFill([] { return LocalCashTransactionService::instance().getAll(); },
                                   &CashTransactionSync::fillIfEmpty);
}

} // namespace

CashTransactionProvider::CashTransactionProvider(QObject* parent) : QObject(parent)
{
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &CashTransactionProvider::resetData);
}

QCoro::Task<void> CashTransactionProvider::init()
{
    auto opening = LocalCashTransactionService::instance().init();
    co_await std::move(opening);
}

QCoro::Task<bool> CashTransactionProvider::add(CashTransaction transaction)
{
    QPointer<CashTransactionProvider> self(this);
    m_error.reset();
    Q_EMIT changed();
    // The caller's ids are dropped so that the movement goes in as a new, unsent row, even if it
    // was copied from an existing one.
    transaction.id.reset();
    transaction.serverId.reset();
    transaction.isSynced = 0;
    try {
        auto adding = LocalCashTransactionService::instance().addTransaction(transaction);
        co_await std::move(adding);
    } catch (const std::exception& error) {
        if (self) {
            m_error = PosError::textOf(error);
            Q_EMIT changed();
        }
        co_return false;
    }
    auto pushing = CashTransactionSync::push();
    co_await std::move(pushing);
    // The movement is stored by now, so the result is true even if the holder has gone.
    if (!self)
        co_return true;
    auto reloading = reload();
    co_await std::move(reloading);
    co_return true;
}

QCoro::Task<void> CashTransactionProvider::load()
{
    QPointer<CashTransactionProvider> self(this);
    m_error.reset();
    Q_EMIT changed();
    auto reloading = reload();
    const bool read = co_await std::move(reloading);
    // A false result covers both a failed read and one overtaken by a newer read; either way this
    // call does not push.
    if (!self || !read)
        co_return;
    auto pushing = CashTransactionSync::push();
    co_await std::move(pushing);
}

QCoro::Task<bool> CashTransactionProvider::reload()
{
    m_loads.invalidate();
    const ResultGuard::Ticket ticket = m_loads.ticket();
    std::optional<QList<CashTransaction>> loaded;
    std::optional<QString> failure;
    try {
        auto reading = readMovements();
        loaded = co_await std::move(reading);
    } catch (const std::exception& error) {
        failure = PosError::textOf(error);
    }
    // Returns false without setting an error, because the newer read or reset now owns the state.
    if (!ticket.isCurrent())
        co_return false;
    if (loaded)
        m_transactions = std::move(*loaded);
    // Assigned unconditionally: a successful read clears the old error, while a failed one keeps
    // the previous list beside the new error.
    m_error = failure;
    Q_EMIT changed();
    co_return !failure;
}

QCoro::Task<SyncOutcome> CashTransactionProvider::syncUnsynced()
{
    return syncRun::runListing(QStringLiteral("cash_transactions"), &CashTransactionSync::push,
                               [] { return LocalCashTransactionService::instance().getUnsynced(); });
}

void CashTransactionProvider::resetData()
{
    // Keeps a read in flight from restoring the rows cleared below.
    m_loads.invalidate();
    m_transactions.clear();
    m_error.reset();
    Q_EMIT changed();
}
