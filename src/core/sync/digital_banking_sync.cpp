/*
 * Pushes digital accounts and their transactions, fills an empty account table and deletes
 * accounts directly, without a queue. A transaction can go only once its account has a server id,
 * so a new account must be pushed before its transactions. Unlike a push that catches failures row
 * by row, an exception here leaves the loop and is logged once by the guarded push; rows already
 * marked stay marked. The two value builders turn local records into the texts the requests carry.
 */
#include "core/sync/digital_banking_sync.h"

#include "core/logging.h"
#include "core/models/number_text.h"
#include "core/pos_error.h"
#include "core/services/local_digital_banking_service.h"
#include "core/services/server_side_services/server_list.h"
#include "core/sync/family_steps.h"
#include "core/sync/push_step.h"
#include "core/sync/sync_gate.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Used for each element of the server's list; the row is prepared as a synchronised one before the
// model reads it.
DigitalAccount accountFromServer(const QJsonValue& element)
{
    return DigitalAccount::fromMap(serverList::syncedRow(element, "account"));
}

QCoro::Task<void> sendAccounts(QString token)
{
    LocalDigitalBankingService& store = LocalDigitalBankingService::instance();
    auto reading = store.getUnsyncedAccounts();
    const QList<DigitalAccount> accounts = co_await std::move(reading);
    // There is no catch around a whole row: with accounts A, B and C, a failed request for B
    // leaves A marked and both B and C for the next push.
    for (const DigitalAccount& account : accounts) {
        const RemoteDigitalBankingService::AccountValues values = DigitalBankingSync::accountValues(account);
        if (!account.serverId) {
            QJsonObject reply;
            // The message is held until after the catch so that the number can be masked before
            // the error travels on to the log. Masking is skipped for an empty account number,
            // because replacing an empty text in a QString would insert the mask around every
            // character.
            std::optional<QString> refusal;
            try {
                auto creating = RemoteDigitalBankingService::createAccount(values, token);
                reply = co_await std::move(creating);
            } catch (const std::exception& error) {
                refusal = errorMessage(error);
            }
            // A refusal may quote the request back; the account number never reaches a log whole.
            if (refusal && !account.accountNumber.isEmpty())
                throw PosError(
                    refusal->replace(account.accountNumber, DigitalAccount::maskedNumber(account.accountNumber)));
            // Reached with a refusal only when the account has no number to mask.
            if (refusal)
                throw PosError(*refusal);
            const std::optional<qint64> serverId = PushStep::createdId(reply);
            if (!serverId)
                throw PosError(QStringLiteral("the server answered no id"));
            // Storing the id first means that a failure to mark the row leads to an update on the
            // next push, not to a second account.
            auto storing = store.updateAccountServerId(*account.id, *serverId);
            co_await std::move(storing);
        } else {
            // The status goes as a separate decimal text, since the account values shared with the
            // create request do not hold it.
            auto updating = RemoteDigitalBankingService::updateAccount(*account.serverId, values,
                                                                       QString::number(account.status), token);
            // A false answer skips only this row and its marking, while an exception ends the
            // whole step.
            if (!co_await std::move(updating)) {
                qCWarning(lcSync).noquote()
                    << QStringLiteral("⚠️ Account %1 not updated on the server").arg(account.accountTitle);
                continue;
            }
        }
        auto marking = store.updateAccountSyncStatus(*account.id);
        co_await std::move(marking);
    }
}

