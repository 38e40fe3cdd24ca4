#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class AppContext;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class SyncStatusButton;

// The top bar of every management screen. At its right end: the "Add New" menu of quick links, the
// "POS" button, the synchronisation button, the Online/Offline badge and the profile menu with the
// signed-in user's name, e-mail and role and "Logout". Every screen it opens replaces the current
// one once the frame being drawn has ended. A quick link to a screen behind a permission module
// opens only for a user who may view that module (the catalogue's module of its screen), as the side
// menu's entries do.
class Header : public QWidget
{
    Q_OBJECT

public:
    // Reads the user, the connectivity and the synchronisation from `context`, which outlives it.
    explicit Header(AppContext& context, QWidget* parent = nullptr);

    // "OWNER", "ADMIN", "STAFF"; any other role upper-cased.
    static QString roleLabel(const QString& role);

    QPushButton* addNewButton() const { return m_addNewButton; }
    QPushButton* posButton() const { return m_posButton; }
    SyncStatusButton* syncButton() const { return m_syncButton; }
    QFrame* networkBadge() const { return m_networkBadge; }
    QString networkText() const;
    QPushButton* profileButton() const { return m_profileButton; }
    // The initial shown on the profile button.
    QString initial() const;

    // The popups, none until first opened. The "Add New" card holds one tile per quick link, the
    // profile card the user's details and "Logout".
    QMenu* addNewMenu() const { return m_addNewMenu; }
    QMenu* profileMenu() const { return m_profileMenu; }

private:
    struct Tile
    {
        QString label;
        QString icon;
        QString route;
    };
    static QList<Tile> tiles();

    void buildAddNewMenu();
    QToolButton* buildGridItem(const Tile& tile);
    void buildProfileMenu();
    void openAddNewMenu();
    void openProfileMenu();
    // Opens the popup below `anchor` (`offset` design units below its top), kept inside the window.
    void popUp(QMenu* menu, QWidget* anchor, double offset);
    void openTile(const Tile& tile);
    void refreshNetworkStatus();
    void refreshProfile();
    void rescale();
    QCoro::Task<void> logout();
    // After the frame being drawn, the route's screen in place of the current one.
    void safeNavigate(const QString& route);

    AppContext& m_context;
    QPushButton* m_addNewButton = nullptr;
    QPushButton* m_posButton = nullptr;
    SyncStatusButton* m_syncButton = nullptr;
    QFrame* m_networkBadge = nullptr;
    QLabel* m_networkIcon = nullptr;
    QLabel* m_networkLabel = nullptr;
    QPushButton* m_profileButton = nullptr;
    QMenu* m_addNewMenu = nullptr;
    QMenu* m_profileMenu = nullptr;
    QList<std::function<void()>> m_rescalers;
    bool m_signingOut = false;
};
