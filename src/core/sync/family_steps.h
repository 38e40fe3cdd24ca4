#pragma once

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/services/local_pending_delete_service.h"
#include "core/sync/push_guard.h"
#include "core/sync/push_step.h"
#include "core/sync/queued_delete.h"
#include "core/sync/sync_gate.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The parts of a family's synchronisation step that every family does the same way. The callables
// are functions, member pointers or lambdas that are not coroutines themselves (a coroutine lambda's
// captures would be gone after its first wait).
namespace familySteps {

// Answers the token with which a family may talk to the server, or none.
using Gate = QCoro::Task<std::optional<QString>> (*)();

// A family's push: nothing offline or without a token, nothing while the same family's push already
// runs (that push sends the rows); otherwise `send(token)`. With a `failure` text (holding "%1" for
// the error) a failure of `send` is logged with it and absorbed; without one it reaches the caller.
// `gate` gives the token (by default: online and a token stored).
template <typename Send>
QCoro::Task<void> guardedPush(QString family, Send send, std::optional<QString> failure = std::nullopt,
                              Gate gate = &SyncGate::tokenIfOnline)
{
    auto gating = gate();
    const std::optional<QString> token = co_await std::move(gating);
    if (!token)
        co_return;
    PushGuard guard(family);
    if (!guard.isClaimed())
        co_return;
    try {
        auto sending = std::invoke(send, *token);
        co_await std::move(sending);
    } catch (const std::exception& error) {
        if (!failure)
            throw;
        qCWarning(lcSync).noquote() << failure->arg(PushStep::reason(error));
    }
}

// Sends every row that `readUnsynced` (store member) lists, one after another, through
// `pushOne(row, token)`, which handles a row's failure itself.
template <typename Store, typename ReadUnsynced, typename PushOne>
QCoro::Task<void> sendEach(Store* store, ReadUnsynced readUnsynced, PushOne pushOne, QString token)
{
    auto opening = store->init();
    co_await std::move(opening);
    auto reading = std::invoke(readUnsynced, *store);
    const auto rows = co_await std::move(reading);
    for (const auto& row : rows) {
        auto sending = std::invoke(pushOne, row, token);
        co_await std::move(sending);
    }
}

// The push of a family whose rows go one by one: `guardedPush` around `sendEach`.
template <typename Store, typename ReadUnsynced, typename PushOne>
QCoro::Task<void> pushEach(QString family, Store& store, ReadUnsynced readUnsynced, PushOne pushOne)
{
    Store* const target = &store;
    return guardedPush(std::move(family), [target, readUnsynced, pushOne](QString token) {
        return sendEach(target, readUnsynced, pushOne, std::move(token));
    });
}

// Whether a delete of `entity` waits in the pending-delete queue.
inline QCoro::Task<bool> deletesQueued(QString entity)
{
    auto reading = LocalPendingDeleteService::instance().getAll();
    const QList<QVariantMap> queued = co_await std::move(reading);
    for (const QVariantMap& entry : queued) {
        if (entry.value(QStringLiteral("entity")).toString() == entity)
            co_return true;
    }
    co_return false;
}

// The entity under which a family queues its deletes; a family that queues none passes none.
struct QueuedAs
{
    std::optional<QString> entity;
};

// Fills the family's table from the server once, while it holds no row and the device can
// synchronise: `readAll` (store member) tells whether it is empty, `fetch(token)` brings the
// server's records and `insert` (store member) stores them. While a delete of `queued`'s entity waits
// in the queue nothing is fetched: the server still lists that row, and a fill would bring a row
// back that the user deleted. With a `fetchFailure` label a failed fetch or store is logged under it
// and absorbed; without one it reaches the caller. `gate` decides whether the device can synchronise.
template <typename Store, typename ReadAll, typename Fetch, typename Insert>
QCoro::Task<void> fillIfEmpty(QueuedAs queued, Store& store, ReadAll readAll, Fetch fetch, Insert insert,
                              std::optional<QString> fetchFailure = std::nullopt, Gate gate = &SyncGate::tokenIfOnline)
{
    auto opening = store.init();
    co_await std::move(opening);
    auto reading = std::invoke(readAll, store);
    const auto stored = co_await std::move(reading);
    if (!stored.isEmpty())
        co_return;
    auto gating = gate();
    const std::optional<QString> token = co_await std::move(gating);
    if (!token)
        co_return;
    if (queued.entity) {
        auto checking = deletesQueued(*queued.entity);
        if (co_await std::move(checking)) {
            qCInfo(lcSync).noquote()
                << QStringLiteral("⏭️ No fill of %1 while its deletes wait").arg(*queued.entity);
            co_return;
        }
    }
    try {
        auto fetching = std::invoke(fetch, *token);
        const auto fetched = co_await std::move(fetching);
        if (fetched.isEmpty())
            co_return;
        auto storing = std::invoke(insert, store, fetched);
        co_await std::move(storing);
    } catch (const std::exception& error) {
        if (!fetchFailure)
            throw;
        qCWarning(lcSync).noquote() << *fetchFailure + PushStep::reason(error);
    }
}

// The fill of a family that queues no deletes.
template <typename Store, typename ReadAll, typename Fetch, typename Insert>
QCoro::Task<void> fillIfEmpty(Store& store, ReadAll readAll, Fetch fetch, Insert insert,
                              std::optional<QString> fetchFailure = std::nullopt, Gate gate = &SyncGate::tokenIfOnline)
{
    return fillIfEmpty(QueuedAs{}, store, readAll, fetch, insert, std::move(fetchFailure), gate);
}

// Deletes the local row `localId` (`find` and `remove` are store members), then removes its record
// from the server or queues that for a later pass under `kind`. A row never sent tells nobody.
template <typename Store, typename Find, typename Remove>
QCoro::Task<void> deleteRecord(Store& store, Find find, Remove remove, QString kind, qint64 localId)
{
    auto opening = store.init();
    co_await std::move(opening);
    auto reading = std::invoke(find, store, localId);
    const auto found = co_await std::move(reading);
    const std::optional<qint64> serverId = found ? found->serverId : std::nullopt;
    auto deleting = std::invoke(remove, store, localId);
    co_await std::move(deleting);
    auto telling = QueuedDelete::deleteOrQueue(kind, serverId);
    co_await std::move(telling);
}

// Deletes a mobile-load record at once, with no queue: the local row `localId` (`find(localId)`
// gives it, or none, which fails with `notFound`; `remove(localId)` deletes it), then, when the
// record ever reached the server and a token is stored, the server's record through
// `removeRemote(serverId, token)`.
template <typename Find, typename Remove, typename RemoveRemote>
QCoro::Task<void> deleteNow(qint64 localId, Find find, Remove remove, RemoveRemote removeRemote, QString notFound)
{
    auto reading = std::invoke(find, localId);
    const auto found = co_await std::move(reading);
    if (!found)
        throw PosError(notFound);
    auto deleting = std::invoke(remove, localId);
    co_await std::move(deleting);
    if (!found->serverId)
        co_return;
    auto gating = SyncGate::tokenOnly();
    const std::optional<QString> token = co_await std::move(gating);
    if (!token)
        co_return;
    auto telling = std::invoke(removeRemote, *found->serverId, *token);
    co_await std::move(telling);
}

} // namespace familySteps
