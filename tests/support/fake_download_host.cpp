/*
 * Runs a real HTTP server on its own thread and answers each path from a table of routes the test
 * fills in. The catch-all handler logs the path, copies the route and replies by its kind; unknown
 * paths get 404. The routes, the request log and the two flags that end a halt are shared between
 * the test's thread and the server's, so they are used under one mutex, and a condition variable
 * wakes halted bodies.
 */
#include "support/fake_download_host.h"

#include <httplib.h>

#include <chrono>

namespace {

constexpr size_t kChunk = 4096;
// A halted body never waits longer than this, whatever the test does.
constexpr auto kLongestHalt = std::chrono::seconds(20);

// Sends the bytes from `from` up to `to` in pieces, so 10000 bytes go out as 4096, 4096 and 1808.
// A failed write ends it with false, which aborts the response.
bool writeAll(httplib::DataSink& sink, const QByteArray& body, qsizetype from, qsizetype to)
{
    for (qsizetype at = from; at < to; at += qsizetype(kChunk)) {
        const size_t length = std::min<size_t>(kChunk, size_t(to - at));
        if (!sink.write(body.constData() + at, length))
            return false;
    }
    return true;
}

} // namespace

FakeDownloadHost::FakeDownloadHost() : m_server(std::make_unique<httplib::Server>())
{
    m_server->Get(".*", [this](const httplib::Request& in, httplib::Response& out) {
        Route route;
        bool known = false;
        {
            // Held only for the lookup, which copies the route. A halted body must not keep the
            // mutex, because release() and the destructor need it.
            std::lock_guard lock(m_mutex);
            const QString path = QString::fromStdString(in.path);
            m_requests << path;
            known = m_routes.contains(path);
            route = m_routes.value(path);
        }
        if (!known) {
            out.status = 404;
            out.set_content("not here", "text/plain");
            return;
        }
        const QByteArray body = route.body;
        switch (route.kind) {
        case Kind::Plain:
            out.set_content(body.toStdString(), "application/octet-stream");
            break;
        case Kind::WithoutLength:
            // The body is captured by value because the provider runs after this handler has
            // returned.
            out.set_chunked_content_provider("application/octet-stream", [body](size_t, httplib::DataSink& sink) {
                if (!writeAll(sink, body, 0, body.size()))
                    return false;
                sink.done();
                return true;
            });
            break;
        case Kind::Halting:
            out.set_content_provider(
                size_t(body.size()), "application/octet-stream",
                [this, body, first = route.sentFirst](size_t offset, size_t, httplib::DataSink& sink) {
                    // The server calls again with the offset reached so far. With 10000 bytes and
                    // a `first` of 3000, this call sends 3000 and the next, at offset 3000, waits
                    // for release and sends the other 7000. The offset tells the two steps apart,
                    // so `first` must be above 0.
                    if (offset == 0)
                        return writeAll(sink, body, 0, first);
                    return waitForRelease() && writeAll(sink, body, qsizetype(offset), body.size());
                });
            break;
        case Kind::Redirect:
            out.set_redirect(route.location.toStdString(), 302);
            break;
        }
    });
    m_server->set_keep_alive_max_count(1);
    // Binding happens before the thread starts, so the port the system picked is known by the time
    // url() can be called.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waits for the server to run, since stop() has an effect only on a running one and the
    // destructor's join relies on it.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeDownloadHost::~FakeDownloadHost()
{
    {
        // Set first, so halted handlers give up at once; otherwise the join below could last as
        // long as the longest halt.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_released.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString FakeDownloadHost::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void FakeDownloadHost::serve(const QString& path, const QByteArray& body)
{
    std::lock_guard lock(m_mutex);
    m_routes.insert(path, {Kind::Plain, body, 0, {}});
}

void FakeDownloadHost::serveWithoutLength(const QString& path, const QByteArray& body)
{
    std::lock_guard lock(m_mutex);
    m_routes.insert(path, {Kind::WithoutLength, body, 0, {}});
}

void FakeDownloadHost::serveHalting(const QString& path, const QByteArray& body, qsizetype sentFirst)
{
    std::lock_guard lock(m_mutex);
    m_routes.insert(path, {Kind::Halting, body, sentFirst, {}});
}

void FakeDownloadHost::redirect(const QString& path, const QString& location)
{
    std::lock_guard lock(m_mutex);
    m_routes.insert(path, {Kind::Redirect, {}, 0, location});
}

void FakeDownloadHost::release()
{
    {
        std::lock_guard lock(m_mutex);
        // Stays set, so a halting body requested after the release passes its halt without
        // waiting.
        m_open = true;
    }
    m_released.notify_all();
}

QStringList FakeDownloadHost::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool FakeDownloadHost::waitForRelease()
{
    std::unique_lock lock(m_mutex);
    // The condition is tested before waiting too, so an earlier release is not missed. A timeout
    // gives false, and the body then stays cut short.
    m_released.wait_for(lock, kLongestHalt, [this] { return m_open || m_stopping; });
    return m_open && !m_stopping;
}
