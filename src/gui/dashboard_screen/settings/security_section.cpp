#include "dashboard_screen/settings/security_section.h"

#include "app_notifier.h"
#include "dashboard_screen/settings/settings_form.h"
#include "providers/app_context.h"
#include "providers/settings_provider.h"
#include "theme/palette.h"
#include "theme/scaler.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SecuritySection::SecuritySection(std::function<void()> onSaved, QWidget* parent)
    : QFrame(parent), m_holder(AppContext::current().settings()), m_onSaved(std::move(onSaved))
{
    setObjectName(QStringLiteral("securitySection"));
    QVBoxLayout* layout = SettingsForm::makeCard(this);
    layout->addWidget(
        SettingsForm::titleRow(QStringLiteral("shield"), QStringLiteral("Security & System"), QColor(palette::accent)));

    m_pin = SettingsForm::lineEdit(QStringLiteral("pinField"));
    m_pin->setEchoMode(QLineEdit::Password);
    m_pin->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    layout->addWidget(SettingsForm::captioned(QStringLiteral("Change POS PIN"), m_pin));

    m_save = new QPushButton(QStringLiteral("Save Section"));
    m_save->setObjectName(QStringLiteral("securitySaveButton"));
    SettingsForm::onRescale(m_save, [this] {
        m_save->setFont(Scaler::font(SettingsForm::textSize, QFont::DemiBold));
        m_save->setFixedHeight(Scaler::h(SettingsForm::buttonHeight));
    });
    layout->addWidget(m_save, 0, Qt::AlignLeft);

    connect(m_pin, &QLineEdit::textEdited, this, [this] { m_holder.updateSecurity(typedPin(), false); });
    connect(m_save, &QPushButton::clicked, this, [this] { saveSection(); });
    connect(&m_holder, &SettingsProvider::changed, this, &SecuritySection::refill);
    refill();
}

std::optional<QString> SecuritySection::typedPin() const
{
    const QString text = m_pin->text();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void SecuritySection::refill()
{
    const QString pin = m_holder.settings().posPin.value_or(QString());
    if (m_pin->text() != pin)
        m_pin->setText(pin);
    m_save->setEnabled(!m_holder.isSaving());
}

QCoro::Task<void> SecuritySection::saveSection()
{
    const QPointer<SecuritySection> self(this);
    m_holder.updateSecurity(typedPin());
    auto saving = m_holder.saveSecurity();
    const bool saved = co_await std::move(saving);
    if (!self)
        co_return;
    if (!saved) {
        AppNotifier::error(QStringLiteral("Save failed. Please try again."));
        co_return;
    }
    AppNotifier::success(QStringLiteral("Security settings saved"));
    if (m_onSaved)
        m_onSaved();
}
