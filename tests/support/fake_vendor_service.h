#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

// The vendor's service as tests see it: an HTTP server on 127.0.0.1 that records every request and
// answers from a script. Unscripted requests get 404 with {"message":"not scripted"}.
class FakeVendorService
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body = "{}";
        int delayMs = 0;
        QByteArray contentType = "application/json";
        // Further reply headers (a redirect's "Location", a "Set-Cookie").
        QList<std::pair<QByteArray, QByteArray>> headers = {};
        // Sends the status and headers (with the body's length) and then nothing more until the
        // service ends: a server that stalls mid-reply.
        bool stallBody = false;
    };

    // How the service reads request bodies: after every `bytesBetweenPauses` bytes it waits
    // `pauseMs`, `pauses` times, then reads the rest at full speed. A small receive buffer keeps
    // the sender's progress in step with this reading.
    struct SlowReading
    {
        qsizetype bytesBetweenPauses = 0;
        int pauseMs = 0;
        int pauses = 0;
    };

    struct FilePart
    {
        QString fileName;
        QString contentType;
        QByteArray content;
    };

    struct Request
    {
        QString method;
        QString path;
        QMap<QString, QString> headers;            // names in lower case
        QByteArray body;                           // JSON and bodyless requests
        QList<std::pair<QString, QString>> fields; // multipart text fields, in order
        QMap<QString, FilePart> files;             // multipart file parts by field name

        QString header(const QString& name) const { return headers.value(name.toLower()); }
        // The body decoded as a JSON object (empty when it is not one).
        QVariantMap json() const;
        QString field(const QString& name) const;
        QStringList fieldNames() const;
    };

    FakeVendorService();
    explicit FakeVendorService(SlowReading reading);
    ~FakeVendorService();
    FakeVendorService(const FakeVendorService&) = delete;
    FakeVendorService& operator=(const FakeVendorService&) = delete;

    // "http://127.0.0.1:<port>", the endpoint to give RestClient (which adds "/api/v1").
    QString endpoint() const;

    // Answers `method` on `path` (the full path, e.g. "/api/v1/products/3") with `answer`, every time.
    void script(const QString& method, const QString& path, Answer answer);
    void script(const QString& method, const QString& path, int status, const QByteArray& body);

    // Every request that arrives from now on is recorded at once but answered only after
    // `releaseAnswers()`, so a test can look at the state of a call in flight.
    void holdAnswers();
    void releaseAnswers();

    QList<Request> requests() const;
    Request lastRequest() const;
    void clearRequests();

private:
    void paceReading(size_t length);
    void stallUntilStopped();

    SlowReading m_reading;
    // Where the paced reading is (only the server's threads touch it, one upload at a time).
    std::atomic<int> m_pausesLeft = 0;
    qsizetype m_readSincePause = 0;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    std::condition_variable m_released;
    bool m_holding = false;
    QMap<QString, Answer> m_answers;
    QList<Request> m_requests;
};

// Points RestClient at a fresh fake service for the life of a test and restores the time limit.
class FakeVendorScope
{
public:
    explicit FakeVendorScope(int timeoutMs = 2000, FakeVendorService::SlowReading reading = {});
    ~FakeVendorScope();
    FakeVendorService& service() { return m_service; }

private:
    FakeVendorService m_service;
    QString m_previousEndpoint;
    int m_previousTimeout;
};
