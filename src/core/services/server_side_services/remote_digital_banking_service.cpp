/*
 * Handles bank accounts and the transfers made through them, with two ways of reporting failure.
 * Listing and both creations throw a `PosError` made of a prefix and the reply's text; updating
 * and deleting an account answer false for a status other than 200, though a transport failure
 * still throws. Both creations go through `createConfirmed`, which also wants the reply body to
 * confirm success, so a 200 alone is not enough for them.
 */
#include "core/services/server_side_services/remote_digital_banking_service.h"

#include "core/pos_error.h"
#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"

namespace {

QJsonObject accountBody(const RemoteDigitalBankingService::AccountValues& values)
{
    return {
        {QStringLiteral("bankName"), values.bankName},
        {QStringLiteral("accountTitle"), values.accountTitle},
        {QStringLiteral("accountNumber"), values.accountNumber},
        {QStringLiteral("balance"), values.balance},
    };
}

// Decodes before looking at the status; success needs 200 and "success" holding the boolean true
// (the text "true" does not count).
QCoro::Task<QJsonObject> createConfirmed(QString path, QJsonObject body, QString failurePrefix, QString token)
{
    // The parameters are values because callers pass temporaries and return the task at once;
    // `failurePrefix` is still read after the await below.
    auto sending = RestClient::instance().send("POST", path, body, token);
    const RestReply reply = co_await std::move(sending);
    const QJsonValue decoded = reply.json();
    // The comparison takes the JSON type into account: {"success": true} passes, while 1, "true"
    // or a missing key does not. A 201 fails even with a true "success".
    if (reply.status != 200 || !decoded.isObject() || decoded.toObject().value(QStringLiteral("success")) != true)
        throw PosError(failurePrefix + reply.text());
    co_return decoded.toObject();
}

} // namespace

QCoro::Task<QJsonArray> RemoteDigitalBankingService::getAccounts(QString token)
{
    auto sending = RestClient::instance().send("GET", QStringLiteral("/finance/accounts"), std::nullopt, token, false);
    const RestReply reply = co_await std::move(sending);
    // The message joins a prefix and the reply's text, where `remote::expect` uses one or the
    // other. The exception is a plain `PosError`, so a caller cannot read the status from it.
    if (reply.status != 200)
        throw PosError(QStringLiteral("Failed to fetch accounts: ") + reply.text());
    co_return reply.jsonArray();
}

QCoro::Task<QJsonObject> RemoteDigitalBankingService::createAccount(AccountValues values, QString token)
{
    // This is no coroutine: `values` is read in full while the body is built, and the returned
    // task owns everything it needs after that.
    return createConfirmed(QStringLiteral("/finance/accounts"), accountBody(values),
                           QStringLiteral("Create account failed: "), std::move(token));
}

QCoro::Task<bool> RemoteDigitalBankingService::updateAccount(qint64 id, AccountValues values, QString status,
                                                             QString token)
{
    QJsonObject body = accountBody(values);
    // An update sends the four account values plus the status; a creation sends the four alone.
    body.insert(QStringLiteral("status"), status);
    auto sending = RestClient::instance().send("PUT", QStringLiteral("/finance/accounts/%1").arg(id), body, token);
    // False means that the server answered with another status. A request that got no answer
    // throws instead, so callers need to handle both.
    auto answering = remote::succeeded(std::move(sending), 200);
    co_return co_await std::move(answering);
}

QCoro::Task<bool> RemoteDigitalBankingService::deleteAccount(qint64 id, QString token)
{
    auto sending = RestClient::instance().send("DELETE", QStringLiteral("/finance/accounts/%1").arg(id), std::nullopt,
                                               token, false);
    // Unlike the deletion of a cash entry, this one lets a transport failure through as an
    // exception.
    auto answering = remote::succeeded(std::move(sending), 200);
    co_return co_await std::move(answering);
}

QCoro::Task<QJsonObject> RemoteDigitalBankingService::createTransaction(TransactionValues values, QString token)
{
    // The amounts go out as given: `totalAmount` is not worked out from `amount` and `fee` here,
    // so the caller must keep the three consistent. A missing phone or description is sent as
    // null, not left out.
    const QJsonObject body{
        {QStringLiteral("accountId"), values.accountId},
        {QStringLiteral("type"), values.type},
        {QStringLiteral("amount"), values.amount},
        {QStringLiteral("fee"), values.fee},
        {QStringLiteral("totalAmount"), values.totalAmount},
        {QStringLiteral("customerPhone"), remote::textOrNull(values.customerPhone)},
        {QStringLiteral("description"), remote::textOrNull(values.description)},
        // Always present, always null: the counter does not send how the transfer was paid.
        {QStringLiteral("paymentMode"), QJsonValue(QJsonValue::Null)},
        {QStringLiteral("feePaymentMethod"), QJsonValue(QJsonValue::Null)},
    };
    // As in `createAccount`, the task is handed straight to the caller, and a refusal surfaces
    // when that task is awaited.
    return createConfirmed(QStringLiteral("/finance/digital-transactions"), body,
                           QStringLiteral("Transaction failed: "), std::move(token));
}
