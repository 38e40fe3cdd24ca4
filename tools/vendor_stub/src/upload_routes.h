#pragma once

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

struct ServiceContext;

// Serves the uploaded pictures under /uploads/<name>. A picture is a tenant's data: it is answered only to a
// signed-in user of the tenant whose record or settings hold it, and always as bytes that no reader may take for
// a page or a script.
class UploadRoutes
{
public:
    explicit UploadRoutes(const ServiceContext& context);

    void install(httplib::Server& server);

private:
    void serve(const httplib::Request& request, httplib::Response& response) const;

    const ServiceContext& m_context;
};
