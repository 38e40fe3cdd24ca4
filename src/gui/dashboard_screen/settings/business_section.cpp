/*
 * Edits the company details and the logo, with the settings holder as the shared state. Typing
 * goes into the holder field by field, and its change signal comes back to refill, which fills the
 * texts once and afterwards refreshes just the logo. A picked logo is first copied by the logo
 * store, then shown and passed to the holder. Saving checks the required fields, sends all values
 * in one update and hands the holder's save task to the base class; savedHere then drops the
 * separate note of the picked logo.
 */
#include "gui/dashboard_screen/settings/business_section.h"

#include "core/app_notifier.h"
#include "gui/dashboard_screen/settings/logo_preview.h"
#include "gui/widgets/settings_form.h"
#include "core/logging.h"
#include "gui/platform/file_picker.h"
#include "core/pos_error.h"
#include "core/providers/settings_provider.h"
#include "core/services/logo_store.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

BusinessSection::BusinessSection(SettingsProvider& settings, std::function<void()> onSaved, QWidget* parent)
    : SettingsSection(QStringLiteral("businessSection"), QStringLiteral("business"),
                      QStringLiteral("Business Information"), settings, std::move(onSaved), parent)
{
    QVBoxLayout* layout = card();

    m_companyName = SettingsForm::lineEdit(QStringLiteral("companyNameField"));
    m_tagline = SettingsForm::lineEdit(QStringLiteral("taglineField"));
    m_phone = SettingsForm::lineEdit(QStringLiteral("phoneField"));
    m_whatsapp = SettingsForm::lineEdit(QStringLiteral("whatsappField"));
    m_email = SettingsForm::lineEdit(QStringLiteral("emailField"));
    m_website = SettingsForm::lineEdit(QStringLiteral("websiteField"));
    m_address = SettingsForm::multiLine(QStringLiteral("addressField"), 3);
    m_ntn = SettingsForm::lineEdit(QStringLiteral("ntnField"));

    auto* top = new QWidget;
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_logo = new LogoPreview;
    topLayout->addWidget(m_logo, 0, Qt::AlignTop);
    auto* names = new QWidget;
    auto* namesLayout = new QVBoxLayout(names);
    namesLayout->setContentsMargins(0, 0, 0, 0);
    namesLayout->addWidget(SettingsForm::captioned(QStringLiteral("Company Name *"), m_companyName));
    namesLayout->addWidget(SettingsForm::captioned(QStringLiteral("Business Tagline"), m_tagline));
    topLayout->addWidget(names, 1);
    Scaler::onRescale(top, [topLayout, namesLayout] {
        topLayout->setSpacing(Scaler::w(SettingsForm::gap + 4));
        namesLayout->setSpacing(Scaler::h(10));
    });
    layout->addWidget(top);
    layout->addWidget(SettingsForm::pair(SettingsForm::captioned(QStringLiteral("Phone Number *"), m_phone),
                                         SettingsForm::captioned(QStringLiteral("WhatsApp Number"), m_whatsapp)));
    layout->addWidget(SettingsForm::pair(SettingsForm::captioned(QStringLiteral("Email Address"), m_email),
                                         SettingsForm::captioned(QStringLiteral("Website"), m_website)));
    layout->addWidget(SettingsForm::captioned(QStringLiteral("Business Address *"), m_address));
    layout->addWidget(SettingsForm::captioned(QStringLiteral("NTN / Tax ID"), m_ntn));

    auto* buttons = new QWidget;
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    // Kept as a member because showLogo switches it off while a logo is being stored.
    m_upload = new QPushButton(QStringLiteral("Upload Logo"));
    m_upload->setObjectName(QStringLiteral("uploadLogoButton"));
    m_upload->setProperty("variant", QStringLiteral("outlined"));
    m_upload->setIcon(Icons::icon(QStringLiteral("upload"), QColor(palette::accent)));
    SettingsForm::scaleButton(m_upload);
    buttonsLayout->addWidget(m_upload);
    buttonsLayout->addWidget(makeSaveButton(QStringLiteral("businessSaveButton"), SaveProgress::Ring));
    buttonsLayout->addStretch(1);
    Scaler::onRescale(buttons, [this, buttonsLayout] {
        buttonsLayout->setSpacing(Scaler::w(12));
        m_upload->setIconSize(QSize(Scaler::sp(18), Scaler::sp(18)));
    });
    layout->addWidget(buttons);

    // Name, phone and address decide whether setup can finish and which receipt switches are
    // available, so their changes notify; the other fields change quietly.
    const auto quiet = [this](QLineEdit* field, std::optional<QString> SettingsProvider::BusinessUpdate::*member) {
        // The member pointer chooses which field of the update is set; the others stay empty
        // optionals. Typing "Fresh" as the tagline sends an update that holds only the tagline.
        connect(field, &QLineEdit::textEdited, this, [this, member](const QString& text) {
            SettingsProvider::BusinessUpdate update;
            update.*member = text;
            holder().updateBusiness(update, false);
        });
    };
    connect(m_companyName, &QLineEdit::textEdited, this,
            [this](const QString& text) { holder().updateBusiness({.companyName = text}); });
    connect(m_phone, &QLineEdit::textEdited, this,
            [this](const QString& text) { holder().updateBusiness({.phone = text}); });
    // QPlainTextEdit has no signal for user edits alone: textChanged also fires when
    // syncTextFields sets the text. The flag keeps that filling from being written back as an
    // edit; the line edits need no such guard, since textEdited ignores setText.
    connect(m_address, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling)
            holder().updateBusiness({.address = m_address->toPlainText()});
    });
    quiet(m_tagline, &SettingsProvider::BusinessUpdate::tagline);
    quiet(m_whatsapp, &SettingsProvider::BusinessUpdate::whatsapp);
    quiet(m_email, &SettingsProvider::BusinessUpdate::email);
    quiet(m_website, &SettingsProvider::BusinessUpdate::website);
    quiet(m_ntn, &SettingsProvider::BusinessUpdate::ntn);

    connect(m_upload, &QPushButton::clicked, this, [this] { pickLogo(); });
    // The signal reports later changes only, so the call below does the first filling.
    connect(&holder(), &SettingsProvider::changed, this, &BusinessSection::refill);
    refill();
}

