/*
 * Builds the form that registers a sub-user and runs it against the user holder. After the first
 * frame checkAccess() turns away a user who may not add others. While the screen is open, the
 * holder's changed signal leads to refresh(), which keeps the badge, the register button and the
 * grantable permissions up to date. A click on the button runs registerUser(), which checks the
 * fields, hands the new user and the permission matrix to the holder and, after a success, clears
 * the text fields and goes back a second later.
 */
#include "gui/dashboard_screen/users/add_user_screen.h"

#include "core/app_notifier.h"
#include "core/models/user.h"
#include "core/password_validator.h"
#include "core/providers/app_context.h"
#include "core/providers/sub_user_rules.h"
#include "core/providers/user_provider.h"
#include "gui/shell/header.h"
#include "gui/shell/navigator.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/palette.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/form_field.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/permission_matrix_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The placeholder is derived from the caption: "Username or Email" gives "Enter username or
// email".
QLineEdit* textField(const QString& name, const QString& caption, bool password)
{
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(QStringLiteral("Enter ") + caption.toLower());
    if (password)
        field->setEchoMode(QLineEdit::Password);
    return field;
}

// With a null `right` a stretch of the same weight takes its place, so a lone field such as the
// role keeps to the left half instead of filling the row.
QHBoxLayout* pair(QWidget* left, QWidget* right)
{
    auto* row = new QHBoxLayout;
    row->addWidget(left, 1);
    if (right)
        row->addWidget(right, 1);
    else
        row->addStretch(1);
    return row;
}

} // namespace

