#pragma once

#include "gui/shell/route_names.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class BusyButton;
class ManagementFrame;
class QLabel;
class AppContext;
class SettingsProvider;

// Where the owner, or a user with the right to edit settings, keeps the shop's settings. Until the
// saved settings name the company, phone, address and printer type it runs as first-run setup: a
// note on what is still locked, the four setup sections one under the other (each folds into a
// tile once saved) and a footer that saves everything and opens the home dashboard. Once they do,
// the side menu shows and all five sections are open.
class SettingsScreen : public QWidget
{
    Q_OBJECT

public:
    static QString routeName() { return QString::fromUtf8(routeNames::settings); }

    enum class Mode {
        noPermission,
        loading,
        firstRun,
        normal,
    };

    // Reads and saves the settings of `context`, which outlives the screen.
    explicit SettingsScreen(AppContext& context, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // The keys of the sections saved during this visit ("business", "receipt", "tax", "security").
    QSet<QString> savedKeys() const { return m_savedKeys; }

private:
    // Follows the settings holder: rebuilds the body when the mode changed, otherwise only folds
    // or opens first-run sections and updates the indicator and the footer.
    void refresh();
    void rebuildBody(Mode mode);
    QWidget* buildSections(bool firstRun);
    QWidget* collapsedTile(const QString& key, const QString& title);
    QWidget* firstRunSlotContent(const QString& key);
    void updateFirstRunSlots();
    void markSaved(const QString& key);
    void editSection(const QString& key);
    QWidget* buildStickyFooter();
    void updateStickyFooter();
    void updateSyncIndicator();
    void updateSideMenu(bool setUp);
    QWidget* buildNoPermissionView();
    QCoro::Task<void> setUp();
    QCoro::Task<void> completeSetup();

    AppContext& m_context;
    SettingsProvider* m_holder = nullptr;
    QSet<QString> m_savedKeys;
    Mode m_mode = Mode::noPermission;
    bool m_built = false;

    ManagementFrame* m_frame = nullptr;
    QLabel* m_footerText = nullptr;
    BusyButton* m_finish = nullptr;
    QLabel* m_syncIcon = nullptr;
    QLabel* m_syncText = nullptr;
    // First-run mode: the holder of each section's place, and what it shows now.
    QMap<QString, QWidget*> m_slots;
    QMap<QString, bool> m_slotFolded;
};
