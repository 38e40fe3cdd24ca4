#pragma once

#include "gui/dashboard_screen/settings/settings_section.h"

#include <QString>

#include <optional>

class LogoPreview;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The shop's identity in the settings: name, tagline, phone and WhatsApp numbers, e-mail, website,
// address, tax number and the logo. Each typed change goes into the settings' working copy at once;
// the fields are filled from it once, when the section is made. "Save Section" stores the section.
class BusinessSection : public SettingsSection
{
    Q_OBJECT

public:
    // `onSaved` runs after a successful save (first-run setup folds the section then).
    explicit BusinessSection(SettingsProvider& settings, std::function<void()> onSaved = {}, QWidget* parent = nullptr);

    // The logo picked here and not yet saved.
    std::optional<QString> pickedLogoPath() const { return m_pickedLogoPath; }
    bool isLogoBusy() const { return m_logoBusy; }

private:
    void refill();
    void syncTextFields();
    void showLogo();
    QCoro::Task<void> pickLogo();
    void saveSection() override;
    void savedHere() override;

    QLineEdit* m_companyName = nullptr;
    QLineEdit* m_tagline = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_whatsapp = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_website = nullptr;
    QPlainTextEdit* m_address = nullptr;
    QLineEdit* m_ntn = nullptr;
    LogoPreview* m_logo = nullptr;
    QPushButton* m_upload = nullptr;
    std::optional<QString> m_pickedLogoPath;
    bool m_logoBusy = false;
    bool m_fieldsFilled = false;
    bool m_filling = false;
};
