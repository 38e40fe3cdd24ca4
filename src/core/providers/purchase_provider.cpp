/*
 * Turns what the purchase store and the sync code answer into the state a screen reads. The free
 * coroutines in the unnamed namespace do the database and server work and hand failures back as
 * text, without touching the holder. The methods take a guard ticket before they wait and check it
 * before they write a member. Loaded rows go through setPurchases, then applyFilters derives the
 * filtered list from them.
 */
#include "core/providers/purchase_provider.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/providers/holder_steps.h"
#include "core/providers/sync_run.h"
#include "core/services/local_purchase_service.h"
#include "core/session_events.h"
#include "core/sync/purchase_sync.h"

namespace {

// One of the two is set: `purchases` on success, where an empty list still counts as success, or
// `error` on failure.
struct LoadOutcome
{
    std::optional<QList<Purchase>> purchases;
    std::optional<QString> error;
};

// Reads the stored purchases, filling an empty table first; touches no holder.
QCoro::Task<QList<Purchase>> readPurchases()
{
    LocalPurchaseService& store = LocalPurchaseService::instance();
    auto reading = store.getAllPurchases();
    QList<Purchase> stored = co_await std::move(reading);
    if (!stored.isEmpty())
        co_return stored;
    // The fill hands back no rows here, so the table is read a second time; if it is still empty,
    // the empty list is the answer.
    auto filling = PurchaseSync::fillIfEmpty();
    co_await std::move(filling);
    auto rereading = store.getAllPurchases();
    QList<Purchase> filled = co_await std::move(rereading);
    co_return filled;
}

// Turns a throw from the read or the fill into text, so loadPurchases resumes normally and can
// check its ticket first.
QCoro::Task<LoadOutcome> readAndFill()
{
    try {
        auto reading = readPurchases();
        QList<Purchase> purchases = co_await std::move(reading);
        co_return LoadOutcome{std::move(purchases), std::nullopt};
    } catch (const std::exception& error) {
        co_return LoadOutcome{std::nullopt, PosError::textOf(error)};
    }
}

// Nothing on success, otherwise the failure's text.
QCoro::Task<std::optional<QString>> pushPurchases()
{
    try {
        auto pushing = PurchaseSync::push();
        co_await std::move(pushing);
    } catch (const std::exception& error) {
        co_return PosError::textOf(error);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> deleteOne(qint64 id)
{
    try {
        auto deleting = PurchaseSync::deleteRecord(id);
        co_await std::move(deleting);
    } catch (const std::exception& error) {
        co_return PosError::textOf(error);
    }
    co_return std::nullopt;
}

QCoro::Task<qint64> unsyncedCount()
{
    auto reading = LocalPurchaseService::instance().getUnsyncedPurchases();
    const QList<Purchase> unsynced = co_await std::move(reading);
    co_return unsynced.size();
}

void logLoadFailure(const QString& reason)
{
    qCWarning(lcStore).noquote() << QStringLiteral("❌ LOAD PURCHASE ERROR: ") + reason;
}

} // namespace

PurchaseProvider::PurchaseProvider(UserProvider& users, QObject* parent) : QObject(parent), m_users(users)
{
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &PurchaseProvider::resetData);
}

QCoro::Task<void> PurchaseProvider::init()
{
    return LocalPurchaseService::instance().init();
}

QCoro::Task<void> PurchaseProvider::loadPurchases()
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    m_isLoading = true;
    m_error.reset();
    Q_EMIT changed();
    auto reading = readAndFill();
    const LoadOutcome outcome = co_await std::move(reading);
    // resetData invalidates tickets and clears the busy flag itself, so a load it overtakes leaves
    // without writing anything.
    if (!ticket.isCurrent())
        co_return;
    std::optional<QString> failure = outcome.error;
    if (outcome.purchases) {
        // setPurchases must come first: applyFilters reads the keys by purchase index. Its
        // `changed()` shows the new list while the busy flag is still set.
        setPurchases(*outcome.purchases);
        applyFilters();
        // The list shows while the push runs; the push is part of the load.
        auto pushing = pushPurchases();
        failure = co_await std::move(pushing);
        if (!ticket.isCurrent())
            co_return;
    }
    // The text comes from the read or from the push; after a failed push the newly loaded list
    // stays in place beside the error.
    if (failure) {
        m_error = QStringLiteral("Failed to load purchases: ") + *failure;
        logLoadFailure(*failure);
    }
    m_isLoading = false;
    Q_EMIT changed();
}

