/*
 * Keeps the employee page in step with the provider: the search field and the designation menu
 * write their values to it, and its changed signal leads to refresh(), which copies the filtered
 * list into m_rows and redraws from that copy. The grid and the card menu both address employees
 * by their index in m_rows. Loading starts only after the first frame, so the page appears before
 * any waiting begins. The actions are coroutines that may still be waiting when the screen is
 * destroyed, so code that touches the screen after a wait tests a QPointer first.
 */
#include "gui/dashboard_screen/employee/employees_screen.h"

#include "core/app_notifier.h"
#include "core/providers/app_context.h"
#include "core/providers/employee_provider.h"
#include "core/providers/user_provider.h"
#include "gui/dashboard_screen/employee/edit_employee_dialog.h"
#include "gui/shell/header.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/palette.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/card_grid.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/confirm_dialog.h"
#include "gui/widgets/details_dialog.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/spinner.h"
#include "gui/widgets/sync_notice.h"
#include "gui/widgets/table_badge.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The module name given to each permission check on this screen, for adding, editing and deleting
// alike.
const QString kModule = QStringLiteral("employees");
// The order is shared by position with the colours in the constructor and the values in refresh();
// a title added or moved here needs the same change in both.
const QStringList kFigureTitles = {QStringLiteral("Total Employee"), QStringLiteral("Active"),
                                   QStringLiteral("Inactive"), QStringLiteral("New Joiners")};

// Only an absent value becomes "N/A"; a text that is present but empty is returned empty.
QString orNa(const std::optional<QString>& text)
{
    return text ? *text : QStringLiteral("N/A");
}

QString joined(const Employee& employee)
{
    // Only the date part is shown, in ISO form: a joining time of 15 March 2026, 09:30 gives
    // "2026-03-15".
    return employee.joiningDate ? employee.joiningDate->date().toString(Qt::ISODate) : QStringLiteral("N/A");
}

GridCard cardOf(const Employee& employee)
{
    GridCard card;
    card.title = employee.fullName();
    card.code = QStringLiteral("EMP ID : ") + employee.empCode;
    card.tag = orNa(employee.designation);
    card.footerLeftCaption = QStringLiteral("Joined");
    card.footerLeft = joined(employee);
    card.footerRightCaption = QStringLiteral("Department");
    card.footerRight = orNa(employee.department);
    // Only the value 1 counts as synced, both for the badge text and for its colour below; any
    // other number shows as pending.
    const TableBadge badge = TableBadge::sync(employee.isSynced == 1);
    card.badge = badge.text;
    card.badgeColour = employee.isSynced == 1 ? palette::success : palette::pending;
    card.picturePath = employee.profileImagePath.value_or(QString());
    // The comparison is exact and case-sensitive. An absent gender compares unequal to the text,
    // so it takes the cyan colour as every other value does.
    card.colour = employee.gender == QStringLiteral("Female") ? palette::pending : palette::cyan;
    return card;
}

// Returns the card without a parent, for the caller's layout to adopt, and hands back through
// `figure` the label whose text refresh() later replaces.
QWidget* figureCard(const QString& title, QRgb colour, QLabel*& figure)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("figureCard"));
    // The selector names the card's object because QLabel is itself a QFrame: a bare QFrame rule
    // would also paint the background and corners onto the two labels inside.
    card->setStyleSheet(
        QStringLiteral("QFrame#figureCard { background-color: %1; border-radius: 12px; }").arg(palette::css(colour)));
    auto* layout = new QVBoxLayout(card);
    layout->addWidget(textLabel(title, 13, QFont::DemiBold, palette::white));
    figure = textLabel(QStringLiteral("0"), 24, QFont::Bold, palette::white);
    figure->setObjectName(QStringLiteral("figure"));
    layout->addWidget(figure);
    return card;
}

} // namespace

