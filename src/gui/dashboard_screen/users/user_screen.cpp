/*
 * Lists the users held by UserProvider and runs the view, edit and delete actions on them. The
 * provider's changed signal calls refresh(), which copies filteredUsers() into m_rows; the table
 * model, actionsOf() and the action handler all read that copy by row index. Search text and role
 * filter are written to the provider and not kept here. open() does the first load after the first
 * frame, and later show events load again. The action coroutines take their User by value and test
 * a QPointer after waiting, before they use the screen again.
 */
#include "gui/dashboard_screen/users/user_screen.h"

#include "core/app_notifier.h"
#include "core/models/user_roles.h"
#include "core/providers/app_context.h"
#include "core/providers/sub_user_rules.h"
#include "core/providers/user_provider.h"
#include "gui/dashboard_screen/users/edit_user_dialog.h"
#include "gui/dashboard_screen/users/permission_viewer_dialog.h"
#include "gui/shell/header.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/palette.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/confirm_dialog.h"
#include "gui/widgets/held_table_model.h"
#include "gui/widgets/list_scaffold.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/table_badge.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kModule = QStringLiteral("users");

// Only the label changes: picking "Status" still passes "All" to setStatusFilter(), and the other
// roles are shown in capitals.
QString roleLabel(const QString& role)
{
    return role == QLatin1String("All") ? QStringLiteral("Status") : role.toUpper();
}

} // namespace

UserScreen::UserScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_users(context.users())
{
    setObjectName(QStringLiteral("userScreen"));
    m_frame = ManagementFrame::within(this, new SideMenu(QStringLiteral("Users"), m_users), new Header(m_context));

    ListScaffold::Setup setup;
    setup.title = QStringLiteral("Users");
    setup.subtitle = QStringLiteral("Manage your system users");
    setup.addText = QStringLiteral("Add User");
    setup.mayAdd = [this] { return m_users.hasPermission(kModule, QStringLiteral("add")); };
    setup.sync = [this] { return m_users.syncUnsyncedUsers(); };
    setup.emptyText = QStringLiteral("No users found");
    setup.emptyIcon = QStringLiteral("people_outline");
    setup.footer = ListScaffold::Footer::pagerOnly;
    m_list = new ListScaffold(setup);
    m_list->bindSearch([this] { return m_users.searchQuery(); },
                       [this](const QString& text) { m_users.setSearchQuery(text); });
    m_list->addFilter(
        QStringLiteral("roleFilter"),
        [] {
            return QStringList{QStringLiteral("All"), QString(userRoles::owner), QString(userRoles::staff),
                               QString(userRoles::admin)};
        },
        [this] { return m_users.statusFilter(); }, [this](const QString& role) { m_users.setStatusFilter(role); },
        &roleLabel);
    connect(m_list, &ListScaffold::addRequested, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->pushNamed(QString::fromUtf8(routeNames::addUser));
    });

    // These keys must match those returned by actionsOf() and those compared in the handler below;
    // a key changed in one place alone would not be offered, or would do nothing when clicked.
    m_actions = new RowActionDelegate(
        {{QStringLiteral("view"), QStringLiteral("visibility"), QStringLiteral("View Permissions")},
         {QStringLiteral("edit"), QStringLiteral("edit"), QStringLiteral("Edit User")},
         {QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("Delete User"), palette::danger}},
        [this](int row) { return actionsOf(row); }, this);
    connect(m_actions, &RowActionDelegate::triggered, this, [this](const QString& key, int row) {
        // The row comes from the view, so it is checked against the present list before use.
        if (row < 0 || row >= m_rows.size())
            return;
        // Copied out, because refresh() may replace m_rows while the action is still waiting; the
        // same index could then name another user.
        const User user = m_rows.at(row);
        if (key == QLatin1String("view"))
            showPermissions(user);
        else if (key == QLatin1String("edit"))
            editUser(user);
        else if (key == QLatin1String("delete"))
            deleteUser(user);
    });

    TableColumn<User> name{QStringLiteral("Name"), [](const User& user, int) -> QVariant { return user.name; }};
    name.stretch = 25;
    // A user who signs in by username has no e-mail: the username stands in.
    TableColumn<User> login{QStringLiteral("Email / Username"), [](const User& user, int) -> QVariant {
                                return user.email.isEmpty() ? user.username.value_or(QString()) : user.email;
                            }};
    login.stretch = 25;
    TableColumn<User> role = TableBadge::column<User>(QStringLiteral("Role"), 15, [](const User& user) {
        return TableBadge::of(user.role.toUpper(), user.isOwner() ? palette::accent : palette::greyText);
    });
    TableColumn<User> created{QStringLiteral("Created On"), [](const User& user, int) -> QVariant {
                                  return user.createdOn.toString(QStringLiteral("d/M/yyyy"));
                              }};
    created.stretch = 15;
    // Only the value 1 counts as synced; any other number gets the unsynced badge.
    TableColumn<User> sync = TableBadge::column<User>(
        QStringLiteral("Sync"), 12, [](const User& user) { return TableBadge::sync(user.isSynced == 1); });
    TableColumn<User> action{QStringLiteral("Action"), [](const User&, int) -> QVariant { return {}; }};
    action.alignment = Qt::AlignRight | Qt::AlignVCenter;
    action.stretch = 0;
    // Hands over the delegate made above instead of creating a second one, so its connection to
    // the action handler stays in force. The parent passed in becomes its owner.
    action.delegate = [this](QObject* parent) {
        m_actions->setParent(parent);
        return m_actions;
    };
    // The model keeps no rows of its own but asks for m_rows through this callback, so each
    // replacement of m_rows has to be followed by reload().
    m_model = new HeldTableModel<User>([this]() -> const QList<User>& { return m_rows; },
                                       {name, login, role, created, sync, action}, this);
    m_list->setTable(m_model);
    m_frame->setPage(m_list);

    // refresh() uses m_model and m_list, so it is connected only after both exist. The direct call
    // then shows what the provider already holds, before the first load.
    connect(&m_users, &UserProvider::changed, this, &UserScreen::refresh);
    refresh();
    m_frame->onFirstFrame([this] { open(); });
}

