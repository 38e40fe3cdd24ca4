/*
 * Shows the holder's working copy of the currency and tax settings and writes the user's edits
 * back to it through updateTax(). The holder's changed signal leads to refill(), which brings the
 * controls in line again. Where the settings lack a choice, refill() also schedules a single write
 * of the defaults. A save stores the tax text once more before it starts the holder's saveTax().
 */
#include "gui/dashboard_screen/settings/tax_section.h"

#include "gui/widgets/choice_box.h"
#include "gui/widgets/settings_form.h"
#include "gui/widgets/toggle_row.h"
#include "core/models/number_text.h"
#include "core/providers/settings_provider.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

TaxSection::TaxSection(SettingsProvider& settings, std::function<void()> onSaved, QWidget* parent)
    : SettingsSection(QStringLiteral("taxSection"), QStringLiteral("currency_exchange"),
                      QStringLiteral("Tax & Currency Settings"), settings, std::move(onSaved), parent)
{
    QVBoxLayout* layout = card();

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

    layout->addWidget(makeSaveButton(QStringLiteral("taxSaveButton"), SaveProgress::Disabled), 0, Qt::AlignLeft);

    // The boxes are heard through activated and the tax field through textEdited, which Qt sends
    // only for the user's own input. What refill() puts into the controls is therefore not written
    // back as an edit.
    connect(m_currency, &QComboBox::activated, this,
            [this](int index) { holder().updateTax({.currency = m_currency->itemText(index)}); });
    connect(m_currencyPosition, &QComboBox::activated, this,
            [this](int index) { holder().updateTax({.currencyPosition = m_currencyPosition->itemText(index)}); });
    connect(m_rounding, &QComboBox::activated, this,
            [this](int index) { holder().updateTax({.rounding = m_rounding->itemText(index)}); });
    connect(m_tax, &QLineEdit::textEdited, this,
            [this](const QString& text) { holder().updateTax({.taxPercent = taxFromText(text)}, false); });
    connect(m_enableTax, &ToggleRow::changedByUser, this, [this](bool on) { holder().updateTax({.enableTax = on}); });
    connect(&holder(), &SettingsProvider::changed, this, &TaxSection::refill);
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
    const Settings& settings = holder().settings();
    const QString tax = settings.taxPercent ? numbers::toText(*settings.taxPercent) : QStringLiteral("0");
    // An equal text is left alone because setText() would move the cursor to the end and clear the
    // undo history.
    if (m_tax->text() != tax)
        m_tax->setText(tax);
    ChoiceBox::show(m_currency, SettingsProvider::currencies(), settings.currency);
    ChoiceBox::show(m_currencyPosition, SettingsProvider::currencyPositions(), settings.currencyPosition);
    ChoiceBox::show(m_rounding, SettingsProvider::roundingChoices(), settings.rounding);
    m_enableTax->display(true, settings.enableTax.value_or(false));

    const bool unset = !settings.currency || !settings.currencyPosition || !settings.enableTax || !settings.rounding;
    // refill() runs inside the changed notification, so the write is put off until that has been
    // handled. A missing tax percentage doesn't count as unset here; it is shown as "0".
    if (unset)
        writeDefaultsOnce([this] { writeShownDefaults(); });
}

void TaxSection::writeShownDefaults()
{
    // The settings are read afresh because this runs later than the refill() that asked for it. A
    // field filled in the meantime keeps its value, and if none is left empty nothing is written.
    const Settings& settings = holder().settings();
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
        holder().updateTax(update);
}

void TaxSection::saveSection()
{
    // Takes the percentage from the field itself, so that a "0" shown for an unset value is stored
    // too, although no edit ever wrote it.
    holder().updateTax({.taxPercent = taxFromText(m_tax->text())});
    // The returned task is dropped on purpose of flow: QCoro lets the coroutine run on without an
    // owner.
    finishSave(holder().saveTax(), QStringLiteral("Tax settings saved"));
}
