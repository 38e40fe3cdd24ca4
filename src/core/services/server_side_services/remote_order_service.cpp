/*
 * Creates, lists and deletes orders on the remote service. Creation and listing await the raw
 * reply themselves, because its status and body must still be at hand for the session check that
 * runs before they throw. Deletion leaves the status check to remote::expect and has no such step.
 */
#include "core/services/server_side_services/remote_order_service.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"
#include "core/services/server_side_services/session_inspector.h"

namespace {

// Hands a refused reply to the session layer. Nothing here may change the call's own failure: a body
// that is not JSON is not inspected, and a failing inspection is dropped.
void checkSession(const RestReply& reply)
{
    try {
        // Decoding stays inside the try block, so a body such as an HTML error page ends in a
        // handler below and the caller still throws its own error.
        const QJsonValue body = reply.json();
        // Without a current inspector the reply is simply passed over.
        if (SessionInspector* inspector = SessionInspector::current())
            inspector->inspect(reply.status, body);
    } catch (const std::exception& error) {
        qCDebug(lcSession).noquote() << "Session check dropped:" << errorMessage(error);
    } catch (...) {
        qCDebug(lcSession) << "Session check dropped";
    }
}

} // namespace

QCoro::Task<QJsonObject> RemoteOrderService::createOrder(QJsonObject orderMap, QString token)
{
    auto sending = RestClient::instance().send("POST", QStringLiteral("/orders"), orderMap, token);
    const RestReply reply = co_await std::move(sending);
    // Logged before the status is judged, so refused orders leave their status in the log too.
    remote::logStatus(QStringLiteral("ORDER CREATE STATUS: "), reply.status);
    if (reply.status != 200) {
        // Must come before the throw, which ends the coroutine and drops the reply.
        checkSession(reply);
        throw PosError(QStringLiteral("Failed to create order"));
    }
    co_return reply.jsonObject();
}

QCoro::Task<QJsonArray> RemoteOrderService::getOrders(QString token)
{
    auto sending = RestClient::instance().send("GET", QStringLiteral("/orders"), std::nullopt, token);
    const RestReply reply = co_await std::move(sending);
    if (reply.status != 200) {
        checkSession(reply);
        throw PosError(QStringLiteral("Failed to fetch orders"));
    }
    co_return reply.jsonArray();
}

QCoro::Task<bool> RemoteOrderService::deleteOrder(qint64 id, QString token)
{
    // The id goes into the path in decimal: 42 gives "/orders/42".
    auto sending = RestClient::instance().send("DELETE", QStringLiteral("/orders/%1").arg(id), std::nullopt, token);
    auto expecting = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to delete order"));
    co_await std::move(expecting);
    co_return true;
}
