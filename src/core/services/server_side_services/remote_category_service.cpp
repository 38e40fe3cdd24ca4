/*
 * Fetches, creates, updates and deletes categories over JSON requests. Each call starts a request,
 * passes it to `remote::expect`, which throws on any status but 200, and then takes from the reply
 * what the caller needs: converted categories, the raw map, or just true. Creating and updating
 * share one body, and updating and deleting share one path, built from the server's id.
 */
#include "core/services/server_side_services/remote_category_service.h"

#include "core/models/row_readers.h"
#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"
#include "core/services/server_side_services/server_list.h"

#include <QJsonArray>

namespace {

QString categoryPath(qint64 serverId)
{
    return QStringLiteral("/categories/") + QString::number(serverId);
}

QJsonObject categoryBody(const QString& name, const QString& status)
{
    // The status is passed on as the text it arrives as; callers must already have turned their
    // flag into "1" or "0".
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("status"), status}};
}

} // namespace

QCoro::Task<QList<Category>> RemoteCategoryService::getCategories(QString token)
{
    auto sending = RestClient::instance().send("GET", QStringLiteral("/categories"), std::nullopt, token);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to fetch categories"));
    const RestReply reply = co_await std::move(checking);
    // Conversion starts only after the status has passed, so an error reply is never read as a
    // list of categories.
    co_return serverList::read<Category>(reply.jsonArray(), &RemoteCategoryService::categoryFromServer);
}

QCoro::Task<QJsonObject> RemoteCategoryService::createCategory(QString name, QString status, QString token)
{
    auto sending =
        RestClient::instance().send("POST", QStringLiteral("/categories"), categoryBody(name, status), token);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to create category"));
    const RestReply reply = co_await std::move(checking);
    co_return reply.jsonObject();
}

QCoro::Task<bool> RemoteCategoryService::updateCategory(qint64 serverId, QString name, QString status, QString token)
{
    auto sending = RestClient::instance().send("PUT", categoryPath(serverId), categoryBody(name, status), token);
    // The service's own label for this line, although the call is an update.
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to update category"),
                                   QStringLiteral("CATEGORY CREATE STATUS: "));
    // Only the status matters here; the body is not decoded, so its content cannot fail an update
    // that the server accepted.
    co_await std::move(checking);
    co_return true;
}

QCoro::Task<bool> RemoteCategoryService::deleteCategory(qint64 serverId, QString token)
{
    auto sending = RestClient::instance().send("DELETE", categoryPath(serverId), std::nullopt, token);
    // A 404 throws as well, but as a `RemoteRefusal` carrying the status, by which a caller can
    // recognise a category that is already gone.
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to delete category"));
    co_await std::move(checking);
    co_return true;
}

Category RemoteCategoryService::categoryFromServer(const QJsonValue& element)
{
    const QVariantMap map = serverList::object(element, "category");
    Category category;
    // The server's number goes into `serverId` alone; the local id stays unset so that the two
    // numberings are not mixed.
    category.id = std::nullopt;
    category.serverId = rows::optionalInteger(map, QStringLiteral("id"));
    category.name = rows::text(map, QStringLiteral("name"));
    category.status = serverList::isActive(map.value(QStringLiteral("status")));
    category.createdOn = rows::date(map, QStringLiteral("createdOn"));
    // The values have just come from the server, so there is nothing in them left to send.
    category.isSynced = 1;
    return category;
}