EmployeesScreen::EmployeesScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), m_employees(context.employees()), m_users(context.users())
{
    setObjectName(QStringLiteral("employeesScreen"));
    auto* frame =
        ManagementFrame::within(this, new SideMenu(QStringLiteral("Employees"), m_users), new Header(context));

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    m_add = new QPushButton(QStringLiteral("Add Employee"));
    m_add->setObjectName(QStringLiteral("addButton"));
    m_sync = new QPushButton(QStringLiteral("Sync"));
    m_sync->setObjectName(QStringLiteral("syncButton"));
    buttonRow->addWidget(m_add);
    buttonRow->addWidget(m_sync);
    column->addWidget(
        ManagementFrame::titleRow(QStringLiteral("Employees"), QStringLiteral("Manage your employees"), buttons));

    auto* figures = new QHBoxLayout;
    figures->setSpacing(24);
    const QList<QRgb> colours = {palette::accent, palette::success, palette::danger, palette::purple};
    // Each pass fills `figure` through the reference parameter, so m_figures ends up in the order
    // of kFigureTitles. The first refresh() below relies on all four labels being there.
    for (int i = 0; i < kFigureTitles.size(); ++i) {
        QLabel* figure = nullptr;
        figures->addWidget(figureCard(kFigureTitles.at(i), colours.at(i), figure), 1);
        m_figures << figure;
    }
    column->addLayout(figures);

    auto* searchRow = new QHBoxLayout;
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Search employees..."));
    m_search->setFixedWidth(250);
    // The search in force is the holder's: the field shows it when the screen opens.
    m_search->setText(m_employees.searchQuery());
    m_designation = new ChoiceMenu;
    m_designation->setObjectName(QStringLiteral("designationMenu"));
    searchRow->addWidget(m_search);
    searchRow->addStretch(1);
    searchRow->addWidget(m_designation);
    column->addLayout(searchRow);

    // The order of the three pages is fixed by the index chosen in refresh(): 0 is the spinner, 1
    // the empty notice, 2 the grid.
    m_content = new QStackedWidget;
    m_content->addWidget(new Spinner);
    auto* empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addWidget(iconLabel(QStringLiteral("people_outline"), 48, palette::greyText), 0, Qt::AlignCenter);
    QLabel* emptyText = textLabel(QStringLiteral("No employees found"), 15, QFont::Normal, palette::greyText);
    emptyText->setObjectName(QStringLiteral("emptyLabel"));
    emptyColumn->addWidget(emptyText, 0, Qt::AlignCenter);
    m_content->addWidget(empty);
    // The grid holds no employees of its own: it asks for the count and for each card through
    // these two callbacks, so m_rows must be up to date before the grid is reloaded.
    m_grid = new CardGrid([this] { return int(m_rows.size()); }, [this](int row) { return cardOf(m_rows.at(row)); });
    m_content->addWidget(m_grid);
    column->addWidget(m_content);
    column->addStretch(1);
    frame->setPage(page);

    // textEdited fires for the user's typing only, not for setText(), so filling the field from
    // code does not write back to the provider.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { m_employees.setSearchQuery(text); });
    connect(m_designation, &ChoiceMenu::chosen, this,
            [this](const QString& designation) { m_employees.setSelectedDesignation(designation); });
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->pushNamed(QString::fromUtf8(routeNames::addEmployee));
    });
    // The lambda drops the returned task. A QCoro task starts running when it is called and goes
    // on without its handle.
    connect(m_sync, &QPushButton::clicked, this, [this] { sync(); });
    connect(m_grid, &CardGrid::menuRequested, this, [this](int row, const QPoint& at) {
        QMenu menu(this);
        // The key travels in the action's data, so runMenu() never depends on the visible label.
        // exec() returns null when the menu is dismissed, and then nothing runs.
        for (const QString& key : menuKeys())
            menu.addAction(key == QLatin1String("view") ? "View" : (key == QLatin1String("edit") ? "Edit" : "Delete"))
                ->setData(key);
        if (QAction* chosen = menu.exec(at))
            runMenu(chosen->data().toString(), row);
    });
    connect(&m_employees, &EmployeeProvider::changed, this, &EmployeesScreen::refresh);
    // Draws what the provider already holds; open() loads the records once the first frame has
    // been shown.
    refresh();
    frame->onFirstFrame([this] { open(); });
}

// An unknown title gives a null string instead of an index of -1 into m_figures.
QString EmployeesScreen::figure(const QString& title) const
{
    const qsizetype at = kFigureTitles.indexOf(title);
    return at < 0 ? QString() : m_figures.at(at)->text();
}

void EmployeesScreen::refresh()
{
    // This copy comes first, as both the grid's reload and the page choice below read m_rows.
    m_rows = m_employees.filteredEmployees();
    const QList<qsizetype> figures = {m_employees.totalEmployees(), m_employees.activeEmployees(),
                                      m_employees.inactiveEmployees(), m_employees.newJoiners()};
    for (int i = 0; i < figures.size(); ++i)
        m_figures.at(i)->setText(QString::number(figures.at(i)));
    // Only the add button is hidden here; the rights to edit and delete are applied in menuKeys()
    // each time a card's menu opens.
    m_add->setVisible(m_users.hasPermission(kModule, QStringLiteral("add")));
    m_designation->showChoices(m_employees.designations(), m_employees.selectedDesignation());
    m_grid->reload();
    // Loading wins over the rows: with 5 rows still held during a load the spinner shows (0);
    // after it, no rows give the empty notice (1) and 5 rows the grid (2).
    m_content->setCurrentIndex(m_employees.isLoading() ? 0 : (m_rows.isEmpty() ? 1 : 2));
}

// Initialises the provider, shows the stored records, pushes the unsynced ones and loads again, so
// that the cards reflect the state after the push. After the first wait it works through the local
// provider reference and touches no member of the screen.
QCoro::Task<void> EmployeesScreen::open()
{
    QPointer<EmployeesScreen> self(this);
    EmployeeProvider& employees = m_employees;
    auto opening = employees.init();
    co_await std::move(opening);
    auto loading = employees.loadEmployees();
    co_await std::move(loading);
    auto pushing = employees.syncUnsyncedEmployees();
    co_await std::move(pushing);
    auto reloading = employees.loadEmployees();
    co_await std::move(reloading);
}