QCoro::Task<void> sendTransactions(QString token)
{
    LocalDigitalBankingService& store = LocalDigitalBankingService::instance();
    auto reading = store.getUnsyncedTransactions();
    const QList<DigitalTransaction> transactions = co_await std::move(reading);
    for (const DigitalTransaction& transaction : transactions) {
        // The account is looked up for each transaction, because the transaction holds only the
        // local account id and the request needs the server's.
        auto finding = store.getAccountById(transaction.accountId);
        const std::optional<DigitalAccount> account = co_await std::move(finding);
        if (!account) {
            // Its account was deleted here: it can never be sent, so it must not hold up the rest.
            qCWarning(lcSync).noquote() << QStringLiteral("❌ TX SYNC ERROR: Account not found");
            continue;
        }
        // The transaction stays unmarked, so a later push can send it once the account has its
        // server id.
        if (!account->serverId) {
            qCWarning(lcSync).noquote() << QStringLiteral("⚠️ SKIP TX → ACCOUNT NOT SYNCED");
            continue;
        }
        const RemoteDigitalBankingService::TransactionValues values =
            DigitalBankingSync::transactionValues(transaction, *account->serverId);
        auto creating = RemoteDigitalBankingService::createTransaction(values, token);
        co_await std::move(creating);
        // Marking comes last, so a request that throws leaves this transaction unsynchronised.
        auto marking = store.updateTransactionSyncStatus(*transaction.id);
        co_await std::move(marking);
    }
}

// The whole list is converted before the fill inserts anything, so an element that fails to
// convert stores no accounts at all.
QCoro::Task<QList<DigitalAccount>> fetchAccounts(QString token)
{
    auto fetching = RemoteDigitalBankingService::getAccounts(token);
    const QJsonArray list = co_await std::move(fetching);
    co_return serverList::read<DigitalAccount>(list, &accountFromServer);
}

} // namespace

QCoro::Task<void> DigitalBankingSync::pushAccounts()
{
    // Accounts and transactions claim separate family names, so a running push of one does not
    // block the other. The gate is given explicitly because the default also asks for a
    // connection.
    return familySteps::guardedPush(QStringLiteral("digital_accounts"), &sendAccounts,
                                    QStringLiteral("❌ ACCOUNT SYNC ERROR: %1"), &SyncGate::tokenOnly);
}

QCoro::Task<void> DigitalBankingSync::pushTransactions()
{
    return familySteps::guardedPush(QStringLiteral("digital_transactions"), &sendTransactions,
                                    QStringLiteral("❌ TX SYNC ERROR: %1"), &SyncGate::tokenOnly);
}

QCoro::Task<void> DigitalBankingSync::fillAccountsIfEmpty()
{
    // This overload takes no queue entity, as account deletes are never queued. The empty failure
    // label lets errors reach the caller and is spelled out only because the gate follows it.
    return familySteps::fillIfEmpty(LocalDigitalBankingService::instance(), &LocalDigitalBankingService::getAllAccounts,
                                    &fetchAccounts, &LocalDigitalBankingService::insertFullAccounts, std::nullopt,
                                    &SyncGate::tokenOnly);
}

QCoro::Task<void> DigitalBankingSync::deleteAccount(qint64 localId)
{
    // The lambdas only return the service's task and capture nothing, so no capture can be lost
    // while the delete waits.
    return familySteps::deleteNow(
        localId, [](qint64 id) { return LocalDigitalBankingService::instance().getAccountById(id); },
        [](qint64 id) { return LocalDigitalBankingService::instance().deleteAccount(id); },
        &RemoteDigitalBankingService::deleteAccount, QStringLiteral("Account not found"));
}

RemoteDigitalBankingService::AccountValues DigitalBankingSync::accountValues(const DigitalAccount& account)
{
    // The values are positional: their order must match the members of AccountValues, and swapped
    // texts would still compile.
    return {account.bankName, account.accountTitle, account.accountNumber, numbers::toText(account.balance)};
}

RemoteDigitalBankingService::TransactionValues
DigitalBankingSync::transactionValues(const DigitalTransaction& transaction, qint64 accountServerId)
{
    RemoteDigitalBankingService::TransactionValues values;
    // The server's account id replaces the local one: a transaction with local account 3, whose
    // server id is 57, is sent with "57".
    values.accountId = QString::number(accountServerId);
    values.type = transaction.type;
    values.amount = numbers::toText(transaction.amount);
    values.fee = numbers::toText(transaction.fee);
    values.totalAmount = numbers::toText(transaction.totalAmount);
    values.customerPhone = transaction.customerPhone;
    values.description = transaction.description;
    return values;
}
