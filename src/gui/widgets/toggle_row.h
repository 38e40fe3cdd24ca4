#pragma once

#include <QFrame>

#include <optional>

class QLabel;
class SwitchButton;

// One switch of the settings with its label. An unavailable row is greyed and its switch shows off
// and cannot be changed, whatever value it was given.
class ToggleRow : public QFrame
{
    Q_OBJECT

public:
    explicit ToggleRow(const QString& label, QWidget* parent = nullptr);

    SwitchButton* switchButton() const { return m_switch; }
    QString label() const;
    bool isAvailable() const { return m_available; }

    // What the row shows: `value` when available, off otherwise.
    void display(bool available, bool value);

Q_SIGNALS:
    // The user flipped the switch.
    void changedByUser(bool value);

private:
    QLabel* m_label = nullptr;
    SwitchButton* m_switch = nullptr;
    bool m_available = true;
    std::optional<bool> m_styledFor;
};
