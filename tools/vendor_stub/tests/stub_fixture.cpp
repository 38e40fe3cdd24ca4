/*
 * Starts a VendorServer on its own thread for each test and turns HTTP calls into ApiReply values.
 * Setup fixes the data file path, then binds and serves; teardown and restart both go through the
 * same stop sequence. The request helpers build a new client from the current port for each call,
 * so they follow the server across a restart. Registration and login are built on those helpers
 * and hand back tokens or user objects for later requests.
 */
#include "stub_fixture.h"

#include <QJsonDocument>

void StubFixture::SetUp()
{
    // Must be set before defaultConfig() runs, since that copies the path into the config.
    m_dataFile = m_dir.path() / "vendor.db";
    startServer(defaultConfig());
}

void StubFixture::TearDown()
{
    stopServer();
}

ServerConfig StubFixture::defaultConfig() const
{
    ServerConfig config;
    config.dataFile = m_dataFile;
    config.tokenLifetimeSeconds = tokenLifetime;
    return config;
}

void StubFixture::restart(ServerConfig config)
{
    // The old server is stopped and destroyed before the new one is built, so two servers never
    // share the data file. The port is chosen anew, so a port() value read before the restart may
    // no longer be valid.
    stopServer();
    startServer(config);
}

void StubFixture::startServer(const ServerConfig& config)
{
    m_server = std::make_unique<VendorServer>(config);
    // Port 0 lets the system pick a free port; bind() returns the one chosen.
    m_port = m_server->bind("127.0.0.1", 0);
    // A failed assertion leaves only this function, before the thread starts. m_server is then set
    // while m_serving is not joinable, a state stopServer() handles.
    ASSERT_GT(m_port, 0);
    // Connections made before run() starts wait in the listen queue, so requests may follow at once.
    m_serving = std::thread([server = m_server.get()] { server->run(); });
}

void StubFixture::stopServer()
{
    if (!m_server)
        return;
    // The order matters: stop() makes run() return, join() waits for that, and only then may the
    // server be destroyed, because the thread holds a plain pointer to it.
    m_server->stop();
    if (m_serving.joinable())
        m_serving.join();
    m_server.reset();
}

std::unique_ptr<httplib::Client> StubFixture::client() const
{
    // A separate client per request means that test threads calling the helpers at the same time
    // share no connection.
    return std::make_unique<httplib::Client>("127.0.0.1", m_port);
}

httplib::Headers StubFixture::bearer(const QString& token)
{
    // Only a null token leaves the header out. An empty but non-null string still sends "Bearer "
    // with nothing after it, which lets a test tell a missing token from a blank one.
    if (token.isNull())
        return {};
    return {{"Authorization", "Bearer " + token.toStdString()}};
}

namespace {

ApiReply toReply(const httplib::Result& result)
{
    ApiReply reply;
    // Without a response, as when the connection fails, the caller gets a default-constructed
    // ApiReply instead of an exception.
    if (!result)
        return reply;
    reply.status = result->status;
    reply.body = result->body;
    reply.contentType = result->get_header_value("Content-Type");
    return reply;
}

std::string jsonText(const QJsonObject& body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

ApiReply StubFixture::get(const std::string& path, const QString& token) const
{
    return toReply(client()->Get(path, bearer(token)));
}

ApiReply StubFixture::del(const std::string& path, const QString& token) const
{
    return toReply(client()->Delete(path, bearer(token)));
}

ApiReply StubFixture::postJson(const std::string& path, const QJsonObject& body, const QString& token) const
{
    return toReply(client()->Post(path, bearer(token), jsonText(body), "application/json"));
}

ApiReply StubFixture::putJson(const std::string& path, const QJsonObject& body, const QString& token) const
{
    return toReply(client()->Put(path, bearer(token), jsonText(body), "application/json"));
}

ApiReply StubFixture::postForm(const std::string& path, const httplib::MultipartFormDataItems& items,
                               const QString& token) const
{
    return toReply(client()->Post(path, bearer(token), items));
}

ApiReply StubFixture::putForm(const std::string& path, const httplib::MultipartFormDataItems& items,
                              const QString& token) const
{
    return toReply(client()->Put(path, bearer(token), items));
}

// Sends the headers exactly as given, with no bearer token added, for requests the other helpers
// can't form. A GET ignores body and contentType, and a method other than GET, DELETE or PUT goes
// out as POST.
ApiReply StubFixture::send(const std::string& method, const std::string& path, const std::string& body,
                           const std::string& contentType, const httplib::Headers& headers) const
{
    auto http = client();
    if (method == "GET")
        return toReply(http->Get(path, headers));
    if (method == "DELETE")
        return toReply(http->Delete(path, headers, body, contentType));
    if (method == "PUT")
        return toReply(http->Put(path, headers, body, contentType));
    return toReply(http->Post(path, headers, body, contentType));
}

QString StubFixture::registerOwner(const QString& name, const QString& email, const QString& username,
                                   const QString& password)
{
    const ApiReply reply = postJson("/api/v1/auth/register", QJsonObject{{"name", name},
                                                                         {"username", username},
                                                                         {"email", email},
                                                                         {"password", password},
                                                                         {"role", "owner"},
                                                                         {"parentId", QJsonValue::Null}});
    // EXPECT is used because ASSERT needs a function returning void. After a failure the code runs
    // on, and a reply without a token yields a null string, which later requests send as no
    // Authorization header.
    EXPECT_EQ(reply.status, 201) << reply.body;
    return reply.object().value("token").toString();
}

QJsonObject StubFixture::registerSubUser(const QString& ownerToken, const QString& name, const QString& email,
                                         const QString& username, const QString& password, const QString& role)
{
    // The first listed user is taken as the owner, so parentId depends on the order of the
    // service's answer. With an empty list the id is undefined, and QJsonObject then leaves
    // parentId out.
    const QJsonObject owner =
        get("/api/v1/auth/users", ownerToken).object().value("users").toArray().first().toObject();
    const ApiReply reply = postJson("/api/v1/auth/register",
                                    QJsonObject{{"name", name},
                                                {"username", username},
                                                {"email", email},
                                                {"password", password},
                                                {"role", role},
                                                {"parentId", owner.value("id")}},
                                    ownerToken);
    EXPECT_EQ(reply.status, 201) << reply.body;
    return reply.object().value("user").toObject();
}

QString StubFixture::login(const QString& identifier, const QString& password)
{
    // The identifier is lowercased before sending, so "Ann" goes out as "ann", always under the
    // key "email".
    const ApiReply reply =
        postJson("/api/v1/auth/login", QJsonObject{{"email", identifier.toLower()}, {"password", password}});
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.object().value("token").toString();
}

QJsonObject StubFixture::tokenClaims(const QString& token)
{
    const QList<QByteArray> parts = token.toLatin1().split('.');
    // A token has three parts separated by dots, and the claims are in the middle one, encoded as
    // base64url. Other shapes give an empty object.
    if (parts.size() != 3)
        return QJsonObject();
    const QByteArray payload = QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding);
    return QJsonDocument::fromJson(payload).object();
}

httplib::MultipartFormDataItems StubFixture::textFields(const QJsonObject& fields)
{
    httplib::MultipartFormDataItems items;
    // Values must be JSON strings: toString() turns a number such as 5 into empty text. The empty
    // file name and content type mark a plain field.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        items.push_back({it.key().toStdString(), it.value().toString().toStdString(), "", ""});
    return items;
}

httplib::MultipartFormData StubFixture::imagePart(const std::string& fileName, const std::string& content)
{
    return {"image", content, fileName, "application/octet-stream"};
}
