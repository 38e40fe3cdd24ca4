/*
 * Asks the connectivity source once at construction and then follows its signal, passing both
 * kinds of answer through updateStatus() so they are judged alike.
 */
#include "core/providers/network_provider.h"

#include "core/logging.h"
#include "core/platform/connectivity_source.h"
#include "core/pos_error.h"

NetworkProvider::NetworkProvider(QObject* parent) : QObject(parent)
{
    init();
}

QCoro::Task<void> NetworkProvider::init()
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    ConnectivitySource& source = ConnectivitySource::shared();
    QStringList kinds;
    try {
        auto checking = source.check();
        kinds = co_await std::move(checking);
    } catch (const std::exception& error) {
        // The first check failed: stay online and do not follow changes.
        qCWarning(lcNetwork).noquote() << "⚠️ Connectivity check failed:" << errorMessage(error);
        co_return;
    }
    // The ticket is tested before any member is touched, since the check may finish late.
    if (!ticket.isCurrent())
        co_return;
    updateStatus(kinds);
    // Connected after the first answer is applied, so that answer cannot overwrite a newer report.
    connect(&source, &ConnectivitySource::changed, this, &NetworkProvider::updateStatus);
}

void NetworkProvider::updateStatus(const QStringList& kinds)
{
    m_isOnline = ConnectivitySource::isOnline(kinds);
    Q_EMIT changed();
}
