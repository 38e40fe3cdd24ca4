#pragma once

#include "gui/dashboard_screen/settings/settings_section.h"

#include <optional>

class QLineEdit;

// The point-of-sale PIN in the settings, typed hidden. An emptied field keeps the stored PIN.
class SecuritySection : public SettingsSection
{
    Q_OBJECT

public:
    explicit SecuritySection(SettingsProvider& settings, std::function<void()> onSaved = {}, QWidget* parent = nullptr);

private:
    void refill();
    // The field's text, or none when it is empty (which leaves the held PIN as it is).
    std::optional<QString> typedPin() const;
    void saveSection() override;

    QLineEdit* m_pin = nullptr;
};
