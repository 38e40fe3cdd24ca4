/*
 * Answers whether a family may synchronise by handing back the stored token; tokenIfOnline tests
 * the connection first and does not read the token when offline.
 */
#include "core/sync/sync_gate.h"

#include "core/network_helper.h"
#include "core/token_store.h"

QCoro::Task<std::optional<QString>> SyncGate::tokenIfOnline()
{
    auto checking = NetworkHelper::isConnected();
    if (!co_await std::move(checking))
        co_return std::nullopt;
    auto reading = TokenStore::getToken();
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<QString>> SyncGate::tokenOnly()
{
    auto reading = TokenStore::getToken();
    co_return co_await std::move(reading);
}
