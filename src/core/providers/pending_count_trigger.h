#pragma once

#include <QObject>
#include <QPointer>

class NetworkProvider;
class SyncManager;

// Keeps the count of pending changes fresh without ever starting a pass: recounts when asked after
// the first frame, each time the application comes back to the foreground, and once after each
// change from offline to online. Recounts are started and not awaited; they may overlap. The first
// activation of the window at start-up is no return to the foreground: the first frame's recount
// covers it.
class PendingCountTrigger : public QObject
{
    Q_OBJECT

public:
    PendingCountTrigger(SyncManager& manager, NetworkProvider& network, QObject* parent = nullptr);

    // Schedules one recount for when control returns to the event loop (after the current frame).
    void refreshAfterFrame();
    // Starts a recount now, when the manager still exists.
    void refreshPendingBadge();

    // The online state seen at the last network report (or at construction).
    bool lastOnline() const { return m_lastOnline; }

private:
    void followNetwork();
    void followApplicationState(Qt::ApplicationState state);

    QPointer<SyncManager> m_manager;
    QPointer<NetworkProvider> m_network;
    bool m_lastOnline = true;
    Qt::ApplicationState m_applicationState = Qt::ApplicationInactive;
    // Whether the application has been in the foreground while this trigger existed.
    bool m_wasInForeground = false;
};
