#pragma once

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

struct ServiceContext;

// Cash-register shifts of the signed-in user: open, close (the user's open shift) and the tenant's history.
class ShiftRoutes
{
public:
    explicit ShiftRoutes(const ServiceContext& context);

    void install(httplib::Server& server);

private:
    void open(const httplib::Request& request, httplib::Response& response) const;
    void close(const httplib::Request& request, httplib::Response& response) const;
    void history(const httplib::Request& request, httplib::Response& response) const;

    const ServiceContext& m_context;
};
