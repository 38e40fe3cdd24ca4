#pragma once

#include "core/models/digital_account.h"
#include "core/models/digital_transaction.h"
#include "core/services/server_side_services/remote_digital_banking_service.h"

#include <qcoro/qcorotask.h>

// The digital accounts' and their transfers' side of synchronisation: their pushes, the one-time
// fill of an empty account table, and an account delete that reaches the server only when it can
// at once (nothing is queued). These families need a stored token only, not a connection test.
// The pass and the digital account state holder call these same operations.
class DigitalBankingSync
{
public:
    // Sends every unsynchronised account when a token is stored: a new one is created (the server
    // must confirm with "success" true and an integer "id", which is stored), a known one is
    // updated with its status. A row is marked only when the server accepted it. The first failure
    // ends the step with "❌ ACCOUNT SYNC ERROR: "; the rows after it wait for the next push. An
    // update the server does not accept leaves that row unsynchronised and the step goes on.
    // Never fails.
    static QCoro::Task<void> pushAccounts();

    // Sends every unsynchronised transfer when a token is stored, with its account's server id as
    // "accountId", and marks it once the server confirmed it. A transfer whose account the server
    // does not know yet is passed over ("⚠️ SKIP TX → ACCOUNT NOT SYNCED"), and so is one whose
    // account is no longer stored, which could never be sent. The first failure of a request ends
    // the step with "❌ TX SYNC ERROR: ". Never fails.
    static QCoro::Task<void> pushTransactions();

    // When the account table is empty and a token is stored, stores the server's accounts as
    // synchronised rows with new local ids, each keeping the server's "id" as its server id. A
    // failed fetch, or an item that cannot be read, reaches the caller and stores nothing.
    static QCoro::Task<void> fillAccountsIfEmpty();

    // Deletes the local account (its transfers stay), then, when a token is stored and it had a
    // server id, the server's copy; the answer is not examined and nothing is queued. An account
    // that is not stored fails with "Account not found"; a failed request reaches the caller after
    // the local deletion.
    static QCoro::Task<void> deleteAccount(qint64 localId);

    // The bodies: amounts as number text ("500.0"), ids in decimal.
    static RemoteDigitalBankingService::AccountValues accountValues(const DigitalAccount& account);
    static RemoteDigitalBankingService::TransactionValues transactionValues(const DigitalTransaction& transaction,
                                                                            qint64 accountServerId);
};