UserScreen::~UserScreen() = default;

// Until open() has finished its first load m_opened is false, so a show event before that starts
// no second load beside it.
void UserScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Back from the add-user screen: the list may have grown.
    if (m_opened)
        m_users.loadUsers();
}

QCoro::Task<void> UserScreen::open()
{
    QPointer<UserScreen> self(this);
    auto loading = m_users.loadUsers();
    co_await std::move(loading);
    if (!self)
        co_return;
    // Set between load and sync, so returning to the screen during a slow sync already reloads the
    // list.
    m_opened = true;
    auto syncing = m_users.syncUnsyncedUsers();
    co_await std::move(syncing);
}

void UserScreen::refresh()
{
    // The rows are replaced before the model reloads, as the model reads them back through its
    // callback.
    m_rows = m_users.filteredUsers();
    m_model->reload();
    m_list->refresh(m_users.isLoading());
}

// Viewing is offered for any row, even one out of range; edit and delete need a real row and the
// consent of subUserRules. With 5 rows, index 5 yields just "view".
QStringList UserScreen::actionsOf(int row) const
{
    QStringList keys = {QStringLiteral("view")};
    if (row < 0 || row >= m_rows.size())
        return keys;
    const User& user = m_rows.at(row);
    if (subUserRules::mayEdit(m_users, user))
        keys << QStringLiteral("edit");
    if (subUserRules::mayDelete(m_users, user))
        keys << QStringLiteral("delete");
    return keys;
}

QCoro::Task<void> UserScreen::showPermissions(User user)
{
    QPointer<UserScreen> self(this);
    // No rows are read in these cases. The viewer has its own text for an owner, and a user
    // without an id appears as having no permissions.
    if (user.isOwner() || !user.id) {
        auto showing = PermissionViewerDialog::present(this, user, {});
        co_await std::move(showing);
        co_return;
    }
    QList<UserPermission> rows;
    try {
        auto reading = m_users.getUserPermissions(*user.id);
        rows = co_await std::move(reading);
    } catch (const std::exception&) {
        // The rows cannot be read: no dialog opens.
        co_return;
    }
    // The screen would be the new dialog's parent, so it must still exist after the read.
    if (!self)
        co_return;
    auto showing = PermissionViewerDialog::present(this, user, rows);
    co_await std::move(showing);
}

QCoro::Task<void> UserScreen::editUser(User user)
{
    // Checked here as well as in actionsOf(), since this method is public and can be called
    // without the icon having been offered.
    if (!m_users.hasPermission(kModule, QStringLiteral("edit"))) {
        AppNotifier::error(QStringLiteral("You don't have permission to edit users."));
        co_return;
    }
    if (user.isOwner()) {
        AppNotifier::warning(QStringLiteral("Owner account cannot be edited."));
        co_return;
    }
    QPointer<UserScreen> self(this);
    auto* dialog = new EditUserDialog(this, m_users, user);
    auto answering = AwaitedDialog::open(dialog);
    const int answer = co_await std::move(answering);
    // A cancelled dialog has saved nothing, so the list is reloaded only after Accepted.
    if (!self || answer != QDialog::Accepted)
        co_return;
    auto reloading = m_users.loadUsers();
    co_await std::move(reloading);
}

QCoro::Task<void> UserScreen::deleteUser(User user)
{
    if (!m_users.hasPermission(kModule, QStringLiteral("delete"))) {
        AppNotifier::error(QStringLiteral("You don't have permission to delete users."));
        co_return;
    }
    // Both the question and the deletion suspend, so the screen is tested after each of them.
    QPointer<UserScreen> self(this);
    auto asking = ConfirmDialog::ask(this, QStringLiteral("Delete User"),
                                     QStringLiteral("Are you sure you want to delete this user?"));
    const bool confirmed = co_await std::move(asking);
    // A user without an id cannot be named to the provider, so even a confirmed request ends here
    // without a message.
    if (!self || !confirmed || !user.id)
        co_return;
    auto deleting = m_users.deleteUser(*user.id);
    const bool deleted = co_await std::move(deleting);
    if (!self)
        co_return;
    // On refusal the provider's own error text is preferred, and the list is left as it is,
    // without a reload.
    if (!deleted) {
        AppNotifier::error(m_users.error().value_or(QStringLiteral("Delete failed")));
        co_return;
    }
    AppNotifier::success(QStringLiteral("User deleted"));
    auto reloading = m_users.loadUsers();
    co_await std::move(reloading);
}
