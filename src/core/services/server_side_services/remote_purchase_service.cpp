/*
 * Lists, creates, updates and deletes purchases with JSON requests. All four calls take the same
 * route: the REST client starts the request, remote::expect accepts status 200 only and fails with
 * the call's own message, and what is left is decoded or answered as true. Callers therefore learn
 * of a refusal through an exception and not through the result.
 */
#include "core/services/server_side_services/remote_purchase_service.h"

#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"

namespace {

QString purchasePath(qint64 id)
{
    // Shared by update and deletion, so both address the same resource: id 7 gives "/purchases/7".
    return QStringLiteral("/purchases/") + QString::number(id);
}

} // namespace

QCoro::Task<QJsonArray> RemotePurchaseService::getPurchases(QString token)
{
    // QCoro tasks can be moved but not copied, which is why each step hands the pending request on
    // with std::move.
    auto sending = RestClient::instance().send("GET", QStringLiteral("/purchases"), std::nullopt, token);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to fetch purchases"),
                                   QStringLiteral("GET PURCHASES STATUS: "));
    const RestReply reply = co_await std::move(checking);
    co_return reply.jsonArray();
}

QCoro::Task<QJsonObject> RemotePurchaseService::createPurchase(Purchase purchase, QString token)
{
    // The body is built from the coroutine's own copy of the purchase, so later changes made by
    // the caller do not reach the request.
    auto sending = RestClient::instance().send("POST", QStringLiteral("/purchases"), purchase.toJson(), token);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to create purchase"),
                                   QStringLiteral("CREATE PURCHASE STATUS: "));
    const RestReply reply = co_await std::move(checking);
    co_return reply.jsonObject();
}

QCoro::Task<bool> RemotePurchaseService::updatePurchase(qint64 id, Purchase purchase, QString token)
{
    // The whole purchase is sent again, its lines included, and not just what changed.
    auto sending = RestClient::instance().send("PUT", purchasePath(id), purchase.toJson(), token);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to update purchase"),
                                   QStringLiteral("UPDATE PURCHASE STATUS: "));
    // Nothing is read from the reply, so a 200 with an empty body is a success as well.
    co_await std::move(checking);
    co_return true;
}

QCoro::Task<bool> RemotePurchaseService::deletePurchase(qint64 id, QString token)
{
    auto sending = RestClient::instance().send("DELETE", purchasePath(id), std::nullopt, token);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to delete purchase"),
                                   QStringLiteral("DELETE PURCHASE STATUS: "));
    co_await std::move(checking);
    co_return true;
}
