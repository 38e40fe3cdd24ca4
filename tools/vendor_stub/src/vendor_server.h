#pragma once

#include "auth_routes.h"
#include "data_file.h"
#include "jwt_codec.h"
#include "permission_routes.h"
#include "permission_store.h"
#include "public_routes.h"
#include "record_store.h"
#include "request_authenticator.h"
#include "server_config.h"
#include "service_context.h"
#include "settings_routes.h"
#include "settings_store.h"
#include "shift_routes.h"
#include "shift_store.h"
#include "upload_routes.h"
#include "upload_store.h"
#include "user_store.h"

#include <memory>
#include <string>
#include <vector>

class CrudHandler;
class StoppableHttpServer;

// The stand-in vendor service: every route of the REST interface over one data file.
class VendorServer
{
public:
    explicit VendorServer(const ServerConfig& config);
    ~VendorServer();

    VendorServer(const VendorServer&) = delete;
    VendorServer& operator=(const VendorServer&) = delete;

    // Binds to host:port (port 0 picks a free one) and answers the port bound, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); false when serving could not start.
    bool run();
    // Safe from any thread, also before run() has started; run() returns once the requests in progress are answered.
    void stop();

    // The codec of this data file's tokens, so that tests can make tokens the service did not issue.
    const JwtCodec& tokenCodec() const { return m_tokens; }
    const std::filesystem::path& uploadsDir() const { return m_dataFile.uploadsDir(); }

private:
    void installHandlers(bool logRequests);

    DataFile m_dataFile;
    UserStore m_users;
    PermissionStore m_permissions;
    RecordStore m_records;
    SettingsStore m_settings;
    ShiftStore m_shifts;
    UploadStore m_uploads;
    JwtCodec m_tokens;
    RequestAuthenticator m_auth;
    ServiceContext m_context;
    AuthRoutes m_authRoutes;
    PermissionRoutes m_permissionRoutes;
    SettingsRoutes m_settingsRoutes;
    ShiftRoutes m_shiftRoutes;
    PublicRoutes m_publicRoutes;
    UploadRoutes m_uploadRoutes;
    std::vector<std::unique_ptr<CrudHandler>> m_crudHandlers;
    // Last, so that it stops and goes before everything its handlers use.
    std::unique_ptr<StoppableHttpServer> m_http;
};
