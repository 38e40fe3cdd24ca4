#pragma once

#include <QFrame>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class SettingsProvider;

// The point-of-sale PIN in the settings, typed hidden. An emptied field keeps the stored PIN.
class SecuritySection : public QFrame
{
    Q_OBJECT

public:
    explicit SecuritySection(std::function<void()> onSaved = {}, QWidget* parent = nullptr);

private:
    void refill();
    // The field's text, or none when it is empty (which leaves the held PIN as it is).
    std::optional<QString> typedPin() const;
    QCoro::Task<void> saveSection();

    SettingsProvider& m_holder;
    std::function<void()> m_onSaved;
    QLineEdit* m_pin = nullptr;
    QPushButton* m_save = nullptr;
};
