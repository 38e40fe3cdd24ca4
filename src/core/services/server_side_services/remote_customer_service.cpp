/*
 * Fetches and deletes customers with plain requests, and creates and updates them with multipart
 * forms that may carry a picture. Every call goes through `remote::expect`, so a status other than
 * 200 leaves as an exception and the code after the await handles accepted replies only. Creating
 * and updating return the reply's map undecoded into a model, while listing converts each element
 * with `customerFromServer`.
 */
#include "core/services/server_side_services/remote_customer_service.h"

#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"
#include "core/services/server_side_services/server_list.h"

namespace {

QString customerPath(qint64 serverId)
{
    // Takes the server's id, not the local one; the two are separate numbers.
    return QStringLiteral("/customers/") + QString::number(serverId);
}

} // namespace

QCoro::Task<QList<Customer>> RemoteCustomerService::getCustomers(QString token)
{
    auto sending = RestClient::instance().send("GET", QStringLiteral("/customers"), std::nullopt, token, false);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to fetch customers"));
    const RestReply reply = co_await std::move(checking);
    co_return serverList::read<Customer>(reply.jsonArray(), &RemoteCustomerService::customerFromServer);
}

QCoro::Task<QJsonObject> RemoteCustomerService::createCustomer(PartyFields fields, QString picturePath, QString token)
{
    // `ownPicture` decides before sending whether there is an image part; when it gives none, the
    // form still goes out with its text fields. No content type is passed, which leaves the part
    // untyped.
    auto sending = RestClient::instance().sendForm("POST", QStringLiteral("/customers"), fields.form(),
                                                   remote::ownPicture(picturePath), token);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to create customer"),
                                   QStringLiteral("CUSTOMER CREATE STATUS: "));
    const RestReply reply = co_await std::move(checking);
    co_return reply.jsonObject();
}

QCoro::Task<QJsonObject> RemoteCustomerService::updateCustomer(qint64 serverId, PartyFields fields, QString picturePath,
                                                               QString token)
{
    // A customer whose picture path came from the server, such as "/uploads/a.png", is updated
    // with the text fields alone, so the picture is not sent back to where it came from.
    auto sending = RestClient::instance().sendForm("PUT", customerPath(serverId), fields.form(),
                                                   remote::ownPicture(picturePath), token);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to update customer"),
                                   QStringLiteral("CUSTOMER UPDATE STATUS: "));
    const RestReply reply = co_await std::move(checking);
    co_return reply.jsonObject();
}

QCoro::Task<bool> RemoteCustomerService::deleteCustomer(qint64 serverId, QString token)
{
    auto sending = RestClient::instance().send("DELETE", customerPath(serverId), std::nullopt, token, false);
    // An answer of 404 is refused like any other; the thrown `RemoteRefusal` keeps the status for
    // a caller that wants to treat it as done.
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to delete customer"));
    co_await std::move(checking);
    co_return true;
}

Customer RemoteCustomerService::customerFromServer(const QJsonValue& element)
{
    // Starts from a default customer that the shared party reader fills in place; a field the
    // reader does not set keeps its default.
    Customer customer;
    serverList::readParty(element, customer, "customer");
    return customer;
}
