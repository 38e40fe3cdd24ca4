/*
 * Puts one form on screen for both adding and editing a digital account. The optional account
 * given to the constructor picks the mode: it decides the wording, the prefilled fields and,
 * later, which provider call save() makes. show() opens the dialog and waits for it, while the
 * save button runs save() inside it. A failed check or a failed store leaves the dialog open with
 * its text, and only a successful store accepts it. The provider is held by reference, so it has
 * to outlive the dialog.
 */
#include "gui/dashboard_screen/mobile_load/add_edit_digital_account_dialog.h"

#include "core/app_notifier.h"
#include "core/models/number_text.h"
#include "core/providers/digital_banking_provider.h"
#include "gui/dashboard_screen/mobile_load/mobile_load_form.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/labels.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AddEditDigitalAccountDialog::AddEditDigitalAccountDialog(QWidget* parent, DigitalBankingProvider& accounts,
                                                         std::optional<DigitalAccount> account)
    : DimmedDialog(parent, qMax(Scaler::w(560), 480)), m_accounts(accounts), m_account(std::move(account))
{
    setObjectName(QStringLiteral("digitalAccountDialog"));
    const bool editing = isEditing();
    QVBoxLayout* layout = mobileLoadForm::top(
        *this, editing ? QStringLiteral("Edit Digital Account") : QStringLiteral("Add Digital Account"),
        editing ? QStringLiteral("Update account details") : QStringLiteral("Setup EasyPaisa, JazzCash, Bank"),
        &m_close);
    layout->addLayout(mobileLoadForm::pair(
        mobileLoadForm::field(panel(), QStringLiteral("Bank / Service Name *"),
                              QStringLiteral("e.g. EasyPaisa / Meezan"), QStringLiteral("bankField"), &m_bank),
        mobileLoadForm::field(panel(), QStringLiteral("Account Title *"), QStringLiteral("e.g. Account holder's name"),
                              QStringLiteral("titleField"), &m_title)));
    QWidget* balance = mobileLoadForm::field(
        panel(), editing ? QStringLiteral("Current Balance (Rs)") : QStringLiteral("Opening Balance (Rs)"),
        QStringLiteral("0"), QStringLiteral("balanceField"), &m_balance);
    layout->addLayout(mobileLoadForm::pair(mobileLoadForm::field(panel(), QStringLiteral("Account / Mobile Number *"),
                                                                 QStringLiteral("03xx-xxxxxxx"),
                                                                 QStringLiteral("numberField"), &m_number),
                                           balance));
    // Input method hints only suggest a layout to on-screen keyboards. They reject nothing, so
    // save() can still receive any text from these two fields.
    m_number->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_balance->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_note =
        textLabel(QStringLiteral("Manual adjustments bypass transaction logs."), 12, QFont::Medium, palette::warning);
    m_note->setObjectName(QStringLiteral("adjustmentNote"));
    m_note->setAlignment(Qt::AlignRight);
    // The note is built in both modes, so adjustmentNote() is never null after construction; only
    // its visibility depends on the mode.
    m_note->setVisible(editing);
    layout->addWidget(m_note);
    if (editing) {
        m_bank->setText(m_account->bankName);
        m_title->setText(m_account->accountTitle);
        m_number->setText(m_account->accountNumber);
        // Kept as text so that save() can tell an untouched field from an edited one. A stored
        // 1234.567 shows as "1234.57"; if that text is unchanged, save() writes 1234.567 back
        // instead of the rounded figure.
        m_shownBalance = QString::number(m_account->balance, 'f', 2);
    } else {
        m_shownBalance = QStringLiteral("0");
    }
    m_balance->setText(m_shownBalance);
    layout->addLayout(mobileLoadForm::buttons(
        *this, editing ? QStringLiteral("Save Changes") : QStringLiteral("Create Account"), &m_cancel, &m_save));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
}

QCoro::Task<void> AddEditDigitalAccountDialog::show(QWidget* parent, DigitalBankingProvider& accounts,
                                                    std::optional<DigitalAccount> account)
{
    auto answering = AwaitedDialog::openOnce(new AddEditDigitalAccountDialog(parent, accounts, std::move(account)));
    co_await std::move(answering);
}

QCoro::Task<void> AddEditDigitalAccountDialog::save()
{
    // The event loop keeps running while the provider works, so a second click can arrive here;
    // without this guard it would store the account twice.
    if (m_saving)
        co_return;
    if (m_bank->text().isEmpty() || m_title->text().isEmpty() || m_number->text().isEmpty()) {
        AppNotifier::error(QStringLiteral("Please fill all required fields (*)"));
        co_return;
    }
    // Left as shown, the balance is the stored one exactly (the field shows it to the cent).
    const double balance = isEditing() && m_balance->text() == m_shownBalance ? m_account->balance
                                                                              : numbers::readAmount(m_balance->text());
    // The dialog may be deleted while the provider call is awaited. The guarded pointer detects
    // that, and the provider reference and the mode are copied into locals so the code after the
    // wait can use them without going through the members.
    QPointer<AddEditDigitalAccountDialog> self(this);
    DigitalBankingProvider& accounts = m_accounts;
    const bool editing = isEditing();
    m_saving = true;
    bool saved = false;
    if (editing) {
        // Built from a fresh object: only the id and creation time come from the edited account,
        // the rest from the form or fixed values. A field added to DigitalAccount must be copied
        // here too, or an edit resets it to its default.
        DigitalAccount updated;
        updated.id = m_account->id;
        updated.createdOn = m_account->createdOn;
        updated.bankName = m_bank->text();
        updated.accountTitle = m_title->text();
        updated.accountNumber = m_number->text();
        updated.balance = balance;
        updated.status = 1;
        updated.isSynced = 0;
        auto updating = accounts.updateAccount(updated);
        saved = co_await std::move(updating);
    } else {
        auto adding = accounts.addAccount(m_bank->text(), m_title->text(), m_number->text(), balance);
        saved = co_await std::move(adding);
    }
    // Must come before any member is touched, since the dialog may be gone by now.
    if (!self)
        co_return;
    // Cleared on failure as well, so the user can correct the form and try again.
    m_saving = false;
    if (saved) {
        AppNotifier::success(editing ? QStringLiteral("Account Updated!") : QStringLiteral("Account Created!"));
        accept();
    } else {
        AppNotifier::error(accounts.error().value_or(QStringLiteral("Failed to save account")));
    }
}
