/*
 * Keeps the PIN field and the settings' working copy in step. Typing sends typedPin to the holder,
 * the holder's changed signal runs refill, and saving sends the field once more before storing.
 * Typing is followed through textEdited, which setText does not raise, so refill cannot write back
 * what it has just shown.
 */
#include "gui/dashboard_screen/settings/security_section.h"

#include "gui/widgets/settings_form.h"
#include "core/providers/settings_provider.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SecuritySection::SecuritySection(SettingsProvider& settings, std::function<void()> onSaved, QWidget* parent)
    : SettingsSection(QStringLiteral("securitySection"), QStringLiteral("shield"), QStringLiteral("Security & System"),
                      settings, std::move(onSaved), parent)
{
    QVBoxLayout* layout = card();

    m_pin = SettingsForm::lineEdit(QStringLiteral("pinField"));
    m_pin->setEchoMode(QLineEdit::Password);
    m_pin->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    layout->addWidget(SettingsForm::captioned(QStringLiteral("Change POS PIN"), m_pin));

    layout->addWidget(makeSaveButton(QStringLiteral("securitySaveButton"), SaveProgress::Disabled), 0, Qt::AlignLeft);

    connect(m_pin, &QLineEdit::textEdited, this, [this] { holder().updateSecurity(typedPin(), false); });
    connect(&holder(), &SettingsProvider::changed, this, &SecuritySection::refill);
    refill();
}

std::optional<QString> SecuritySection::typedPin() const
{
    const QString text = m_pin->text();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Sets the text only when it differs, which leaves the cursor alone during typing. An emptied
// field does not clear the held PIN, so with "1234" held the next changed signal shows "1234"
// again.
void SecuritySection::refill()
{
    const QString pin = holder().settings().posPin.value_or(QString());
    if (m_pin->text() != pin)
        m_pin->setText(pin);
}

void SecuritySection::saveSection()
{
    holder().updateSecurity(typedPin());
    finishSave(holder().saveSecurity(), QStringLiteral("Security settings saved"));
}
