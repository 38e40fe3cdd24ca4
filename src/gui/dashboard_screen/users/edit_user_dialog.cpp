/*
 * Builds the form for one sub-user and carries it through two awaited provider calls, one reading
 * the stored rights, one writing name, role and rights together. The constructor lays out the
 * widgets and starts loadPermissions(), whose success sets m_loaded; saveChanges() does nothing
 * before that. Both coroutines change these flags and then call showBusy(), the one place that
 * turns them into the state of the save button. The dialog can be destroyed while a call is
 * pending, so each coroutine holds a QPointer and tests it before touching a member again.
 */
#include "gui/dashboard_screen/users/edit_user_dialog.h"

#include "core/app_notifier.h"
#include "core/logging.h"
#include "core/pos_error.h"
#include "core/providers/sub_user_rules.h"
#include "core/providers/user_provider.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/form_field.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/permission_matrix_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

EditUserDialog::EditUserDialog(QWidget* parent, UserProvider& users, User user)
    : DimmedDialog(parent, qMax(560, Scaler::w(720))), m_users(users), m_user(std::move(user))
{
    setObjectName(QStringLiteral("editUserDialog"));
    QLabel* title = textLabel(QStringLiteral("Edit User"), 18, QFont::Bold, palette::darkTeal);
    title->setObjectName(QStringLiteral("titleLabel"));
    panelLayout()->addWidget(title);
    panelLayout()->addWidget(
        textLabel(QStringLiteral("Update user info and permissions"), 13, QFont::Normal, palette::blueGrey));

    auto* body = new QWidget;
    auto* form = new QVBoxLayout(body);
    form->addWidget(textLabel(QStringLiteral("User Information"), 15, QFont::DemiBold, palette::darkTeal));
    m_name = new QLineEdit(m_user.name);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setPlaceholderText(QStringLiteral("Enter name"));
    // A user who signs in by username has no e-mail: the username stands in.
    m_login = new QLineEdit(m_user.email.isEmpty() ? m_user.username.value_or(QString()) : m_user.email);
    m_login->setObjectName(QStringLiteral("loginField"));
    m_login->setPlaceholderText(QStringLiteral("Email or Username"));
    m_login->setReadOnly(true);
    auto* names = new QHBoxLayout;
    names->addWidget(new FormField(QStringLiteral("Name"), m_name));
    names->addWidget(new FormField(QStringLiteral("Email / Username"), m_login));
    form->addLayout(names);
    m_role = new ChoiceMenu;
    m_role->setObjectName(QStringLiteral("roleMenu"));
    m_role->setLabeller([](const QString& role) { return role.toUpper(); });
    // The choices are raw role values, and the chosen one goes into User::role; the labeller above
    // only affects display, so "staff" is shown as "STAFF".
    QStringList roles = {QStringLiteral("staff")};
    if (subUserRules::offeredRoles(m_users).contains(QStringLiteral("admin")))
        roles << QStringLiteral("admin");
    m_role->showChoices(roles, m_user.role);
    auto* roleRow = new QHBoxLayout;
    roleRow->addWidget(new FormField(QStringLiteral("Role"), m_role), 1);
    roleRow->addStretch(1);
    form->addLayout(roleRow);
    form->addWidget(textLabel(QStringLiteral("Module Permissions"), 15, QFont::DemiBold, palette::darkTeal));
    m_matrix = new PermissionMatrixWidget(PermissionMatrixWidget::Captions::words, true);
    // The rule is asked each time the matrix calls back, so it follows the rights m_users reports
    // at that moment, not those at construction.
    m_matrix->setGrantable([this](const QString& module, const QString& action) {
        return subUserRules::mayGrant(m_users, module, action);
    });
    form->addWidget(m_matrix);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    // The minimum never exceeds 520: if the scaler turns 560 into 448, 448 is used, and if it
    // gives 700, 520 is.
    scroll->setMinimumHeight(qMin(520, Scaler::h(560)));
    panelLayout()->addWidget(scroll, 1);

    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    // Push buttons in a QDialog are auto-default, so Enter in the name field would otherwise press
    // one of them.
    m_cancel->setAutoDefault(false);
    m_save = new BusyButton(QStringLiteral("Save Changes"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    panelLayout()->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { saveChanges(); });
    showBusy();
    // The task is not awaited: it runs up to its first suspension here and goes on from the event
    // loop. For a user without an id it finishes at once and calls showBusy(), so m_save must
    // already exist.
    loadPermissions();
}

void EditUserDialog::showBusy()
{
    m_save->setBusy(m_saving);
    m_save->setEnabled(m_loaded && !m_saving);
}

QCoro::Task<void> EditUserDialog::loadPermissions()
{
    QPointer<EditUserDialog> self(this);
    // Without an id there are no stored rows to ask for, so the matrix stays as built and saving
    // is allowed.
    if (!m_user.id) {
        m_loaded = true;
        showBusy();
        co_return;
    }
    // An empty optional means the read failed. An empty list is a valid answer, a user without
    // rights, and does enable saving.
    std::optional<QList<UserPermission>> rows;
    QString failure;
    try {
        auto reading = m_users.getUserPermissions(*m_user.id);
        rows = co_await std::move(reading);
    } catch (const std::exception& error) {
        failure = PosError::textOf(error);
    }
    if (!self)
        co_return;
    if (!rows) {
        // Saving now would store an empty matrix over the sub-user's rights.
        qCWarning(lcSession).noquote() << QStringLiteral("Failed to load permissions: ") + failure;
        AppNotifier::error(QStringLiteral("Failed to load permissions: ") + failure);
        co_return;
    }
    m_matrix->setMatrix(PermissionMatrix::fromRows(*rows));
    m_loaded = true;
    showBusy();
}

QCoro::Task<void> EditUserDialog::saveChanges()
{
    // This method is public, so the disabled button alone would not keep out an early or second
    // save.
    if (!m_loaded || m_saving)
        co_return;
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        AppNotifier::error(QStringLiteral("Name is required"));
        co_return;
    }
    QPointer<EditUserDialog> self(this);
    m_saving = true;
    showBusy();
    // Starting from a copy keeps the id, e-mail and every other field as loaded; the read-only
    // login field is not read back.
    User updated = m_user;
    updated.name = name;
    updated.role = m_role->value();
    UserProvider& users = m_users;
    bool saved = false;
    try {
        auto saving = users.updateSubUserWithPermissions(m_matrix->matrix(), updated);
        saved = co_await std::move(saving);
    } catch (const std::exception& error) {
        // If the dialog is gone by now, the failure is dropped without a message.
        if (self) {
            m_saving = false;
            showBusy();
            AppNotifier::error(QStringLiteral("Error: ") + PosError::textOf(error));
        }
        co_return;
    }
    if (!self)
        co_return;
    // Released before the result is examined, so a refused save leaves the dialog open with its
    // input, ready for another try.
    m_saving = false;
    showBusy();
    if (!saved) {
        AppNotifier::error(users.error().value_or(QStringLiteral("Update failed")));
        co_return;
    }
    // Ends the dialog with QDialog::Accepted, the answer on which UserScreen::editUser() reloads
    // the list. No member is used after it.
    accept();
    AppNotifier::success(QStringLiteral("User updated successfully"));
}
