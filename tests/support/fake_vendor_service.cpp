/*
 * Runs a local HTTP server on its own thread, where one handler serves GET, DELETE, POST and PUT
 * alike. The handler reads the request, records it, looks up the scripted answer, waits while
 * answers are held, and then replies. The test thread and the server's threads share the script,
 * the recorded requests and the hold and stop flags, all under one mutex. A separate scope object
 * points the shared REST client at such a server and puts its old settings back afterwards.
 */
#include "support/fake_vendor_service.h"

#include "core/services/server_side_services/rest_client.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <httplib.h>

#include <chrono>

namespace {

QString key(const QString& method, const QString& path)
{
    // Upper-cases the method so that scripting "get" and receiving "GET" meet under the same key,
    // such as "GET /api/v1/products/3".
    return method.toUpper() + QLatin1Char(' ') + path;
}

} // namespace

QVariantMap FakeVendorService::Request::json() const
{
    return QJsonDocument::fromJson(body).object().toVariantMap();
}

QString FakeVendorService::Request::field(const QString& name) const
{
    // A linear search, so the first of several fields with the same name wins; an absent field
    // gives a null string, as opposed to an empty one.
    for (const auto& [fieldName, value] : fields) {
        if (fieldName == name)
            return value;
    }
    return {};
}

QStringList FakeVendorService::Request::fieldNames() const
{
    QStringList names;
    for (const auto& field : fields)
        names << field.first;
    return names;
}

FakeVendorService::FakeVendorService() : FakeVendorService(SlowReading{}) {}

