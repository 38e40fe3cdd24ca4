#include "core/sync/cash_transaction_sync.h"

#include "core/models/cash_transaction.h"
#include "core/pos_error.h"
#include "core/services/local_cash_transaction_service.h"
#include "core/services/server_side_services/remote_cash_transcation_service.h"
#include "core/sync/family_steps.h"
#include "core/sync/in_flight_claim.h"
#include "core/sync/reply_id.h"

#include <QJsonArray>

#include <exception>

namespace {

QCoro::Task<void> sendTransaction(CashTransaction transaction, QString token)
{
    const qint64 id = *transaction.id;
    auto creating = RemoteCashTransactionService::createCashTransaction(transaction.type, transaction.amount,
                                                                        transaction.note, token);
    const QJsonObject reply = co_await std::move(creating);
    const std::optional<qint64> serverId = ReplyId::of(reply);
    if (!serverId)
        co_return;
    LocalCashTransactionService& store = LocalCashTransactionService::instance();
    auto storing = store.updateServerId(id, *serverId);
    co_await std::move(storing);
    auto marking = store.updateSync(id);
    co_await std::move(marking);
}

QCoro::Task<void> pushRows(QString token)
{
    auto reading = LocalCashTransactionService::instance().getUnsynced();
    const QList<CashTransaction> unsynced = co_await std::move(reading);
    for (const CashTransaction& transaction : unsynced) {
        if (!transaction.id)
            continue;
        // A movement posted at once while the pass runs is left to that post.
        auto claiming = InFlightClaim::claimUnsynced(QStringLiteral("cash_transactions"), *transaction.id);
        const std::unique_ptr<InFlightClaim> claim = co_await std::move(claiming);
        if (!claim)
            continue;
        // Cash movements log nothing: a failing one simply waits for the next push.
        try {
            auto sending = sendTransaction(transaction, token);
            co_await std::move(sending);
        } catch (const std::exception&) {
        }
    }
}

// The server's movements, each read like a local row (an element without "isSynced" counts as
// synchronised). An element that is no object fails the whole list.
QCoro::Task<QList<CashTransaction>> fetchMovements(QString token)
{
    auto fetching = RemoteCashTransactionService::getCashTransactions(token);
    const QJsonArray list = co_await std::move(fetching);
    QList<CashTransaction> movements;
    movements.reserve(list.size());
    for (const QJsonValue& element : list) {
        if (!element.isObject())
            throw PosError(QStringLiteral("A cash transaction of the server's list is not a JSON object"));
        movements.append(CashTransaction::fromMap(element.toObject().toVariantMap()));
    }
    co_return movements;
}

// A failed read ends this push without a word; the next pass tries again.
QCoro::Task<void> pushRowsQuietly(QString token)
{
    try {
        auto pushing = pushRows(token);
        co_await std::move(pushing);
    } catch (const std::exception&) {
    }
}

} // namespace

QCoro::Task<void> CashTransactionSync::push()
{
    return familySteps::guardedPush(QStringLiteral("cash_transactions"), &pushRowsQuietly);
}

QCoro::Task<void> CashTransactionSync::fillIfEmpty()
{
    return familySteps::fillIfEmpty(LocalCashTransactionService::instance(), &LocalCashTransactionService::getAll,
                                    &fetchMovements, &LocalCashTransactionService::insertFull);
}
