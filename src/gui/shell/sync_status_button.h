#pragma once

#include <QPointer>
#include <QPushButton>
#include <QString>

#include <qcoro/qcorotask.h>

class QLabel;
class Spinner;
class SyncManager;

// The header's synchronisation button: a pill that follows the synchronisation manager. While a
// pass runs it shows a spinning ring and "Syncing" and ignores taps; otherwise "Synced" or
// "Sync (<n>)" with the number of changes waiting for the server, and a tap starts a pass without
// waiting for it. Each time it is first shown it asks for a fresh count after that frame.
class SyncStatusButton : public QPushButton
{
    Q_OBJECT

public:
    explicit SyncStatusButton(SyncManager& manager, QWidget* parent = nullptr);

    // What it shows: the label, and the Material name of its symbol (empty while the ring spins).
    QString label() const;
    QString symbolName() const { return m_symbolName; }
    bool showsSpinner() const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rescale();
    void tap();
    // Runs one pass; its failure is only logged, the button follows the manager's notices.
    static QCoro::Task<void> runPass(QPointer<SyncManager> manager);

    QPointer<SyncManager> m_manager;
    Spinner* m_spinner = nullptr;
    QLabel* m_symbol = nullptr;
    QLabel* m_label = nullptr;
    QString m_symbolName;
    bool m_shown = false;
};
