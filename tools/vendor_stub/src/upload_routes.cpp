/*
 * Answers requests for uploaded pictures. The caller is authenticated first, then the picture's
 * public path must occur in the data of the caller's tenant, and only then is the file read.
 */
#include "upload_routes.h"

#include "http_json.h"
#include "record_store.h"
#include "request_authenticator.h"
#include "service_context.h"
#include "upload_store.h"

#include <httplib.h>

UploadRoutes::UploadRoutes(const ServiceContext& context) : m_context(context) {}

void UploadRoutes::install(httplib::Server& server)
{
    server.Get(R"(/uploads/([^/]+))", [this](const auto& request, auto& response) { serve(request, response); });
}

void UploadRoutes::serve(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    // The route's group matches one path segment without a slash, so this is a bare file name.
    const QString name = QString::fromStdString(request.matches[1].str());
    // Another tenant's picture answers like a missing one.
    std::optional<std::string> content;
    if (m_context.records->tenantMentions(caller->ownerId, QStringLiteral("/uploads/") + name))
        content = m_context.uploads->read(name);
    if (!content)
        return HttpJson::fail(response, 404, QStringLiteral("Not found"));
    response.status = 200;
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(std::move(*content), "application/octet-stream");
}
