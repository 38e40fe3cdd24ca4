/*
 * Starts the service as a child process, reads its output until it announces its address, and then
 * redirects the shared RestClient there. Failure throws nothing: the endpoint stays empty and the
 * error text is set. The destructor restores the previous endpoint before stopping the process.
 */
#include "support/stand_in_service.h"

#include "core/services/server_side_services/rest_client.h"

#include <QDeadlineTimer>

StandInService::StandInService() : m_previousEndpoint(RestClient::instance().endpoint())
{
    m_process.setProgram(QStringLiteral(VARNEK_STUB_BINARY));
    // Strict, so a call the real service would refuse fails the test instead of passing against a lenient peer.
    m_process.setArguments({QStringLiteral("--strict"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                            QStringLiteral("--data"), m_dir.filePath(QStringLiteral("vendor.db"))});
    // Keeps error output away from the line scan, ready for the failure message.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(m_process.program(), m_process.errorString());
        return;
    }
    const QByteArray prefix = "listening on ";
    // One deadline covers all reads, so other output cannot extend the wait.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        // Buffered lines come first, since waitForReadyRead waits for new data.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith(prefix)) {
            m_endpoint = QString::fromUtf8(line.mid(prefix.size()));
            RestClient::instance().setEndpoint(m_endpoint);
            return;
        }
    }
    m_error = QStringLiteral("the stand-in service never said it was listening: %1")
                  .arg(QString::fromUtf8(m_process.readAllStandardError()));
}

StandInService::~StandInService()
{
    RestClient::instance().setEndpoint(m_previousEndpoint);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}
