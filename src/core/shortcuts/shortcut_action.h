#pragma once

#include <QString>

#include <functional>

// What one intent does: write its line to the debug console, then call its callback. Always
// enabled; the line is written even when the callback then finds nothing to act on.
class ShortcutAction
{
public:
    ShortcutAction() = default;
    ShortcutAction(QString keyText, QString label, std::function<void()> callback);

    const QString& keyText() const { return m_keyText; }
    const QString& label() const { return m_label; }
    bool isEnabled() const { return true; }
    // "⌨️ [<key text>] → <label>"
    QString consoleLine() const;

    void invoke() const;

private:
    QString m_keyText;
    QString m_label;
    std::function<void()> m_callback;
};
