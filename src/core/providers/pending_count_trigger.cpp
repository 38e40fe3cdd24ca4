/*
 * Turns network reports and application-state changes into calls to
 * SyncManager::refreshPendingCount(). Both followers compare the incoming state with the
 * remembered one, so a repeated report of the same state starts nothing. Coming online goes
 * through a zero timer, while a return to the foreground recounts directly.
 */
#include "core/providers/pending_count_trigger.h"

#include "core/providers/network_provider.h"
#include "core/sync/sync_manager.h"

#include <QGuiApplication>
#include <QTimer>

PendingCountTrigger::PendingCountTrigger(SyncManager& manager, NetworkProvider& network, QObject* parent)
    : QObject(parent), m_manager(&manager), m_network(&network)
{
    // The state already shown counts as seen: only a later offline-to-online change recounts.
    followNetwork();
    connect(&network, &NetworkProvider::changed, this, &PendingCountTrigger::followNetwork);
    if (qGuiApp) {
        m_applicationState = QGuiApplication::applicationState();
        m_wasInForeground = m_applicationState == Qt::ApplicationActive;
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &PendingCountTrigger::followApplicationState);
    }
}

void PendingCountTrigger::refreshAfterFrame()
{
    QTimer::singleShot(0, this, &PendingCountTrigger::refreshPendingBadge);
}

void PendingCountTrigger::refreshPendingBadge()
{
    if (m_manager)
        m_manager->refreshPendingCount();
}

void PendingCountTrigger::followNetwork()
{
    if (!m_network)
        return;
    const bool online = m_network->isOnline();
    if (online && !m_lastOnline)
        refreshAfterFrame();
    m_lastOnline = online;
}

void PendingCountTrigger::followApplicationState(Qt::ApplicationState state)
{
    // Worked out before the members below are overwritten, since it needs the previous state.
    // Active, Inactive, Active recounts at the second Active; a first Inactive to Active only sets
    // m_wasInForeground.
    const bool returning =
        state == Qt::ApplicationActive && m_applicationState != Qt::ApplicationActive && m_wasInForeground;
    m_applicationState = state;
    if (state == Qt::ApplicationActive)
        m_wasInForeground = true;
    if (returning)
        refreshPendingBadge();
}
