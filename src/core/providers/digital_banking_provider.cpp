/*
 * Keeps the list of bank accounts for the screens and runs their adding, editing and deleting,
 * local store first. An operation passes the rights check, writes to the store and then ends in a
 * load, which reads the list, pushes unsent accounts and only then reports its error and leaves
 * the loading state. Load tickets keep an overtaken load from writing. The operations are
 * coroutines that may outlive the holder, so they look at a weak pointer after a wait before
 * touching members again.
 */
#include "core/providers/digital_banking_provider.h"

#include "core/logging.h"
#include "core/models/number_text.h"
#include "core/models/permission_modules.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/providers/holder_steps.h"
#include "core/providers/user_provider.h"
#include "core/services/local_digital_banking_service.h"
#include "core/session_events.h"
#include "core/sync/digital_banking_sync.h"

#include <QPointer>

namespace {

// The read is handed over as a callable rather than a started task, so the helper can begin it
// when it needs to, next to the step that fills the accounts from the server.
QCoro::Task<QList<DigitalAccount>> readAccounts()
{
    return holderSteps::readOrFill([] { return LocalDigitalBankingService::instance().getAllAccounts(); },
                                   &DigitalBankingSync::fillAccountsIfEmpty);
}

// True when the store has no row with this id; deleteAccount() hands it over as the check on
// whether the account is gone.
QCoro::Task<bool> accountGone(qint64 id)
{
    auto reading = LocalDigitalBankingService::instance().getAccountById(id);
    const std::optional<DigitalAccount> row = co_await std::move(reading);
    co_return !row.has_value();
}

} // namespace

DigitalBankingProvider::DigitalBankingProvider(UserProvider& users, QObject* parent)
    : QObject(parent), m_users(users), m_store(LocalDigitalBankingService::instance())
{
    // Passing `this` as the receiver ends the connection together with the holder.
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &DigitalBankingProvider::resetData);
}

QCoro::Task<void> DigitalBankingProvider::init()
{
    auto opening = m_store.init();
    co_await std::move(opening);
}

QCoro::Task<void> DigitalBankingProvider::loadAccounts()
{
    // Invalidate first, then take the ticket: earlier loads lose their claim and this one holds
    // the current one. In the other order the load would cancel itself.
    m_loads.invalidate();
    const ResultGuard::Ticket ticket = m_loads.ticket();
    m_isLoading = true;
    m_error.reset();
    Q_EMIT changed();
    std::optional<QList<DigitalAccount>> loaded;
    // Kept aside until the push is over, so error() stays empty while isLoading() is true and both
    // change under one signal at the end.
    std::optional<QString> failure;
    try {
        auto reading = readAccounts();
        loaded = co_await std::move(reading);
    } catch (const std::exception& error) {
        failure = QStringLiteral("Failed to load accounts: ") + PosError::textOf(error);
    }
    // The ticket is a local, so it can be asked before any member is touched. An overtaken load
    // leaves m_isLoading alone, because the newer load or resetData() settles it.
    if (!ticket.isCurrent())
        co_return;
    if (loaded) {
        m_accounts = std::move(*loaded);
        Q_EMIT changed();
    }
    // The list is not read again after the push: what it marks shows at the next load.
    auto pushing = syncAccounts();
    co_await std::move(pushing);
    if (!ticket.isCurrent())
        co_return;
    m_error = failure;
    m_isLoading = false;
    Q_EMIT changed();
}

// The gate of the three account operations, asked under the cash register module's rights. On
// false the caller returns before it has read or written anything.
bool DigitalBankingProvider::begin(const QString& action, const QString& refusal)
{
    return holderSteps::begin(*this, m_error, m_users, permissionModules::cashRegister, action, refusal);
}

void DigitalBankingProvider::fail(const QString& text)
{
    m_error = text;
    Q_EMIT changed();
}

QCoro::Task<bool> DigitalBankingProvider::addAccount(QString bankName, QString accountTitle, QString accountNumber,
                                                     double balance)
{
    if (!begin(QStringLiteral("add"), QStringLiteral("You don't have permission to add accounts.")))
        co_return false;
    // Turns null if the holder is destroyed during a wait. The result is still returned then, but
    // no member is used.
    QPointer<DigitalBankingProvider> self(this);
    DigitalAccount account;
    account.bankName = std::move(bankName);
    account.accountTitle = std::move(accountTitle);
    account.accountNumber = std::move(accountNumber);
    account.balance = balance;
    account.status = 1;
    account.createdOn = Clock::current().now().toLocalTime();
    try {
        auto adding = LocalDigitalBankingService::instance().addAccount(account);
        const qint64 id = co_await std::move(adding);
        // The account number goes into the log in its masked form only.
        qCInfo(lcSync).noquote() << QStringLiteral("🏦 Account %1 stored (%2, %3), balance %4")
                                        .arg(id)
                                        .arg(account.bankName, DigitalAccount::maskedNumber(account.accountNumber),
                                             numbers::toText(account.balance));
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("Failed to add account: ") + PosError::textOf(error));
        co_return false;
    }
    // The account is already stored, so the answer is true even though nobody is left to reload.
    if (!self)
        co_return true;
    // Pushed before the list is read, so the list shows whether the server took it.
    auto pushing = syncAccounts();
    co_await std::move(pushing);
    if (!self)
        co_return true;
    auto reloading = loadAccounts();
    co_await std::move(reloading);
    co_return true;
}

