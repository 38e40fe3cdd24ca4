/*
 * Ties the receipt controls to the settings' working copy in both directions. A user's change is
 * written through updateReceipt, and the holder's changed signal runs refill, which puts the held
 * values back into the controls. Where the printer type or a switch has no value yet, refill asks
 * for defaults to be written. Saving first brings the printer type and footer in the working copy
 * up to date, then stores the section.
 */
#include "gui/dashboard_screen/settings/receipt_section.h"

#include "gui/widgets/choice_box.h"
#include "gui/widgets/settings_form.h"
#include "gui/widgets/toggle_row.h"
#include "core/providers/settings_provider.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ReceiptSection::ReceiptSection(SettingsProvider& settings, std::function<void()> onSaved, QWidget* parent)
    : SettingsSection(QStringLiteral("receiptSection"), QStringLiteral("print"),
                      QStringLiteral("Receipt & Printing Settings"), settings, std::move(onSaved), parent)
{
    QVBoxLayout* layout = card();

    m_printerType = SettingsForm::comboBox(QStringLiteral("printerTypeBox"));
    layout->addWidget(SettingsForm::captioned(QStringLiteral("Printer Type"), m_printerType));

    m_showLogo = new ToggleRow(QStringLiteral("Show Logo on Receipt"));
    m_showLogo->setObjectName(QStringLiteral("showLogoRow"));
    m_showAddress = new ToggleRow(QStringLiteral("Show Address on Receipt"));
    m_showAddress->setObjectName(QStringLiteral("showAddressRow"));
    m_showPhone = new ToggleRow(QStringLiteral("Show Phone Number"));
    m_showPhone->setObjectName(QStringLiteral("showPhoneRow"));
    m_showTaxBreakdown = new ToggleRow(QStringLiteral("Show Tax Breakdown"));
    m_showTaxBreakdown->setObjectName(QStringLiteral("showTaxBreakdownRow"));
    layout->addWidget(SettingsForm::pair(m_showLogo, m_showAddress));
    layout->addWidget(SettingsForm::pair(m_showPhone, m_showTaxBreakdown));

    m_footer = SettingsForm::multiLine(QStringLiteral("footerField"), 3);
    layout->addWidget(SettingsForm::captioned(QStringLiteral("Receipt Footer Message"), m_footer));

    layout->addWidget(makeSaveButton(QStringLiteral("receiptSaveButton"), SaveProgress::Ring), 0, Qt::AlignLeft);

    // activated fires for a user's choice and not when code sets the box, so refill can show a
    // value without it being written back.
    connect(m_printerType, &QComboBox::activated, this,
            [this](int index) { holder().updateReceipt({.printerType = m_printerType->itemText(index)}); });
    connect(m_showLogo, &ToggleRow::changedByUser, this, [this](bool on) { holder().updateReceipt({.showLogo = on}); });
    connect(m_showAddress, &ToggleRow::changedByUser, this,
            [this](bool on) { holder().updateReceipt({.showAddress = on}); });
    connect(m_showPhone, &ToggleRow::changedByUser, this,
            [this](bool on) { holder().updateReceipt({.showPhone = on}); });
    connect(m_showTaxBreakdown, &ToggleRow::changedByUser, this,
            [this](bool on) { holder().updateReceipt({.showTaxBreakdown = on}); });
    // textChanged fires for setPlainText too, so m_filling marks text that refill puts in. Without
    // it, merely showing the default footer would write it to the working copy.
    connect(m_footer, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling)
            holder().updateReceipt({.footerMessage = m_footer->toPlainText()}, false);
    });
    connect(&holder(), &SettingsProvider::changed, this, &ReceiptSection::refill);
    refill();
}

void ReceiptSection::refill()
{
    const Settings& settings = holder().settings();
    // Only an unset footer gives the default text. A held empty string stays empty, so the user
    // can leave the footer blank.
    const QString footer = settings.footerMessage.value_or(defaultFooter());
    // Setting the same text again would throw the cursor back to the start while the user is
    // typing.
    if (m_footer->toPlainText() != footer) {
        m_filling = true;
        m_footer->setPlainText(footer);
        m_filling = false;
    }
    ChoiceBox::show(m_printerType, SettingsProvider::printerTypes(), settings.printerType);
    m_showLogo->display(holder().canShowLogo(), settings.showLogo.value_or(false));
    m_showAddress->display(holder().canShowAddress(), settings.showAddress.value_or(false));
    m_showPhone->display(holder().canShowPhone(), settings.showPhone.value_or(false));
    m_showTaxBreakdown->display(holder().canUseTaxSystem(), settings.showTaxBreakdown.value_or(false));

    // A printer type made of spaces counts as unset, and a single missing switch is enough to ask
    // for defaults. Until they are written, an unset switch is shown as off.
    const bool blankPrinter = !settings.printerType || settings.printerType->trimmed().isEmpty();
    const bool unsetSwitch =
        !settings.showLogo || !settings.showAddress || !settings.showPhone || !settings.showTaxBreakdown;
    if (blankPrinter || unsetSwitch)
        writeDefaultsOnce([this] { writeShownDefaults(); });
}

// Reads the settings afresh and fills just what has no value when it runs, so a switch the user
// turned off stays off. With showLogo false, showAddress unset and the rest set, the update
// carries showAddress = true and nothing else.
void ReceiptSection::writeShownDefaults()
{
    const Settings& settings = holder().settings();
    SettingsProvider::ReceiptUpdate update;
    if (!settings.printerType || settings.printerType->trimmed().isEmpty())
        update.printerType = SettingsProvider::defaultPrinterType();
    if (!settings.showLogo)
        update.showLogo = true;
    if (!settings.showAddress)
        update.showAddress = true;
    if (!settings.showPhone)
        update.showPhone = true;
    if (!settings.showTaxBreakdown)
        update.showTaxBreakdown = true;
    if (update.printerType || update.showLogo || update.showAddress || update.showPhone || update.showTaxBreakdown)
        holder().updateReceipt(update);
}

// The footer is sent again because writeShownDefaults does not cover it: a default footer that was
// shown but never edited enters the working copy here.
void ReceiptSection::saveSection()
{
    const Settings& settings = holder().settings();
    holder().updateReceipt({.printerType = settings.printerType.value_or(SettingsProvider::defaultPrinterType()),
                            .footerMessage = m_footer->toPlainText()});
    finishSave(holder().saveReceipt(), QStringLiteral("Receipt settings saved"));
}
