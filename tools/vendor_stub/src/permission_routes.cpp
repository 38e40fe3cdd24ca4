/*
 * Reads and replaces the permission set of one user over HTTP. Both handlers pass the same gates
 * in the same order: authentication, the wire check, then a user look-up limited to the caller's
 * tenant. When a gate yields nothing the handler just returns and adds nothing to the response.
 * Saving checks the whole request first and only then hands the list to the store.
 */
#include "permission_routes.h"

#include "field_converter.h"
#include "http_json.h"
#include "permission_store.h"
#include "request_authenticator.h"
#include "service_context.h"
#include "user_store.h"

#include <QJsonArray>
#include "wire_check.h"

#include <httplib.h>

namespace {

QJsonArray toJson(const std::vector<ModulePermission>& permissions)
{
    QJsonArray out;
    for (const ModulePermission& permission : permissions)
        out.append(permission.toJson());
    return out;
}

// A flag of a permission entry: a missing one grants nothing.
std::optional<bool> flag(const QJsonObject& entry, const char* key)
{
    const auto value = FieldConverter::convert(entry.value(QLatin1String(key)), FieldKind::Boolean);
    if (!value)
        return std::nullopt;
    // A conversion that yields something other than a boolean, such as null, counts as false. Only
    // a failed conversion reaches the caller as nothing, and there it refuses the request.
    return value->isBool() && value->toBool();
}

} // namespace

// The context is kept by reference and must outlive this object.
PermissionRoutes::PermissionRoutes(const ServiceContext& context) : m_context(context) {}

void PermissionRoutes::install(httplib::Server& server)
{
    server.Post("/api/v1/permissions", [this](const auto& request, auto& response) { save(request, response); });
    // The digits captured here are what read() takes from matches[1].
    server.Get(R"(/api/v1/permissions/(\d+))",
               [this](const auto& request, auto& response) { read(request, response); });
}

void PermissionRoutes::save(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    const auto body = HttpJson::objectBody(request.body, response);
    if (!body)
        return;
    // A null that comes through the conversion is refused as well, because toInteger() would turn
    // it into 0.
    const auto userId = FieldConverter::convert(body->value("userId"), FieldKind::Integer);
    if (!userId || userId->isNull())
        return HttpJson::fail(response, 422, QStringLiteral("The field \"userId\" must be a whole number"));
    if (!body->value("permissions").isArray())
        return HttpJson::fail(response, 422, QStringLiteral("The field \"permissions\" must be a list"));

    // A user of another tenant gets the same 404 as an unknown id, so the reply does not tell that
    // the id exists.
    const auto user = m_context.users->findById(userId->toInteger());
    if (!user || user->ownerId() != caller->ownerId)
        return HttpJson::fail(response, 404, QStringLiteral("User not found"));
    if (!user->parentId)
        return HttpJson::fail(response, 422,
                              QStringLiteral("The owner holds every right; permissions are for sub-users"));

    // The list is built in full before the store is touched, so one bad entry leaves the old set
    // as it was. An empty list passes and clears the set.
    std::vector<ModulePermission> permissions;
    for (const QJsonValue& element : body->value("permissions").toArray()) {
        // An element that is not an object becomes an empty one here, so the reads below work and
        // the isObject() test then refuses it.
        const QJsonObject entry = element.toObject();
        const QString module = entry.value("module").toString().trimmed();
        const auto canView = flag(entry, "canView");
        const auto canAdd = flag(entry, "canAdd");
        const auto canEdit = flag(entry, "canEdit");
        const auto canDelete = flag(entry, "canDelete");
        if (!element.isObject() || module.isEmpty() || !canView || !canAdd || !canEdit || !canDelete)
            return HttpJson::fail(response, 422,
                                  QStringLiteral("Each permission needs a \"module\" and true or false for "
                                                 "\"canView\", \"canAdd\", \"canEdit\" and \"canDelete\""));
        permissions.push_back({module, *canView, *canAdd, *canEdit, *canDelete});
    }
    m_context.permissions->replaceAll(user->id, permissions);
    // The reply reads the set back from the store, so it shows what was kept and not merely what
    // was sent.
    HttpJson::send(response, 200,
                   QJsonObject{{"success", true},
                               {"message", QStringLiteral("Permissions saved")},
                               {"userId", user->id},
                               {"permissions", toJson(m_context.permissions->forUser(user->id))}});
}

void PermissionRoutes::read(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    // A run of digits too long for 64 bits converts to 0, which is then looked up like any other
    // id.
    const qint64 userId = QString::fromStdString(request.matches[1].str()).toLongLong();
    const auto user = m_context.users->findById(userId);
    if (!user || user->ownerId() != caller->ownerId)
        return HttpJson::fail(response, 404, QStringLiteral("User not found"));
    HttpJson::send(response, 200,
                   QJsonObject{{"success", true},
                               {"userId", user->id},
                               {"permissions", toJson(m_context.permissions->forUser(user->id))}});
}
