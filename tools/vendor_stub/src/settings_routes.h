#pragma once

#include <QJsonObject>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

struct ServiceContext;

// The tenant's settings: GET /api/v1/settings answers the whole object; each section (business, receipt, tax,
// security) is saved by its own POST and changes only its own members.
class SettingsRoutes
{
public:
    explicit SettingsRoutes(const ServiceContext& context);

    void install(httplib::Server& server);

private:
    void read(const httplib::Request& request, httplib::Response& response) const;
    void saveBusiness(const httplib::Request& request, httplib::Response& response) const;
    void saveJsonSection(const httplib::Request& request, httplib::Response& response, const char* section) const;

    const ServiceContext& m_context;
};
