#pragma once

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

struct ServiceContext;

// Sub-user permissions: POST /api/v1/permissions replaces a sub-user's set; GET /api/v1/permissions/<userId>
// reads it back.
class PermissionRoutes
{
public:
    explicit PermissionRoutes(const ServiceContext& context);

    void install(httplib::Server& server);

private:
    void save(const httplib::Request& request, httplib::Response& response) const;
    void read(const httplib::Request& request, httplib::Response& response) const;

    const ServiceContext& m_context;
};
