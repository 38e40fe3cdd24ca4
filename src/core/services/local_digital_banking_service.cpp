/*
 * Keeps digital accounts and their transfers in two tables, and moves an account's balance in the
 * same database transaction that records the transfer. Account operations build a row or a
 * statement and pass it to the inherited helpers. The rule for a transfer's effect on the balance
 * lives in one function, and the recording step feeds its result to SQLite as a difference to add.
 * The static variants take an open connection, so a larger job can run the same steps inside its
 * own transaction.
 */
#include "core/services/local_digital_banking_service.h"

#include <stdexcept>

namespace {

const QString kAccounts = QStringLiteral("digital_accounts");
const QString kTransfers = QStringLiteral("digital_transactions");
// Shared by the awaited lookup and the one on an open connection, so both read an account in the
// same way.
const QString kAccountById = QStringLiteral("SELECT * FROM digital_accounts WHERE id = ?");

} // namespace

// Types and fee methods compare exactly.
double LocalDigitalBankingService::balanceChange(const DigitalTransaction& transfer)
{
    // The type alone decides the sign of the amount: an amount of 100 gives +100 for cash in and
    // −100 for every other type.
    const double amountChange = transfer.type == DigitalTransaction::cashIn() ? transfer.amount : -transfer.amount;
    double feeChange = 0;
    // A fee paid in another way, or one of 0 or less, leaves the balance to the amount alone. With
    // amount 100 and fee 5 paid from the account, cash in gives 100 − 5 = 95, cash out −100 + 5 =
    // −95, and any other type −100 − 5 = −105.
    if (transfer.feePaymentMethod == QStringLiteral("Account") && transfer.fee > 0)
        feeChange = transfer.type == DigitalTransaction::cashOut() ? transfer.fee : -transfer.fee;
    return amountChange + feeChange;
}

LocalDigitalBankingService& LocalDigitalBankingService::instance()
{
    static LocalDigitalBankingService service;
    return service;
}

QCoro::Task<qint64> LocalDigitalBankingService::addAccount(DigitalAccount account)
{
    return insertRow(kAccounts, sql::withoutId(account.toMap(), 0));
}

QCoro::Task<QList<DigitalAccount>> LocalDigitalBankingService::getAllAccounts()
{
    return selectRecords<DigitalAccount>(QStringLiteral("SELECT * FROM digital_accounts ORDER BY id DESC"));
}

QCoro::Task<std::optional<DigitalAccount>> LocalDigitalBankingService::getAccountById(qint64 id)
{
    return selectFirst<DigitalAccount>(kAccountById, {id});
}

// Runs at once on the caller's connection, so inside a transaction it also sees balances that the
// transaction has changed but not yet committed.
std::optional<DigitalAccount> LocalDigitalBankingService::accountByIdIn(QSqlDatabase& db, qint64 id)
{
    return firstRecord<DigitalAccount>(db, kAccountById, {id});
}

QCoro::Task<int> LocalDigitalBankingService::updateAccount(DigitalAccount account)
{
    // The body is a coroutine, so this exception is kept in the task and thrown where the caller
    // awaits it. The check must come before the id is dereferenced below.
    if (!account.id)
        throw std::invalid_argument("An account without a local id cannot be updated");
    auto updating = updateKeepingServerId(kAccounts, *account.id, account.toMap());
    co_return co_await std::move(updating);
}

QCoro::Task<int> LocalDigitalBankingService::deleteAccount(qint64 id)
{
    return execute(QStringLiteral("DELETE FROM digital_accounts WHERE id = ?"), {id});
}

QCoro::Task<QList<DigitalAccount>> LocalDigitalBankingService::getUnsyncedAccounts()
{
    return selectRecords<DigitalAccount>(QStringLiteral("SELECT * FROM digital_accounts WHERE isSynced = 0"));
}

QCoro::Task<void> LocalDigitalBankingService::updateAccountSyncStatus(qint64 id)
{
    auto updating = execute(QStringLiteral("UPDATE digital_accounts SET isSynced = 1 WHERE id = ?"), {id});
    co_await std::move(updating);
}

// Writes the server's id alone; isSynced keeps its value until updateAccountSyncStatus is called
// for the same row.
QCoro::Task<void> LocalDigitalBankingService::updateAccountServerId(qint64 id, qint64 serverId)
{
    auto updating = execute(QStringLiteral("UPDATE digital_accounts SET serverId = ? WHERE id = ?"), {serverId, id});
    co_await std::move(updating);
}

QCoro::Task<void> LocalDigitalBankingService::insertFullAccounts(QList<DigitalAccount> accounts)
{
    QList<QVariantMap> rows;
    rows.reserve(accounts.size());
    for (const DigitalAccount& account : accounts)
        rows.append(sql::withoutId(account.toMap(), 1));
    return insertBatch(kAccounts, rows, sql::Conflict::Replace);
}

QCoro::Task<bool> LocalDigitalBankingService::processTransaction(DigitalTransaction transaction)
{
    auto opening = connection();
    const DbHandle db = co_await std::move(opening);
    // The job holds its own copy of the transfer. An exception from either statement leaves the
    // lambda before it returns true, so the caller gets the error and not a false result.
    auto recording = db->transaction([transaction](QSqlDatabase& handle) {
        processTransactionIn(handle, transaction);
        return true;
    });
    co_return co_await std::move(recording);
}

// Opens no transaction itself: the caller must already be in one, or a failing UPDATE would leave
// a stored transfer whose amount never reached the balance.
void LocalDigitalBankingService::processTransactionIn(QSqlDatabase& db, const DigitalTransaction& transaction)
{
    sql::insert(db, kTransfers, transaction.toMap());
    // The balance moves inside SQLite, never from a value read earlier, so transfers recorded one
    // after another on one account all count.
    sql::exec(db, QStringLiteral("UPDATE digital_accounts SET balance = balance + ? WHERE id = ?"),
              {balanceChange(transaction), transaction.accountId});
}

QCoro::Task<QList<DigitalTransaction>> LocalDigitalBankingService::getUnsyncedTransactions()
{
    return selectRecords<DigitalTransaction>(QStringLiteral("SELECT * FROM digital_transactions WHERE isSynced = 0"));
}

QCoro::Task<void> LocalDigitalBankingService::updateTransactionSyncStatus(qint64 id)
{
    auto updating = execute(QStringLiteral("UPDATE digital_transactions SET isSynced = 1 WHERE id = ?"), {id});
    co_await std::move(updating);
}
