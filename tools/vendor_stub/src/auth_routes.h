#pragma once

#include <QJsonObject>
#include <QString>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

struct ServiceContext;
struct UserRecord;

// Accounts under /api/v1/auth: owner and sub-user registration, sign-in, the tenant's user list and the password
// change.
class AuthRoutes
{
public:
    explicit AuthRoutes(const ServiceContext& context);

    void install(httplib::Server& server);

    static constexpr int minimumPasswordLength = 6;

private:
    void registerUser(const httplib::Request& request, httplib::Response& response) const;
    void login(const httplib::Request& request, httplib::Response& response) const;
    void users(const httplib::Request& request, httplib::Response& response) const;
    void changePassword(const httplib::Request& request, httplib::Response& response) const;

    QString issueToken(const UserRecord& user) const;

    const ServiceContext& m_context;
};
