/*
 * Builds a card with three hidden fields and a button, and runs the password change as a
 * coroutine. updatePassword checks the input locally, then waits for UserProvider while setBusy
 * keeps the button off, and reports the outcome through AppNotifier. The section can be destroyed
 * during that wait, so the QPointer is tested before its members are used again.
 */
#include "gui/dashboard_screen/settings/password_section.h"

#include "core/app_notifier.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/settings_form.h"
#include "core/pos_error.h"
#include "core/providers/user_provider.h"
#include "gui/theme/palette.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QLineEdit* passwordField(const QString& objectName)
{
    QLineEdit* field = SettingsForm::lineEdit(objectName);
    field->setEchoMode(QLineEdit::Password);
    // Keeps an on-screen keyboard from suggesting words or capitalising the first letter, which
    // could change a password without the user seeing it.
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    return field;
}

} // namespace

PasswordSection::PasswordSection(UserProvider& users, QWidget* parent) : QFrame(parent), m_users(users)
{
    setObjectName(QStringLiteral("passwordSection"));
    QVBoxLayout* layout = SettingsForm::makeCard(this);
    layout->addWidget(
        SettingsForm::titleRow(QStringLiteral("lock"), QStringLiteral("Update Password"), QColor(palette::danger)));

    m_current = passwordField(QStringLiteral("currentPasswordField"));
    m_new = passwordField(QStringLiteral("newPasswordField"));
    m_confirm = passwordField(QStringLiteral("confirmPasswordField"));
    layout->addWidget(SettingsForm::captioned(QStringLiteral("Current Password"), m_current));
    layout->addWidget(SettingsForm::pair(SettingsForm::captioned(QStringLiteral("New Password"), m_new),
                                         SettingsForm::captioned(QStringLiteral("Confirm Password"), m_confirm)));

    m_update = new BusyButton(QStringLiteral("Update Password"));
    m_update->setObjectName(QStringLiteral("updatePasswordButton"));
    m_update->setProperty("variant", QStringLiteral("danger"));
    SettingsForm::scaleButton(m_update);
    layout->addWidget(m_update, 0, Qt::AlignLeft);
    connect(m_update, &QPushButton::clicked, this, [this] { updatePassword(); });
}

// m_busy is the guard that updatePassword tests, and the button shows the same state. Both are
// changed together here so that they cannot differ.
void PasswordSection::setBusy(bool busy)
{
    m_busy = busy;
    m_update->setEnabled(!busy);
    m_update->setBusy(busy);
}

// The checks stop at the first failure and run before setBusy(true), so their early returns leave
// nothing to undo. With a minimum of 6, "abcde" is refused and "abcdef" goes on to the comparison.
QCoro::Task<void> PasswordSection::updatePassword()
{
    if (m_busy)
        co_return;
    const QString current = m_current->text();
    const QString password = m_new->text();
    const QString confirmation = m_confirm->text();
    if (current.isEmpty() || password.isEmpty() || confirmation.isEmpty()) {
        AppNotifier::warning(QStringLiteral("All fields are required"));
        co_return;
    }
    if (password.size() < minimumLength) {
        AppNotifier::warning(QStringLiteral("Password must be at least 6 characters"));
        co_return;
    }
    if (password != confirmation) {
        AppNotifier::warning(QStringLiteral("Passwords do not match"));
        co_return;
    }

    const QPointer<PasswordSection> self(this);
    UserProvider& users = m_users;
    setBusy(true);
    try {
        auto changing = users.changePassword(current, password);
        const bool changed = co_await std::move(changing);
        if (!self)
            co_return;
        if (changed) {
            AppNotifier::success(QStringLiteral("Password updated successfully"));
            // The fields are emptied only after a success, so a refused change can be corrected
            // without typing all three again.
            m_current->clear();
            m_new->clear();
            m_confirm->clear();
        } else {
            AppNotifier::error(users.error().value_or(QStringLiteral("Password update failed")));
        }
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        AppNotifier::error(QStringLiteral("Error: ") + errorMessage(error));
    }
    // Reached after a success, a refusal and a caught exception alike, so the button comes back as
    // long as the section still exists.
    setBusy(false);
}
