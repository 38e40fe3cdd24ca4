#include "dashboard_screen/settings/receipt_section.h"

#include "app_notifier.h"
#include "dashboard_screen/settings/busy_button.h"
#include "dashboard_screen/settings/choice_box.h"
#include "dashboard_screen/settings/settings_form.h"
#include "dashboard_screen/settings/toggle_row.h"
#include "providers/app_context.h"
#include "providers/settings_provider.h"
#include "theme/palette.h"
#include "theme/scaler.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

ReceiptSection::ReceiptSection(std::function<void()> onSaved, QWidget* parent)
    : QFrame(parent), m_holder(AppContext::current().settings()), m_onSaved(std::move(onSaved))
{
    setObjectName(QStringLiteral("receiptSection"));
    QVBoxLayout* layout = SettingsForm::makeCard(this);
    layout->addWidget(SettingsForm::titleRow(QStringLiteral("print"), QStringLiteral("Receipt & Printing Settings"),
                                             QColor(palette::accent)));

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

    m_save = new BusyButton(QStringLiteral("Save Section"));
    m_save->setObjectName(QStringLiteral("receiptSaveButton"));
    SettingsForm::onRescale(m_save, [this] {
        m_save->setFont(Scaler::font(SettingsForm::textSize, QFont::DemiBold));
        m_save->setFixedHeight(Scaler::h(SettingsForm::buttonHeight));
    });
    layout->addWidget(m_save, 0, Qt::AlignLeft);

    connect(m_printerType, &QComboBox::activated, this,
            [this](int index) { m_holder.updateReceipt({.printerType = m_printerType->itemText(index)}); });
    connect(m_showLogo, &ToggleRow::changedByUser, this, [this](bool on) { m_holder.updateReceipt({.showLogo = on}); });
    connect(m_showAddress, &ToggleRow::changedByUser, this,
            [this](bool on) { m_holder.updateReceipt({.showAddress = on}); });
    connect(m_showPhone, &ToggleRow::changedByUser, this,
            [this](bool on) { m_holder.updateReceipt({.showPhone = on}); });
    connect(m_showTaxBreakdown, &ToggleRow::changedByUser, this,
            [this](bool on) { m_holder.updateReceipt({.showTaxBreakdown = on}); });
    connect(m_footer, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling)
            m_holder.updateReceipt({.footerMessage = m_footer->toPlainText()}, false);
    });
    connect(m_save, &QPushButton::clicked, this, [this] { saveSection(); });
    connect(&m_holder, &SettingsProvider::changed, this, &ReceiptSection::refill);
    refill();
}

void ReceiptSection::refill()
{
    const Settings& settings = m_holder.settings();
    const QString footer = settings.footerMessage.value_or(defaultFooter());
    if (m_footer->toPlainText() != footer) {
        m_filling = true;
        m_footer->setPlainText(footer);
        m_filling = false;
    }
    ChoiceBox::show(m_printerType, SettingsProvider::printerTypes(), settings.printerType);
    m_showLogo->display(m_holder.canShowLogo(), settings.showLogo.value_or(false));
    m_showAddress->display(m_holder.canShowAddress(), settings.showAddress.value_or(false));
    m_showPhone->display(m_holder.canShowPhone(), settings.showPhone.value_or(false));
    m_showTaxBreakdown->display(m_holder.canUseTaxSystem(), settings.showTaxBreakdown.value_or(false));
    m_save->setEnabled(!m_holder.isSaving());
    m_save->setBusy(m_holder.isSaving());

    const bool blankPrinter = !settings.printerType || settings.printerType->trimmed().isEmpty();
    const bool unsetSwitch =
        !settings.showLogo || !settings.showAddress || !settings.showPhone || !settings.showTaxBreakdown;
    if (!m_defaultsScheduled && (blankPrinter || unsetSwitch)) {
        // Written once, after this notification has been handled: the controls then show what a
        // save stores.
        m_defaultsScheduled = true;
        QTimer::singleShot(0, this, &ReceiptSection::writeShownDefaults);
    }
}

void ReceiptSection::writeShownDefaults()
{
    const Settings& settings = m_holder.settings();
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
        m_holder.updateReceipt(update);
}

QCoro::Task<void> ReceiptSection::saveSection()
{
    const QPointer<ReceiptSection> self(this);
    const Settings& settings = m_holder.settings();
    m_holder.updateReceipt({.printerType = settings.printerType.value_or(SettingsProvider::defaultPrinterType()),
                            .footerMessage = m_footer->toPlainText()});
    auto saving = m_holder.saveReceipt();
    const bool saved = co_await std::move(saving);
    if (!self)
        co_return;
    if (!saved) {
        AppNotifier::error(QStringLiteral("Save failed. Please try again."));
        co_return;
    }
    AppNotifier::success(QStringLiteral("Receipt settings saved"));
    if (m_onSaved)
        m_onSaved();
}
