#pragma once

#include "core/models/digital_account.h"
#include "core/providers/result_guard.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class LocalDigitalBankingService;
class UserProvider;

// The shop's digital (wallet and bank) accounts: the list newest first and its operations, local
// first. A change counts once it is stored; the push that follows is the family step the
// synchronisation pass runs, whose failure is logged and leaves the row unsynchronised. The holder
// never moves a balance by arithmetic: an add stores the opening balance, an update the balance it
// is given (a manual adjustment, logged when it changes the stored one), and checkout moves
// balances. Adds, edits and deletes need the right on the cash-register module (the owner always
// has it); loads are open to every signed-in user.
class DigitalBankingProvider : public QObject
{
    Q_OBJECT

public:
    explicit DigitalBankingProvider(UserProvider& users, QObject* parent = nullptr);

    const QList<DigitalAccount>& accounts() const { return m_accounts; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }

    QCoro::Task<void> init();
    // An empty table is filled once from the server when a token is stored; then the accounts' push.
    QCoro::Task<void> loadAccounts();
    QCoro::Task<bool> addAccount(QString bankName, QString accountTitle, QString accountNumber, double balance);
    // Stores every field as the account carries it (the balance included), unsynchronised; an
    // account without a server id keeps the stored one.
    QCoro::Task<bool> updateAccount(DigitalAccount account);
    // The local row goes at once (its transfers stay); the server's copy when a token is stored and
    // the server knew it.
    QCoro::Task<bool> deleteAccount(qint64 id);

    // The synchronisation steps of accounts and transfers (the pass runs the same ones).
    static QCoro::Task<void> syncAccounts();
    static QCoro::Task<void> syncTransactions();

Q_SIGNALS:
    void changed();

private:
    bool begin(const QString& action, const QString& refusal);
    void fail(const QString& text);
    void resetData();

    UserProvider& m_users;
    LocalDigitalBankingService& m_store;
    ResultGuard m_loads{this};

    QList<DigitalAccount> m_accounts;
    bool m_isLoading = false;
    std::optional<QString> m_error;
};
