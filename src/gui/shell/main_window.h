#pragma once

#include <QMainWindow>

class AppContext;
class Navigator;
class QStackedWidget;

// The application's one window. Its screens sit in a stack driven by the navigator, which starts
// on the splash route alone; the stack is wrapped once in the sync trigger and, outside it, the
// offline gate. The window's size sets the layout scale, key presses that no control handled reach
// the shortcut map, Alt+Left and the mouse's back button leave a pushed screen, toasts show at its
// top right, and a forced sign-out leaves the login screen as the only screen.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(AppContext& context, QWidget* parent = nullptr);

    Navigator* navigator() const { return m_navigator; }

private:
    QStackedWidget* m_screens = nullptr;
    Navigator* m_navigator = nullptr;
};
