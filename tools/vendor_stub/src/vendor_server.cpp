/*
 * Assembles the service from its stores, routes and HTTP server. The constructor opens the data
 * file, builds the stores on its database, gathers pointers to them in one ServiceContext and
 * registers the handlers. A caller then uses bind() followed by run(), which blocks until stop()
 * closes the listening socket. Failures that carry no body yet, and exceptions, are turned into
 * JSON replies in one place.
 */
#include "vendor_server.h"

#include "crud_handler.h"
#include "http_json.h"
#include "record_family.h"
#include "stoppable_http_server.h"

#include <httplib.h>

#include <cstdio>

namespace {

// 32 MiB, or 33554432 bytes; httplib answers a larger body with 413.
constexpr std::size_t maximumRequestBytes = 32 * 1024 * 1024;

// The context holds plain pointers and owns nothing, so every object passed in must outlive it.
ServiceContext makeContext(UserStore& users, PermissionStore& permissions, RecordStore& records,
                           SettingsStore& settings, ShiftStore& shifts, UploadStore& uploads, const JwtCodec& tokens,
                           const RequestAuthenticator& auth, const ServerConfig& config)
{
    ServiceContext context;
    context.users = &users;
    context.permissions = &permissions;
    context.records = &records;
    context.settings = &settings;
    context.shifts = &shifts;
    context.uploads = &uploads;
    context.tokens = &tokens;
    context.auth = &auth;
    context.tokenLifetimeSeconds = config.tokenLifetimeSeconds;
    context.updateOffer = config.updateOffer;
    context.strict = config.strict;
    return context;
}

QString statusText(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral("Bad request");
    case 404:
        return QStringLiteral("Not found");
    case 405:
        return QStringLiteral("Method not allowed");
    case 413:
        return QStringLiteral("The request is too large");
    default:
        return QStringLiteral("Request failed");
    }
}

} // namespace

// Members are initialised in the order the class declares them, whatever the order written here.
// That order must keep the data file before its stores, the records before the shifts, the tokens
// and users before the authenticator, and all of these before the context.
VendorServer::VendorServer(const ServerConfig& config)
    : m_dataFile(config.dataFile), m_users(m_dataFile.database()), m_permissions(m_dataFile.database()),
      m_records(m_dataFile.database()), m_settings(m_dataFile.database()), m_shifts(m_dataFile.database(), m_records),
      m_uploads(m_dataFile.uploadsDir()), m_tokens(m_dataFile.tokenSecret()), m_auth(m_tokens, m_users),
      m_context(
          makeContext(m_users, m_permissions, m_records, m_settings, m_shifts, m_uploads, m_tokens, m_auth, config)),
      m_authRoutes(m_context), m_permissionRoutes(m_context), m_settingsRoutes(m_context), m_shiftRoutes(m_context),
      m_publicRoutes(m_context), m_uploadRoutes(m_context), m_http(std::make_unique<StoppableHttpServer>())
{
    installHandlers(config.logRequests);
}

// stop() closes the socket but does not wait, so a run() in another thread must have returned
// before destruction begins.
VendorServer::~VendorServer()
{
    stop();
}

// With port 0 the system's choice is returned, and a caller needs it to announce the address.
int VendorServer::bind(const std::string& host, int port)
{
    if (port == 0)
        return m_http->bind_to_any_port(host);
    return m_http->bind_to_port(host, port) ? port : -1;
}

// Needs a successful bind() first.
bool VendorServer::run()
{
    return m_http->listen_after_bind();
}

void VendorServer::stop()
{
    m_http->closeListeningSocket();
}

void VendorServer::installHandlers(bool logRequests)
{
    httplib::Server& http = *m_http;
    http.set_payload_max_length(maximumRequestBytes);
    // The library's default also sets SO_REUSEPORT, which would let a second stand-in share a port that is in use
    // instead of reporting it; address reuse alone keeps quick restarts working.
    http.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    m_authRoutes.install(http);
    m_permissionRoutes.install(http);
    m_settingsRoutes.install(http);
    m_shiftRoutes.install(http);
    m_publicRoutes.install(http);
    for (const RecordFamily& family : RecordFamily::all()) {
        // Held by pointer, each handler keeps its address while the vector grows.
        m_crudHandlers.push_back(std::make_unique<CrudHandler>(m_context, family));
        m_crudHandlers.back()->install(http);
    }
    m_uploadRoutes.install(http);

    // Every failure reply is JSON, also for paths and methods no route knows.
    http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // A route that has already written its own error body keeps it. An unknown path arrives
        // here as 404 with an empty body and gets "Not found".
        if (response.body.empty())
            HttpJson::fail(response, response.status, statusText(response.status));
    });
    http.set_exception_handler(
        [](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
            // This text stays when the thrown object is not a std::exception.
            std::string what = "unknown error";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            std::fprintf(stderr, "%s %s failed: %s\n", request.method.c_str(), request.path.c_str(), what.c_str());
            // The client gets a fixed text; the exception's own message goes to stderr only.
            HttpJson::fail(response, 500, QStringLiteral("Internal server error"));
        });
    if (logRequests) {
        // Method, path and status only: bodies and headers may hold passwords and tokens.
        http.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            std::fprintf(stderr, "%s %s -> %d\n", request.method.c_str(), request.path.c_str(), response.status);
        });
    }
}