FakeVendorService::FakeVendorService(SlowReading reading)
    : m_reading(reading), m_pausesLeft(reading.pauses), m_server(std::make_unique<httplib::Server>())
{
    // Reads the request itself (rather than httplib's parsed parts, kept sorted by name) so the
    // recorded form fields keep the order they had on the wire.
    auto handler = [this](const httplib::Request& in, httplib::Response& out, const httplib::ContentReader* reader) {
        Request recorded;
        recorded.method = QString::fromStdString(in.method);
        recorded.path = QString::fromStdString(in.path);
        // The map holds one value per name, so a repeated header keeps only the last value read.
        for (const auto& [name, value] : in.headers)
            recorded.headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
        if (reader && in.is_multipart_form_data()) {
            // The first callback opens a part and the second appends to the newest one, since a
            // part's content may arrive in several chunks.
            std::vector<httplib::MultipartFormData> parts;
            (*reader)(
                [&parts](const httplib::MultipartFormData& part) {
                    parts.push_back(part);
                    return true;
                },
                [this, &parts](const char* data, size_t length) {
                    paceReading(length);
                    parts.back().content.append(data, length);
                    return true;
                });
            for (const auto& part : parts) {
                const QString name = QString::fromStdString(part.name);
                // A part without a file name is a text field. Repeated text fields are all kept,
                // while a repeated file field replaces the earlier file.
                if (part.filename.empty())
                    recorded.fields.append({name, QString::fromStdString(part.content)});
                else
                    recorded.files.insert(name, {QString::fromStdString(part.filename),
                                                 QString::fromStdString(part.content_type),
                                                 QByteArray::fromStdString(part.content)});
            }
        } else if (reader) {
            (*reader)([this, &recorded](const char* data, size_t length) {
                paceReading(length);
                recorded.body.append(data, qsizetype(length));
                return true;
            });
        } else {
            recorded.body = QByteArray::fromStdString(in.body);
        }

        Answer answer;
        {
            std::unique_lock lock(m_mutex);
            // Recorded before the wait below, so a test can see a held request. The answer is also
            // picked now, so scripting the same path during the hold affects later requests only.
            m_requests.append(recorded);
            answer = m_answers.value(key(recorded.method, recorded.path),
                                     Answer{404, R"({"message":"not scripted"})", 0, "application/json"});
            // Waiting gives up the mutex, which lets the test inspect requests and call
            // releaseAnswers() meanwhile.
            m_released.wait(lock, [this] { return !m_holding; });
        }
        // Sleeps after the lock is gone, so a slow answer does not block other requests or the
        // test's own calls.
        if (answer.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        out.status = answer.status;
        for (const auto& [name, value] : answer.headers)
            out.set_header(name.toStdString(), value.toStdString());
        if (answer.stallBody) {
            // Giving the provider the full size announces the body's length, yet nothing is ever
            // written to the sink; returning false after the stall abandons the transfer.
            out.set_content_provider(size_t(answer.body.size()), answer.contentType.toStdString(),
                                     [this](size_t, size_t, httplib::DataSink&) {
                                         stallUntilStopped();
                                         return false;
                                     });
            return;
        }
        out.set_content(answer.body.toStdString(), answer.contentType.toStdString());
    };
    auto withoutBody = [handler](const httplib::Request& in, httplib::Response& out) { handler(in, out, nullptr); };
    auto withBody = [handler](const httplib::Request& in, httplib::Response& out,
                              const httplib::ContentReader& reader) { handler(in, out, &reader); };
    m_server->Get(".*", withoutBody);
    m_server->Delete(".*", withoutBody);
    m_server->Post(".*", withBody);
    m_server->Put(".*", withBody);
    // One request per connection, so stopping never waits for an idle keep-alive connection.
    m_server->set_keep_alive_max_count(1);
    if (m_reading.pauses > 0) {
        // This callback replaces httplib's default socket options, so address reuse has to be set
        // here as well as the receive buffer.
        m_server->set_socket_options([](auto socket) {
            int yes = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
            int receiveBuffer = 64 * 1024;
            setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        });
    }
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Listening blocks its thread, so the constructor waits here until the server runs; the first
    // request and the destructor's stop() then meet a running server.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeVendorService::~FakeVendorService()
{
    {
        // The flag is set under the mutex so that a stalled handler cannot miss the wake-up
        // between testing it and going to sleep. Stalled and held handlers must both be let go
        // before the join, which would otherwise wait for them forever.
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    releaseAnswers();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void FakeVendorService::paceReading(size_t length)
{
    if (m_pausesLeft <= 0 || m_reading.bytesBetweenPauses <= 0)
        return;
    m_readSincePause += qsizetype(length);
    // One chunk can cover several pauses, and the remainder carries over. With 1000 bytes between
    // 3 pauses, a chunk of 2500 sleeps twice and leaves 500; another 500 bytes then bring the last
    // pause.
    while (m_pausesLeft > 0 && m_readSincePause >= m_reading.bytesBetweenPauses) {
        m_readSincePause -= m_reading.bytesBetweenPauses;
        --m_pausesLeft;
        std::this_thread::sleep_for(std::chrono::milliseconds(m_reading.pauseMs));
    }
}

void FakeVendorService::stallUntilStopped()
{
    std::unique_lock lock(m_mutex);
    m_stopping.wait(lock, [this] { return m_stopped; });
}

void FakeVendorService::holdAnswers()
{
    std::lock_guard lock(m_mutex);
    m_holding = true;
}

void FakeVendorService::releaseAnswers()
{
    {
        std::lock_guard lock(m_mutex);
        m_holding = false;
    }
    m_released.notify_all();
}

QString FakeVendorService::endpoint() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void FakeVendorService::script(const QString& method, const QString& path, Answer answer)
{
    std::lock_guard lock(m_mutex);
    // Scripting the same method and path again replaces the earlier answer.
    m_answers.insert(key(method, path), answer);
}

void FakeVendorService::script(const QString& method, const QString& path, int status, const QByteArray& body)
{
    script(method, path, Answer{status, body, 0, "application/json"});
}

QList<FakeVendorService::Request> FakeVendorService::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

FakeVendorService::Request FakeVendorService::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.isEmpty() ? Request{} : m_requests.last();
}

void FakeVendorService::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

// The client's old settings are read in the initialisers, before the body overwrites them.
FakeVendorScope::FakeVendorScope(int timeoutMs, FakeVendorService::SlowReading reading)
    : m_service(reading), m_previousEndpoint(RestClient::instance().endpoint()),
      m_previousTimeout(RestClient::instance().timeoutMs())
{
    RestClient::instance().setEndpoint(m_service.endpoint());
    RestClient::instance().setTimeoutMs(timeoutMs);
}

FakeVendorScope::~FakeVendorScope()
{
    // Runs before m_service is destroyed, so the client no longer points at the server when it
    // stops.
    RestClient::instance().setEndpoint(m_previousEndpoint);
    RestClient::instance().setTimeoutMs(m_previousTimeout);
}
