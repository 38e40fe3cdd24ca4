#pragma once

#include <QWidget>

class NetworkProvider;
class PendingCountTrigger;
class SyncManager;

// Wraps the navigator and shows it unchanged, keeping the header's count of pending changes fresh:
// after the first frame, on every return to the foreground, and after each offline-to-online
// change. It never starts a synchronisation pass.
class SyncTrigger : public QWidget
{
    Q_OBJECT

public:
    // `child` is the navigator's screen stack; without one, an empty box of zero size is shown.
    SyncTrigger(QWidget* child, SyncManager& manager, NetworkProvider& network, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    PendingCountTrigger* trigger() const { return m_trigger; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_child = nullptr;
    PendingCountTrigger* m_trigger = nullptr;
    bool m_shown = false;
};
