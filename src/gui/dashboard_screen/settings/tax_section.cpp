#include "dashboard_screen/settings/tax_section.h"

#include "app_notifier.h"
#include "dashboard_screen/settings/choice_box.h"
#include "dashboard_screen/settings/settings_form.h"
#include "dashboard_screen/settings/toggle_row.h"
#include "models/number_text.h"
#include "providers/app_context.h"
#include "providers/settings_provider.h"
#include "theme/palette.h"
#include "theme/scaler.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

TaxSection::TaxSection(std::function<void()> onSaved, QWidget* parent)
    : QFrame(parent), m_holder(AppContext::current().settings()), m_onSaved(std::move(onSaved))
{
    setObjectName(QStringLiteral("taxSection"));
    QVBoxLayout* layout = SettingsForm::makeCard(this);
    layout->addWidget(SettingsForm::titleRow(QStringLiteral("currency_exchange"),
                                             QStringLiteral("Tax & Currency Settings"), QColor(palette::accent)));

    m_currency = SettingsForm::comboBox(QStringLiteral("currencyBox"));
    m_currencyPosition = SettingsForm::comboBox(QStringLiteral("currencyPositionBox"));
    layout->addWidget(
        SettingsForm::pair(SettingsForm::captioned(QStringLiteral("Currency Symbol"), m_currency),
                           SettingsForm::captioned(QStringLiteral("Currency Position"), m_currencyPosition)));

    m_tax = SettingsForm::lineEdit(QStringLiteral("taxPercentField"));
    m_tax->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_enableTax = new ToggleRow(QStringLiteral("Enable Tax"));
    m_enableTax->setObjectName(QStringLiteral("enableTaxRow"));
    auto* enableBox = new QWidget;
    auto* enableLayout = new QVBoxLayout(enableBox);
    enableLayout->setContentsMargins(0, 0, 0, 0);
    enableLayout->addStretch(1);
    enableLayout->addWidget(m_enableTax);
    layout->addWidget(SettingsForm::pair(SettingsForm::captioned(QStringLiteral("Default Tax %"), m_tax), enableBox));

    m_rounding = SettingsForm::comboBox(QStringLiteral("roundingBox"));
    layout->addWidget(SettingsForm::captioned(QStringLiteral("Round Off Setting"), m_rounding));

    m_save = new QPushButton(QStringLiteral("Save Section"));
    m_save->setObjectName(QStringLiteral("taxSaveButton"));
    SettingsForm::onRescale(m_save, [this] {
        m_save->setFont(Scaler::font(SettingsForm::textSize, QFont::DemiBold));
        m_save->setFixedHeight(Scaler::h(SettingsForm::buttonHeight));
    });
    layout->addWidget(m_save, 0, Qt::AlignLeft);

    connect(m_currency, &QComboBox::activated, this,
            [this](int index) { m_holder.updateTax({.currency = m_currency->itemText(index)}); });
    connect(m_currencyPosition, &QComboBox::activated, this,
            [this](int index) { m_holder.updateTax({.currencyPosition = m_currencyPosition->itemText(index)}); });
    connect(m_rounding, &QComboBox::activated, this,
            [this](int index) { m_holder.updateTax({.rounding = m_rounding->itemText(index)}); });
    connect(m_tax, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_holder.updateTax({.taxPercent = taxFromText(text)}, false); });
    connect(m_enableTax, &ToggleRow::changedByUser, this, [this](bool on) { m_holder.updateTax({.enableTax = on}); });
    connect(m_save, &QPushButton::clicked, this, [this] { saveSection(); });
    connect(&m_holder, &SettingsProvider::changed, this, &TaxSection::refill);
    refill();
}

double TaxSection::taxFromText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

void TaxSection::refill()
{
    const Settings& settings = m_holder.settings();
    const QString tax = settings.taxPercent ? numbers::toText(*settings.taxPercent) : QStringLiteral("0");
    if (m_tax->text() != tax)
        m_tax->setText(tax);
    ChoiceBox::show(m_currency, SettingsProvider::currencies(), settings.currency);
    ChoiceBox::show(m_currencyPosition, SettingsProvider::currencyPositions(), settings.currencyPosition);
    ChoiceBox::show(m_rounding, SettingsProvider::roundingChoices(), settings.rounding);
    m_enableTax->display(true, settings.enableTax.value_or(false));
    m_save->setEnabled(!m_holder.isSaving());

    const bool unset = !settings.currency || !settings.currencyPosition || !settings.enableTax || !settings.rounding;
    if (!m_defaultsScheduled && unset) {
        // Written once, after this notification has been handled: the controls then show what a
        // save stores.
        m_defaultsScheduled = true;
        QTimer::singleShot(0, this, &TaxSection::writeShownDefaults);
    }
}

void TaxSection::writeShownDefaults()
{
    const Settings& settings = m_holder.settings();
    SettingsProvider::TaxUpdate update;
    if (!settings.currency)
        update.currency = SettingsProvider::defaultCurrency();
    if (!settings.currencyPosition)
        update.currencyPosition = SettingsProvider::defaultCurrencyPosition();
    if (!settings.enableTax)
        update.enableTax = true;
    if (!settings.rounding)
        update.rounding = SettingsProvider::defaultRounding();
    if (update.currency || update.currencyPosition || update.enableTax || update.rounding)
        m_holder.updateTax(update);
}

QCoro::Task<void> TaxSection::saveSection()
{
    const QPointer<TaxSection> self(this);
    m_holder.updateTax({.taxPercent = taxFromText(m_tax->text())});
    auto saving = m_holder.saveTax();
    const bool saved = co_await std::move(saving);
    if (!self)
        co_return;
    if (!saved) {
        AppNotifier::error(QStringLiteral("Save failed. Please try again."));
        co_return;
    }
    AppNotifier::success(QStringLiteral("Tax settings saved"));
    if (m_onSaved)
        m_onSaved();
}
