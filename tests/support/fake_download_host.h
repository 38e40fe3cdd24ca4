#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

// A download host on 127.0.0.1 for the transfer cases the vendor stand-in does not cover: a body
// sent without a length, a body that halts partway until released (or for good), and redirects.
class FakeDownloadHost
{
public:
    FakeDownloadHost();
    ~FakeDownloadHost();
    FakeDownloadHost(const FakeDownloadHost&) = delete;
    FakeDownloadHost& operator=(const FakeDownloadHost&) = delete;

    // "http://127.0.0.1:<port>" followed by `path`.
    QString url(const QString& path) const;

    // Serves `body` with its length.
    void serve(const QString& path, const QByteArray& body);
    // Serves `body` in chunks, without telling its length.
    void serveWithoutLength(const QString& path, const QByteArray& body);
    // Announces the whole length, sends the first `sentFirst` bytes and then nothing until release().
    void serveHalting(const QString& path, const QByteArray& body, qsizetype sentFirst);
    // Answers 302 with `location` (absolute, or a path on this host).
    void redirect(const QString& path, const QString& location);

    // Lets every halted body go on.
    void release();
    // The paths requested so far, in order.
    QStringList requests() const;

private:
    enum class Kind { Plain, WithoutLength, Halting, Redirect };
    struct Route
    {
        Kind kind = Kind::Plain;
        QByteArray body;
        qsizetype sentFirst = 0;
        QString location;
    };

    bool waitForRelease();

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
    bool m_stopping = false;
    QMap<QString, Route> m_routes;
    QStringList m_requests;
};
