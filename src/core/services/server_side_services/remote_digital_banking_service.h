#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// Digital accounts and the transfers made on them, on the vendor's service. Every body value travels
// as a JSON text or null (amounts as number text, ids and the status as decimal digits). A refused
// call fails with its message followed by the reply body, so the server's reason reaches the log.
class RemoteDigitalBankingService
{
public:
    struct AccountValues
    {
        QString bankName;
        QString accountTitle;
        QString accountNumber;
        QString balance;
    };

    // One transfer; `accountId` is the account's server id in decimal.
    struct TransactionValues
    {
        QString accountId;
        QString type;
        QString amount;
        QString fee;
        QString totalAmount;
        std::optional<QString> customerPhone;
        std::optional<QString> description;
    };

    // GET /finance/accounts: the decoded list on 200, otherwise PosError "Failed to fetch accounts: "
    // followed by the reply body.
    static QCoro::Task<QJsonArray> getAccounts(QString token);
    // POST /finance/accounts: the reply map when the status is 200 and its "success" is the boolean
    // true, otherwise PosError "Create account failed: " + the reply body. The reply is decoded first,
    // so a body that is not JSON fails with the decoding error whatever the status.
    static QCoro::Task<QJsonObject> createAccount(AccountValues values, QString token);
    // PUT /finance/accounts/{id} with the values and "status": whether the status is 200.
    static QCoro::Task<bool> updateAccount(qint64 id, AccountValues values, QString status, QString token);
    // DELETE /finance/accounts/{id}: whether the status is 200.
    static QCoro::Task<bool> deleteAccount(qint64 id, QString token);
    // POST /finance/digital-transactions ("paymentMode" and "feePaymentMethod" always null): as
    // createAccount, failing with "Transaction failed: " + the reply body.
    static QCoro::Task<QJsonObject> createTransaction(TransactionValues values, QString token);
};