AddUserScreen::AddUserScreen(AppContext& context, QWidget* parent) : QWidget(parent), m_users(context.users())
{
    setObjectName(QStringLiteral("addUserScreen"));
    m_frame =
        ManagementFrame::within(this, new SideMenu(QStringLiteral("Register User"), m_users), new Header(context));

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    auto* trailing = new QWidget;
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    m_adminBadge = textLabel(QStringLiteral("Admin Mode"), 13, QFont::DemiBold, palette::accentDark);
    m_adminBadge->setObjectName(QStringLiteral("adminBadge"));
    trailingRow->addWidget(m_adminBadge);
    auto* back = new QPushButton(QStringLiteral("Back"));
    back->setObjectName(QStringLiteral("backButton"));
    trailingRow->addWidget(back);
    column->addWidget(ManagementFrame::titleRow(QStringLiteral("Register New User"),
                                                QStringLiteral("Dashboard > Register User"), trailing));

    column->addWidget(textLabel(QStringLiteral("User Information"), 15, QFont::DemiBold, palette::darkTeal));
    m_name = textField(QStringLiteral("nameField"), QStringLiteral("Name"), false);
    m_login = textField(QStringLiteral("loginField"), QStringLiteral("Username or Email"), false);
    column->addLayout(pair(new FormField(QStringLiteral("Name"), m_name),
                           new FormField(QStringLiteral("Username or Email"), m_login)));
    m_role = new ChoiceMenu;
    m_role->setObjectName(QStringLiteral("roleMenu"));
    // Any role other than "admin" reads "Staff", so a further role would need its own label here
    // to be told apart.
    m_role->setLabeller([](const QString& role) { return role == QLatin1String("admin") ? "Admin" : "Staff"; });
    column->addLayout(pair(new FormField(QStringLiteral("Role"), m_role), nullptr));

    column->addWidget(textLabel(QStringLiteral("Password"), 15, QFont::DemiBold, palette::darkTeal));
    m_password = textField(QStringLiteral("passwordField"), QStringLiteral("Password"), true);
    m_confirm = textField(QStringLiteral("confirmField"), QStringLiteral("Confirm Password"), true);
    column->addLayout(pair(new FormField(QStringLiteral("Password"), m_password),
                           new FormField(QStringLiteral("Confirm Password"), m_confirm)));
    m_identifierMessage = textLabel(QString(), 13, QFont::Normal, palette::danger);
    m_identifierMessage->setObjectName(QStringLiteral("identifierMessage"));
    m_identifierMessage->hide();
    column->addWidget(m_identifierMessage);

    column->addWidget(textLabel(QStringLiteral("Module Permissions"), 15, QFont::DemiBold, palette::darkTeal));
    m_matrix = new PermissionMatrixWidget(PermissionMatrixWidget::Captions::firstLetter, false);
    m_matrix->setGrantable([this](const QString& module, const QString& action) {
        return subUserRules::mayGrant(m_users, module, action);
    });
    column->addWidget(m_matrix);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    m_register = new BusyButton(QStringLiteral("Register User"));
    m_register->setObjectName(QStringLiteral("registerButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_register);
    column->addLayout(buttons);
    column->addStretch(1);
    m_frame->setPage(page);

    connect(back, &QPushButton::clicked, this, &AddUserScreen::close);
    connect(cancel, &QPushButton::clicked, this, &AddUserScreen::close);
    connect(m_register, &QPushButton::clicked, this, [this] { registerUser(); });
    connect(&m_users, &UserProvider::changed, this, &AddUserScreen::refresh);
    m_role->showChoices(subUserRules::offeredRoles(m_users), QStringLiteral("staff"));
    refresh();
    // The check waits for the first frame because close() does nothing while the screen isn't
    // visible; a refusal during construction would show its notice but leave the form open.
    m_frame->onFirstFrame([this] { checkAccess(); });
}

void AddUserScreen::refresh()
{
    const std::optional<User> current = m_users.currentUser();
    // Without a current user the badge is hidden.
    m_adminBadge->setVisible(current && (current->isOwner() || current->isAdmin()));
    m_register->setBusy(m_users.isLoading());
    m_register->setEnabled(!m_users.isLoading());
    // What may be granted depends on the holder's state, so the rule is handed to the matrix again
    // after each change, not only at construction.
    m_matrix->setGrantable([this](const QString& module, const QString& action) {
        return subUserRules::mayGrant(m_users, module, action);
    });
}

void AddUserScreen::checkAccess()
{
    if (const std::optional<QString> refusal = subUserRules::refuseAdding(m_users)) {
        AppNotifier::error(*refusal);
        close();
    }
}

// The Back and Cancel buttons, a refused access and the timer after a registration all end here.
// Without a navigator around the screen the call has no effect.
void AddUserScreen::close()
{
    // Closed already (Back within the second after a registration): nothing more to close.
    if (!isVisible())
        return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->goBack();
}

// The checks go from empty fields to the identifier's form to the repeated password, and the first
// that fails stops with a notice, leaving the fields as typed. Only a form that passes them all
// reaches the holder.
QCoro::Task<void> AddUserScreen::registerUser()
{
    // The button is disabled only once refresh() has run, so the holder's state is asked here as
    // well to keep a second registration from starting during a load.
    if (m_users.isLoading())
        co_return;
    const QString name = m_name->text();
    const QString identifier = m_login->text();
    const QString password = m_password->text();
    if (name.isEmpty() || identifier.isEmpty() || password.isEmpty()) {
        AppNotifier::error(QStringLiteral("Please fill all fields"));
        co_return;
    }
    const std::optional<QString> invalid = InputValidator::validateIdentifier(identifier);
    // Set on both outcomes, so the message of an earlier attempt disappears as soon as the
    // identifier is valid.
    m_identifierMessage->setText(invalid.value_or(QString()));
    m_identifierMessage->setVisible(invalid.has_value());
    if (invalid) {
        AppNotifier::error(*invalid);
        co_return;
    }
    if (password != m_confirm->text()) {
        AppNotifier::error(QStringLiteral("Passwords do not match"));
        co_return;
    }
    User user;
    user.name = name;
    // The identifier fills exactly one of the two fields, email or username, without its outer
    // spaces: " ann " is stored as "ann". The name and the password are passed on as typed.
    const QString trimmed = identifier.trimmed();
    if (InputValidator::isEmail(trimmed))
        user.email = trimmed;
    else
        user.username = trimmed;
    user.password = password;
    user.role = m_role->value();

    // The user can leave while the request runs, which may destroy the screen. Past the await,
    // widgets and members may be used only after `self` has been checked.
    QPointer<AddUserScreen> self(this);
    UserProvider& users = m_users;
    auto creating = users.createSubUserWithPermissions(m_matrix->matrix(), user);
    const bool created = co_await std::move(creating);
    if (!self)
        co_return;
    if (!created) {
        // The holder's own error is preferred; the general text stands in when it has none.
        AppNotifier::error(users.error().value_or(QStringLiteral("Registration failed")));
        co_return;
    }
    AppNotifier::success(QStringLiteral("User registered successfully!"));
    // Clearing at once keeps the passwords from staying in the form during the second before it
    // closes. A click on the button in that time finds empty fields and is refused, so the same
    // user isn't sent twice.
    for (QLineEdit* field : {m_name, m_login, m_password, m_confirm})
        field->clear();
    m_role->showChoices(subUserRules::offeredRoles(m_users), QStringLiteral("staff"));
    m_identifierMessage->hide();
    // The timer is bound to `this`, so its call is dropped if the screen is destroyed before the
    // second is over.
    QTimer::singleShot(1000, this, &AddUserScreen::close);
}
