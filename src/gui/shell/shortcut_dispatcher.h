#pragma once

#include "core/shortcuts/app_actions.h"
#include "core/shortcuts/app_shortcuts.h"

#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

// Brings the key presses that no control handled to the shortcut map. It watches the whole
// application but acts only on a key press that has travelled up to a window, the application
// window or a dialog over it, unhandled: a text field keeps its Backspace and Delete. The window
// itself is asked first, so a dialog still closes on Escape and presses its default button on
// Enter (a Qt dialog keeps Enter even without one: a dialog whose Enter should act makes that
// action its default button); only what the window leaves unhandled runs the bound action. Menus
// and other pop-ups are left alone.
class ShortcutDispatcher : public QObject
{
    Q_OBJECT

public:
    // The application's bindings and actions (reaching the point-of-sale controls through
    // PosTargets) for `window` and its dialogs; lives as long as the window. Installing twice on
    // the same window returns the first dispatcher.
    static ShortcutDispatcher* install(QWidget* window);

    ShortcutDispatcher(QWidget* window, AppShortcuts::Map shortcuts, AppActions::Map actions);
    ~ShortcutDispatcher() override;

    // Runs the action bound to `combination`; false when nothing is bound to it.
    bool dispatch(const KeyCombination& combination) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool covers(const QWidget* window) const;

    QPointer<QWidget> m_window;
    AppShortcuts::Map m_shortcuts;
    AppActions::Map m_actions;
    // The key press this dispatcher is handing to its window, so it does not look at it twice.
    QEvent* m_forwarding = nullptr;
};
