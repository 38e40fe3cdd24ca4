/*
 * Lists, creates, updates and deletes suppliers on the server. Creation and update share one path:
 * sendSupplier turns the record into a multipart form, and expectLogged awaits it, logs the reply
 * and throws on any status but 200. Listing and deletion send no body and are checked by
 * remote::expect instead. Failures travel as exceptions throughout, so the true that update and
 * delete return only marks that nothing was thrown.
 */
#include "core/services/server_side_services/remote_supplier_service.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/services/server_side_services/party_fields.h"
#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"
#include "core/services/server_side_services/server_list.h"

namespace {

QString supplierPath(qint64 id)
{
    return QStringLiteral("/suppliers/") + QString::number(id);
}

// Not a coroutine itself: the form fields and the picture are worked out at once, and the task
// returned is sendForm's own. A record without an image path passes an empty text to ownPicture,
// which yields no image part.
QCoro::Task<RestReply> sendSupplier(QByteArray method, QString path, Supplier supplier, QString token)
{
    return RestClient::instance().sendForm(method, path, PartyFields::of(supplier).form(),
                                           remote::ownPicture(supplier.imagePath.value_or(QString())), token);
}

// The status line, then the reply body (these replies carry no credentials), then the success test.
QCoro::Task<RestReply> expectLogged(QCoro::Task<RestReply> sending, QString failureMessage, QString statusLabel,
                                    QString bodyLabel)
{
    RestReply reply = co_await std::move(sending);
    // Logged before the status test, so a refused request leaves its status and the server's
    // explanation in the log; the exception carries only the fixed message and the status.
    remote::logStatus(statusLabel, reply.status);
    remote::logBody(bodyLabel, reply.text());
    if (reply.status != 200)
        throw RemoteRefusal(failureMessage, reply.status);
    co_return reply;
}

} // namespace

QCoro::Task<QList<Supplier>> RemoteSupplierService::getSuppliers(QString token)
{
    // The final false leaves out the JSON Content-Type header, as this request has no body; the
    // deletion does the same.
    auto sending = RestClient::instance().send("GET", QStringLiteral("/suppliers"), std::nullopt, token, false);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to fetch suppliers"));
    const RestReply reply = co_await std::move(checking);
    co_return serverList::read<Supplier>(reply.jsonArray(), &RemoteSupplierService::supplierFromServer);
}

QCoro::Task<QJsonObject> RemoteSupplierService::createSupplier(Supplier supplier, QString token)
{
    auto sending = sendSupplier("POST", QStringLiteral("/suppliers"), supplier, token);
    auto checking = expectLogged(std::move(sending), QStringLiteral("Failed to create supplier"),
                                 QStringLiteral("SUPPLIER CREATE STATUS: "), QStringLiteral("SUPPLIER CREATE BODY: "));
    const RestReply reply = co_await std::move(checking);
    co_return reply.jsonObject();
}

QCoro::Task<bool> RemoteSupplierService::updateSupplier(Supplier supplier, QString token)
{
    // Without an id there is no address to send to.
    if (!supplier.id)
        throw PosError(QStringLiteral("Failed to update supplier"));
    auto sending = sendSupplier("PUT", supplierPath(*supplier.id), supplier, token);
    auto checking = expectLogged(std::move(sending), QStringLiteral("Failed to update supplier"),
                                 QStringLiteral("SUPPLIER UPDATE STATUS: "), QStringLiteral("SUPPLIER UPDATE BODY: "));
    // Awaited for its exception alone: the reply body is not decoded, so a 200 with any content
    // counts as a successful update.
    co_await std::move(checking);
    co_return true;
}

QCoro::Task<bool> RemoteSupplierService::deleteSupplier(qint64 serverId, QString token)
{
    auto sending = RestClient::instance().send("DELETE", supplierPath(serverId), std::nullopt, token, false);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to delete supplier"),
                                   QStringLiteral("SUPPLIER DELETE STATUS: "));
    co_await std::move(checking);
    co_return true;
}

// The converter getSuppliers hands to serverList::read for the reply's elements; readParty fills
// the fresh record in place.
Supplier RemoteSupplierService::supplierFromServer(const QJsonValue& element)
{
    Supplier supplier;
    serverList::readParty(element, supplier, "supplier");
    return supplier;
}
