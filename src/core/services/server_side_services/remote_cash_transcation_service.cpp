/*
 * Builds the three cash requests and awaits each through the shared helpers with the caller's
 * token. Creating and listing throw on any status but 200 and return the decoded JSON as it came,
 * with no model in between; deleting reports its outcome only as a bool.
 */
#include "core/services/server_side_services/remote_cash_transcation_service.h"

#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"

QCoro::Task<QJsonObject> RemoteCashTransactionService::createCashTransaction(QString type, double amount,
                                                                             std::optional<QString> note, QString token)
{
    // "note" stays in the body when there is none, as null; a note that is present but empty goes
    // out as an empty text.
    const QJsonObject body{
        {QStringLiteral("type"), type},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("note"), note ? QJsonValue(*note) : QJsonValue(QJsonValue::Null)},
    };
    auto sending = RestClient::instance().send("POST", QStringLiteral("/finance/cash"), body, token);
    // Only 200 is accepted, so even a 201 would throw here.
    auto expecting = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to create cash transaction"));
    const RestReply reply = co_await std::move(expecting);
    co_return reply.jsonObject();
}

QCoro::Task<QJsonArray> RemoteCashTransactionService::getCashTransactions(QString token)
{
    auto sending = RestClient::instance().send("GET", QStringLiteral("/finance/cash"), std::nullopt, token);
    auto expecting = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to fetch cash transactions"));
    const RestReply reply = co_await std::move(expecting);
    co_return reply.jsonArray();
}

QCoro::Task<bool> RemoteCashTransactionService::deleteCashTransaction(qint64 id, QString token)
{
    // The replay of queued deletions asks again on its next pass, so nothing here may fail it.
    auto sending =
        RestClient::instance().send("DELETE", QStringLiteral("/finance/cash/%1").arg(id), std::nullopt, token);
    // A 404 and a lost connection both come back as false, so a caller cannot tell them apart by
    // the result.
    auto answering = remote::succeededOrFalse(std::move(sending), 200);
    co_return co_await std::move(answering);
}
