#pragma once

#include "api_reply.h"
#include "temp_dir.h"
#include "vendor_server.h"

#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <thread>

// Runs the service in this process on a free loopback port over a data file in a temporary directory, and talks to
// it over HTTP like the application does.
class StubFixture : public ::testing::Test
{
public:
    // The decoded payload of a token, without checking it.
    static QJsonObject tokenClaims(const QString& token);
    static httplib::Headers bearer(const QString& token);
    static httplib::MultipartFormDataItems textFields(const QJsonObject& fields);
    static httplib::MultipartFormData imagePart(const std::string& fileName, const std::string& content);

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the service again with `config`; the data file stays unless the config names another.
    void restart(ServerConfig config);
    ServerConfig defaultConfig() const;

    ApiReply get(const std::string& path, const QString& token = QString()) const;
    ApiReply del(const std::string& path, const QString& token = QString()) const;
    ApiReply postJson(const std::string& path, const QJsonObject& body, const QString& token = QString()) const;
    ApiReply putJson(const std::string& path, const QJsonObject& body, const QString& token = QString()) const;
    ApiReply postForm(const std::string& path, const httplib::MultipartFormDataItems& items,
                      const QString& token = QString()) const;
    ApiReply putForm(const std::string& path, const httplib::MultipartFormDataItems& items,
                     const QString& token = QString()) const;
    ApiReply send(const std::string& method, const std::string& path, const std::string& body,
                  const std::string& contentType, const httplib::Headers& headers) const;

    // Registers an owner and answers its token; fails the test when the service refuses.
    QString registerOwner(const QString& name, const QString& email, const QString& username,
                          const QString& password = QStringLiteral("secret123"));
    // Registers a sub-user with the owner's token and answers its user object.
    QJsonObject registerSubUser(const QString& ownerToken, const QString& name, const QString& email,
                                const QString& username, const QString& password = QStringLiteral("secret123"),
                                const QString& role = QStringLiteral("staff"));
    QString login(const QString& identifier, const QString& password = QStringLiteral("secret123"));

    int port() const { return m_port; }
    const std::filesystem::path& dataFile() const { return m_dataFile; }
    VendorServer& server() { return *m_server; }

    static constexpr qint64 tokenLifetime = 3600;

private:
    void startServer(const ServerConfig& config);
    void stopServer();
    std::unique_ptr<httplib::Client> client() const;

    TempDir m_dir;
    std::filesystem::path m_dataFile;
    std::unique_ptr<VendorServer> m_server;
    std::thread m_serving;
    int m_port = -1;
};
