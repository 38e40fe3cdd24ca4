#pragma once

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

struct ServiceContext;

// What needs no token: the update check and the terms and privacy pages the registration screen links to.
class PublicRoutes
{
public:
    explicit PublicRoutes(const ServiceContext& context);

    void install(httplib::Server& server);

private:
    void latestUpdate(const httplib::Request& request, httplib::Response& response) const;

    const ServiceContext& m_context;
};