QCoro::Task<bool> DigitalBankingProvider::updateAccount(DigitalAccount account)
{
    if (!begin(QStringLiteral("edit"), QStringLiteral("You don't have permission to edit accounts.")))
        co_return false;
    QPointer<DigitalBankingProvider> self(this);
    // Taken before the first wait, since m_users is reached through the holder, which may be gone
    // by the time the log line is written.
    const std::optional<User> user = m_users.currentUser();
    const QString userId = user && user->id ? QString::number(*user->id) : QStringLiteral("none");
    try {
        if (!account.id)
            throw PosError(QStringLiteral("The account has no id"));
        // The stored row serves twice: it proves that the account exists, and it gives the old
        // balance for the comparison after the save.
        auto reading = LocalDigitalBankingService::instance().getAccountById(*account.id);
        const std::optional<DigitalAccount> stored = co_await std::move(reading);
        if (!stored)
            throw PosError(QStringLiteral("Account not found"));
        // Set whatever the caller's copy says, so an edited account is stored as not yet
        // synchronised.
        account.isSynced = 0;
        // Reached through instance() and not m_store: the holder may have gone during the read,
        // and the save still runs without it.
        auto saving = LocalDigitalBankingService::instance().updateAccount(account);
        co_await std::move(saving);
        // A manual adjustment leaves no transfer behind, so the log is its only trace.
        if (stored->balance != account.balance) {
            qCInfo(lcSync).noquote() << QStringLiteral("🏦 Balance of account %1 set by hand from %2 to %3 by user %4")
                                            .arg(*account.id)
                                            .arg(numbers::toText(stored->balance), numbers::toText(account.balance),
                                                 userId);
        }
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("Failed to update account: ") + PosError::textOf(error));
        co_return false;
    }
    if (!self)
        co_return true;
    // No push of its own is needed, as the load pushes. That push follows the read, so the list
    // just read can still show the edit as unsynchronised, unlike after addAccount().
    auto reloading = loadAccounts();
    co_await std::move(reloading);
    co_return true;
}

QCoro::Task<bool> DigitalBankingProvider::deleteAccount(qint64 id)
{
    if (!begin(QStringLiteral("delete"), QStringLiteral("You don't have permission to delete accounts.")))
        co_return false;
    QPointer<DigitalBankingProvider> self(this);
    // Looks in the list in memory, not in the table, so an id is refused before the first load or
    // after resetData(). A row without an id matches nothing.
    const bool listed = std::any_of(m_accounts.cbegin(), m_accounts.cend(),
                                    [id](const DigitalAccount& account) { return account.id == id; });
    if (!listed) {
        fail(QStringLiteral("Failed to delete account: Account not found"));
        co_return false;
    }
    auto deleting =
        holderSteps::removeLocalFirst(id, &DigitalBankingSync::deleteAccount, &accountGone, QStringLiteral("Account"));
    // Holds a text when the delete failed and nothing when it succeeded.
    const std::optional<QString> failure = co_await std::move(deleting);
    if (failure) {
        if (self)
            fail(QStringLiteral("Failed to delete account: ") + *failure);
        co_return false;
    }
    if (!self)
        co_return true;
    // Gone from the list at once, whatever the reload finds (a failed reload keeps the list).
    m_accounts.removeIf([id](const DigitalAccount& row) { return row.id == id; });
    Q_EMIT changed();
    auto reloading = loadAccounts();
    co_await std::move(reloading);
    co_return true;
}

QCoro::Task<void> DigitalBankingProvider::syncAccounts()
{
    return DigitalBankingSync::pushAccounts();
}

QCoro::Task<void> DigitalBankingProvider::syncTransactions()
{
    return DigitalBankingSync::pushTransactions();
}

void DigitalBankingProvider::resetData()
{
    // Comes first so that a load still waiting cannot put the former accounts back. That load will
    // no longer end the loading state either, which is why m_isLoading is cleared here.
    m_loads.invalidate();
    m_accounts.clear();
    m_isLoading = false;
    m_error.reset();
    Q_EMIT changed();
}
