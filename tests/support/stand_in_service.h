#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The local stand-in vendor service started as a child process on a free loopback port, with its
// own data file, for end-to-end tests. It runs in its strict mode: a request whose keys, types or
// body kind the service would not take answers 422 with the reason. RestClient points at it for
// the object's lifetime.
class StandInService
{
public:
    StandInService();
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    // "http://127.0.0.1:<port>"; empty when the service did not start (see `error()`).
    QString endpoint() const { return m_endpoint; }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_endpoint;
    QString m_error;
    QString m_previousEndpoint;
};
