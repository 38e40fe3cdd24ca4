#pragma once

#include <QObject>
#include <QPointer>

class Navigator;
class QEvent;
class QWidget;

// The system's back navigation for the application window: Alt+Left and the mouse's back button
// take the navigator back from a screen pushed on top of another (a recovery page, the login page
// opened from the registration form, the settings opened from the dashboard). A screen that
// replaced its predecessor stays. Presses aimed at another window (a dialog, a popup) are left
// alone.
class BackNavigation : public QObject
{
    Q_OBJECT

public:
    // Watches the application's input for `window`; lives as long as the window.
    static BackNavigation* install(QWidget* window, Navigator* navigator);

    BackNavigation(QWidget* window, Navigator* navigator);
    ~BackNavigation() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool isBackRequest(const QEvent* event);

    QPointer<QWidget> m_window;
    QPointer<Navigator> m_navigator;
};
