#pragma once

#include "gui/dashboard_screen/settings/settings_section.h"

class QComboBox;
class QLineEdit;
class ToggleRow;

// Currency and tax in the settings: the currency and where it stands next to an amount, the default
// tax percentage and whether tax applies, and the rounding choice. The controls show the settings'
// working copy; "Save Section" stores the section.
class TaxSection : public SettingsSection
{
    Q_OBJECT

public:
    explicit TaxSection(SettingsProvider& settings, std::function<void()> onSaved = {}, QWidget* parent = nullptr);

    // The tax field's text as a number: 0 for a text that is not a finite number.
    static double taxFromText(const QString& text);

private:
    void refill();
    void writeShownDefaults();
    void saveSection() override;

    QComboBox* m_currency = nullptr;
    QComboBox* m_currencyPosition = nullptr;
    QLineEdit* m_tax = nullptr;
    ToggleRow* m_enableTax = nullptr;
    QComboBox* m_rounding = nullptr;
};