void PurchaseProvider::setSearchQuery(const QString& text)
{
    m_searchQuery = text;
    applyFilters();
}

void PurchaseProvider::setPaymentStatusFilter(const QString& status)
{
    m_paymentStatusFilter = status;
    applyFilters();
}

QCoro::Task<bool> PurchaseProvider::deletePurchase(qint64 id)
{
    if (!holderSteps::begin(*this, m_error, m_users, QStringLiteral("purchases"), QStringLiteral("delete"),
                            QStringLiteral("You don't have permission to delete purchases.")))
        co_return false;
    const ResultGuard::Ticket ticket = m_guard.ticket();
    auto deleting = deleteOne(id);
    const std::optional<QString> failure = co_await std::move(deleting);
    // The delete has run whatever became of the ticket, so its true result is still answered, but
    // neither the error nor a reload is applied.
    if (!ticket.isCurrent())
        co_return !failure;
    if (failure) {
        m_error = QStringLiteral("Failed to delete purchase: ") + *failure;
        Q_EMIT changed();
        co_return false;
    }
    // A failure of this reload shows in m_error only; the delete itself succeeded, so the answer
    // stays true.
    auto reloading = loadPurchases();
    co_await std::move(reloading);
    co_return true;
}

QCoro::Task<SyncOutcome> PurchaseProvider::syncUnsyncedPurchases()
{
    return syncRun::run(QStringLiteral("purchases"), &PurchaseSync::push, &unsyncedCount);
}

// Rebuilds m_keys with one entry per purchase in the same order; replacing m_purchases elsewhere
// without this would break the shared index.
void PurchaseProvider::setPurchases(QList<Purchase> purchases)
{
    m_purchases = std::move(purchases);
    m_keys.clear();
    m_keys.reserve(m_purchases.size());
    for (const Purchase& purchase : std::as_const(m_purchases))
        m_keys.append({purchase.supplierName.toLower(), purchase.reference.toLower(), purchase.status.toLower()});
}

// Both filters must pass. With the status "Paid" and the text "ACM", the query becomes "acm" and
// keeps a purchase whose paymentStatus is exactly "Paid" and whose supplier "Acme" has the key
// "acme".
void PurchaseProvider::applyFilters()
{
    const QString query = m_searchQuery.toLower();
    const bool anyPayment = m_paymentStatusFilter == allStatuses();
    QList<Purchase> filtered;
    for (qsizetype i = 0; i < m_purchases.size(); ++i) {
        const Purchase& purchase = m_purchases.at(i);
        if (!anyPayment && purchase.paymentStatus != m_paymentStatusFilter)
            continue;
        const SearchKeys& keys = m_keys.at(i);
        // The status searched here is the purchase's own, not the payment status compared above.
        // An empty query lets every row through.
        if (!query.isEmpty() && !keys.supplierName.contains(query) && !keys.reference.contains(query) &&
            !keys.status.contains(query))
            continue;
        filtered.append(purchase);
    }
    m_filtered = std::move(filtered);
    Q_EMIT changed();
}

void PurchaseProvider::resetData()
{
    // Comes first so that a load still waiting cannot write the earlier owner's purchases back
    // into the cleared lists.
    m_guard.invalidate();
    m_isLoading = false;
    m_error.reset();
    m_purchases.clear();
    m_keys.clear();
    m_filtered.clear();
    m_searchQuery.clear();
    m_paymentStatusFilter = allStatuses();
    Q_EMIT changed();
}
