#pragma once

#include "core/models/digital_account.h"
#include "core/models/digital_transaction.h"
#include "core/services/on_demand_store.h"

// The local store of the shop's digital accounts (`digital_accounts`) and the transfers made on
// them at checkout (`digital_transactions`). Transfers are only ever added, together with the
// balance change they cause, and marked once the server holds them. No failure is reworded:
// callers get the driver's or the reader's error.
class LocalDigitalBankingService : public OnDemandStore
{
public:
    static LocalDigitalBankingService& instance();

    // Plain INSERT with isSynced 0; the new local id.
    QCoro::Task<qint64> addAccount(DigitalAccount account);
    // Newest first (by local id).
    QCoro::Task<QList<DigitalAccount>> getAllAccounts();
    QCoro::Task<std::optional<DigitalAccount>> getAccountById(qint64 id);
    // Every column as the account holds it (the balance included), isSynced 0; an account without
    // serverId keeps the stored one. Fails before touching the database when the account has no
    // local id. Rows changed.
    QCoro::Task<int> updateAccount(DigitalAccount account);
    // Leaves the account's transfers in place. Rows deleted.
    QCoro::Task<int> deleteAccount(qint64 id);
    QCoro::Task<QList<DigitalAccount>> getUnsyncedAccounts();
    QCoro::Task<void> updateAccountSyncStatus(qint64 id);
    QCoro::Task<void> updateAccountServerId(qint64 id, qint64 serverId);
    // The server's accounts as new synchronised rows (the records' own serverId), all or none.
    QCoro::Task<void> insertFullAccounts(QList<DigitalAccount> accounts);

    // Stores the transfer as it is (its id and isSynced included) and moves its account's balance
    // in one database transaction: + amount for "Cash In", − amount for any other type; when the
    // fee is paid from the account and is above 0, a further + fee for "Cash Out", − fee
    // otherwise. The account's isSynced and serverId stay. A transfer on an account that has no
    // row is stored and moves nothing. True once committed.
    QCoro::Task<bool> processTransaction(DigitalTransaction transaction);
    QCoro::Task<QList<DigitalTransaction>> getUnsyncedTransactions();
    QCoro::Task<void> updateTransactionSyncStatus(qint64 id);

    // What a transfer does to its account's balance (processTransaction's rule above). Checkout
    // tests a cart against the balances with it, so what it refuses is exactly what would take an
    // account below zero.
    static double balanceChange(const DigitalTransaction& transfer);

    // The statements of getAccountById and processTransaction, for a job already running on the
    // database worker (checkout runs them inside its own transaction).
    static std::optional<DigitalAccount> accountByIdIn(QSqlDatabase& db, qint64 id);
    static void processTransactionIn(QSqlDatabase& db, const DigitalTransaction& transaction);

private:
    LocalDigitalBankingService() = default;
};
