#include "gui/shell/shortcut_dispatcher.h"

#include "core/shortcuts/pos_targets.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

ShortcutDispatcher* ShortcutDispatcher::install(QWidget* window)
{
    if (!window)
        return nullptr;
    if (auto* existing = window->findChild<ShortcutDispatcher*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ShortcutDispatcher(window, AppShortcuts::getShortcuts(),
                                  AppActions::build(PosTargets::shortcutCallbacks()));
}

ShortcutDispatcher::ShortcutDispatcher(QWidget* window, AppShortcuts::Map shortcuts, AppActions::Map actions)
    : QObject(window), m_window(window), m_shortcuts(std::move(shortcuts)), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("shortcutDispatcher"));
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ShortcutDispatcher::~ShortcutDispatcher()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool ShortcutDispatcher::dispatch(const KeyCombination& combination) const
{
    const auto binding = m_shortcuts.find(combination);
    if (binding == m_shortcuts.end())
        return false;
    const auto action = m_actions.find(binding->second);
    if (action == m_actions.end() || !action->second.isEnabled())
        return false;
    // A copy: the action may close the window that owns this dispatcher.
    const ShortcutAction run = action->second;
    run.invoke();
    return true;
}

bool ShortcutDispatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || event == m_forwarding || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    // A key press reaches a window only when every control between the focus and the window left
    // it unhandled, or when nothing inside the window has the focus.
    if (!target->isWindow() || !covers(target))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<KeyCombination> combination = KeyCombination::fromKeyEvent(*key);
    if (!combination || !m_shortcuts.contains(*combination))
        return false;

    // The window's own handling comes first (a dialog's Escape, its default button, a
    // calculator's keys); the map gets only what it leaves.
    QPointer<ShortcutDispatcher> self(this);
    QEvent* const outer = std::exchange(m_forwarding, event);
    key->accept();
    QCoreApplication::sendEvent(target, key);
    if (!self)
        return true;
    m_forwarding = outer;
    if (!key->isAccepted())
        dispatch(*combination);
    key->accept();
    return true;
}

bool ShortcutDispatcher::covers(const QWidget* window) const
{
    if (!m_window)
        return false;
    if (window != m_window) {
        const Qt::WindowType type = window->windowType();
        if (type != Qt::Dialog && type != Qt::Sheet)
            return false;
    }
    // A dialog belongs to the window it was opened over, possibly through other dialogs.
    for (const QWidget* current = window; current;
         current = current->parentWidget() ? current->parentWidget()->window() : nullptr) {
        if (current == m_window)
            return true;
    }
    return false;
}