QCoro::Task<void> EmployeesScreen::sync()
{
    QPointer<EmployeesScreen> self(this);
    EmployeeProvider& employees = m_employees;
    // Blocks a second click while a pass started here is waiting; it is enabled again only after
    // the reload.
    m_sync->setEnabled(false);
    auto pushing = employees.syncUnsyncedEmployees();
    const SyncOutcome outcome = co_await std::move(pushing);
    auto reloading = employees.loadEmployees();
    co_await std::move(reloading);
    // The screen may have been closed during either wait. The push and the reload are then already
    // done, and only the button and the notice are skipped.
    if (!self)
        co_return;
    m_sync->setEnabled(true);
    SyncNotice::show(outcome);
}

QStringList EmployeesScreen::menuKeys() const
{
    QStringList keys = {QStringLiteral("view")};
    if (m_users.hasPermission(kModule, QStringLiteral("edit")))
        keys << QStringLiteral("edit");
    if (m_users.hasPermission(kModule, QStringLiteral("delete")))
        keys << QStringLiteral("delete");
    return keys;
}

// `key` may refer to a caller's temporary, as it does for the card menu, so it is compared only
// before the first wait. An unknown key does nothing.
QCoro::Task<void> EmployeesScreen::runMenu(const QString& key, int row)
{
    if (row < 0 || row >= m_rows.size())
        co_return;
    // A copy, since a refresh during the wait replaces m_rows and would leave a reference
    // dangling.
    const Employee employee = m_rows.at(row);
    if (key == QLatin1String("view")) {
        auto showing = showDetails(employee);
        co_await std::move(showing);
    } else if (key == QLatin1String("edit")) {
        auto editing = editEmployee(employee);
        co_await std::move(editing);
    } else if (key == QLatin1String("delete")) {
        auto deleting = deleteEmployee(employee);
        co_await std::move(deleting);
    }
}

QCoro::Task<void> EmployeesScreen::showDetails(Employee employee)
{
    DetailsDialog::Content content;
    content.title = employee.fullName();
    const QString picture = employee.profileImagePath.value_or(QString());
    // A recorded path whose file is gone leaves the picture path unset in the dialog's content.
    if (!picture.isEmpty() && QFile::exists(picture))
        content.picturePath = picture;
    content.rows = {
        {QStringLiteral("Employee ID"), employee.empCode},
        {QStringLiteral("Email"), employee.email},
        {QStringLiteral("Contact"), employee.contactNumber},
        {QStringLiteral("Designation"), orNa(employee.designation)},
        {QStringLiteral("Department"), orNa(employee.department)},
        {QStringLiteral("Joining Date"), joined(employee)},
        {QStringLiteral("Gender"), orNa(employee.gender)},
        {QStringLiteral("Blood Group"), orNa(employee.bloodGroup)},
    };
    auto presenting = DetailsDialog::present(this, content);
    co_await std::move(presenting);
}

QCoro::Task<void> EmployeesScreen::editEmployee(Employee employee)
{
    // The menu already leaves out "edit" without the right, but runMenu() is public and can be
    // called with any key, so the right is tested here too.
    if (!m_users.hasPermission(kModule, QStringLiteral("edit"))) {
        AppNotifier::error(QStringLiteral("You don't have permission to edit employees."));
        co_return;
    }
    auto* dialog = new EditEmployeeDialog(this, m_employees, employee);
    // The dialog frees itself on closing, so `dialog` must not be used after the wait.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto answering = AwaitedDialog::open(dialog);
    co_await std::move(answering);
}

QCoro::Task<void> EmployeesScreen::deleteEmployee(Employee employee)
{
    if (!m_users.hasPermission(kModule, QStringLiteral("delete"))) {
        AppNotifier::warning(QStringLiteral("You don't have permission to delete employees."));
        co_return;
    }
    QPointer<EmployeesScreen> self(this);
    EmployeeProvider& employees = m_employees;
    auto asking = ConfirmDialog::ask(this, QStringLiteral("Delete Employee"),
                                     QStringLiteral("Are you sure you want to delete this employee?"));
    const bool confirmed = co_await std::move(asking);
    // An employee without an id cannot be named to the provider, so even a confirmed deletion ends
    // here without a message.
    if (!self || !confirmed || !employee.id)
        co_return;
    auto deleting = employees.deleteEmployee(*employee.id);
    const bool deleted = co_await std::move(deleting);
    if (!self)
        co_return;
    // Only the message is given here; the grid is redrawn when the provider signals a change.
    if (deleted)
        AppNotifier::success(QStringLiteral("Employee deleted successfully"));
    else
        AppNotifier::error(employees.error().value_or(QStringLiteral("Failed to delete employee")));
}
