/*
 * Pairs a printable key text and label with the function that an intent runs.
 */
#include "core/shortcuts/shortcut_action.h"

#include "core/logging.h"

#include <utility>

ShortcutAction::ShortcutAction(QString keyText, QString label, std::function<void()> callback)
    : m_keyText(std::move(keyText)), m_label(std::move(label)), m_callback(std::move(callback))
{
}

QString ShortcutAction::consoleLine() const
{
    // Both values go in with one call, so a "%2" inside the key text would not be replaced.
    return QStringLiteral("⌨️ [%1] → %2").arg(m_keyText, m_label);
}

void ShortcutAction::invoke() const
{
    qCInfo(lcUi).noquote() << consoleLine();
    // A copy: the callback may replace whatever holds this action.
    const std::function<void()> callback = m_callback;
    if (callback)
        callback();
}