// Runs on each notification of the holder, including those caused by typing in this form. Filling
// the fields again then would set the text under the user's cursor, so after the first time only
// the logo is refreshed.
void BusinessSection::refill()
{
    if (!m_fieldsFilled)
        syncTextFields();
    showLogo();
}

void BusinessSection::syncTextFields()
{
    // Set before the fields are touched, so a notification arriving during the filling cannot
    // start it again.
    m_fieldsFilled = true;
    const Settings& settings = holder().settings();
    // Must enclose the address call below, whose change signal would otherwise update the holder
    // in the middle of the filling.
    m_filling = true;
    m_companyName->setText(settings.companyName.value_or(QString()));
    m_tagline->setText(settings.tagline.value_or(QString()));
    m_phone->setText(settings.phone.value_or(QString()));
    m_whatsapp->setText(settings.whatsapp.value_or(QString()));
    m_email->setText(settings.email.value_or(QString()));
    m_website->setText(settings.website.value_or(QString()));
    m_address->setPlainText(settings.address.value_or(QString()));
    m_ntn->setText(settings.ntn.value_or(QString()));
    m_filling = false;
}

// Brings preview and button in line with the current state. A logo picked here takes precedence
// over the one in the settings, and the button stays disabled while a file is being stored, so a
// second pick cannot overlap the first.
void BusinessSection::showLogo()
{
    m_logo->setBusy(m_logoBusy);
    m_logo->setPath(m_pickedLogoPath ? m_pickedLogoPath : holder().settings().logoPath);
    m_upload->setEnabled(!m_logoBusy);
}

QCoro::Task<void> BusinessSection::pickLogo()
{
    // The dialog runs its own event loop, in which this section may be replaced.
    const QPointer<BusinessSection> self(this);
    const std::optional<QString> picked =
        FilePicker::shared().openFile(this, QStringLiteral("Select Logo"), FilePicker::imageFilter());
    // A cancelled dialog leaves everything as it was, since no state has been changed up to this
    // point.
    if (!self || !picked)
        co_return;
    // Set only after a file is chosen, and shown at once, because the copy is awaited and the
    // window keeps running meanwhile.
    m_logoBusy = true;
    showLogo();
    try {
        auto storing = LogoStore::storePickedLogo(*picked);
        const QString target = co_await std::move(storing);
        // The section can also go away during the copy; its members and the holder it refers to
        // are not used after that.
        if (!self)
            co_return;
        m_pickedLogoPath = target;
        // Updates the holder without a notification; the showLogo call at the end displays the new
        // logo instead.
        holder().updateBusiness({.logoPath = target}, false);
        qCInfo(lcUi).noquote() << QStringLiteral("✅ Logo saved at: ") + target;
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << QStringLiteral("❌ Image error: ") + errorMessage(error);
        if (!self)
            co_return;
    }
    // Success and failure meet here while the section exists, so the button becomes usable again.
    // After a failure the picked path is unchanged and the previous logo stays in the preview.
    m_logoBusy = false;
    showLogo();
}

void BusinessSection::saveSection()
{
    // Falls back to the path in the settings, so saving without a new pick sends the current logo
    // along rather than an empty value.
    const std::optional<QString> logoPath = m_pickedLogoPath ? m_pickedLogoPath : holder().settings().logoPath;
    const QString address = m_address->toPlainText();
    // Trimming serves the check alone: a phone number of three spaces is refused, while " Shop "
    // passes as a company name and is sent on with its spaces.
    if (m_companyName->text().trimmed().isEmpty() || m_phone->text().trimmed().isEmpty() ||
        address.trimmed().isEmpty()) {
        AppNotifier::warning(QStringLiteral("Company name, phone & address are required"));
        return;
    }
    // Sends every field again from the widgets, so what is saved matches what the form shows, and
    // does so before the save starts.
    holder().updateBusiness({.companyName = m_companyName->text(),
                             .tagline = m_tagline->text(),
                             .phone = m_phone->text(),
                             .whatsapp = m_whatsapp->text(),
                             .email = m_email->text(),
                             .website = m_website->text(),
                             .address = address,
                             .ntn = m_ntn->text(),
                             .logoPath = logoPath});
    // The base class receives the running save together with the text for its success.
    finishSave(holder().saveBusiness(), QStringLiteral("Business settings saved"));
}

// With the pick cleared, showLogo follows the settings again, so a logo changed there later is no
// longer hidden by an old pick.
void BusinessSection::savedHere()
{
    // The picked logo is the stored one now.
    m_pickedLogoPath.reset();
    showLogo();
}
