#pragma once

#include "gui/dashboard_screen/settings/settings_section.h"

class QComboBox;
class QPlainTextEdit;
class ToggleRow;

// The receipt options in the settings: the printer type (which decides the receipt's layout), what
// of the business identity a receipt shows, and the footer line. The controls show the settings'
// working copy; "Save Section" stores the section.
class ReceiptSection : public SettingsSection
{
    Q_OBJECT

public:
    static QString defaultFooter() { return QStringLiteral("Thank you for shopping with us!"); }

    explicit ReceiptSection(SettingsProvider& settings, std::function<void()> onSaved = {}, QWidget* parent = nullptr);

private:
    void refill();
    void writeShownDefaults();
    void saveSection() override;

    QComboBox* m_printerType = nullptr;
    ToggleRow* m_showLogo = nullptr;
    ToggleRow* m_showAddress = nullptr;
    ToggleRow* m_showPhone = nullptr;
    ToggleRow* m_showTaxBreakdown = nullptr;
    QPlainTextEdit* m_footer = nullptr;
    bool m_filling = false;
};
