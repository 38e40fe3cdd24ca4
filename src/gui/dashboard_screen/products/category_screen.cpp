/*
 * Builds the category page out of a list scaffold, a held table model and a row action delegate,
 * with a single CategoryProvider as the source of their data. Search text and status filter are
 * written to the provider; its changed signal then runs refresh(), and the model reads the
 * filtered positions again. Row icons arrive in act(), which turns a table row into a category and
 * hands it to openDialog() or deleteCategory(). Both are coroutines that check the right again
 * before they ask the user anything.
 */
#include "gui/dashboard_screen/products/category_screen.h"

#include "core/app_notifier.h"
#include "core/providers/app_context.h"
#include "core/providers/category_provider.h"
#include "core/providers/user_provider.h"
#include "gui/dashboard_screen/products/catalogue_columns.h"
#include "gui/dashboard_screen/products/catalogue_screen_parts.h"
#include "gui/dashboard_screen/products/category_dialog.h"
#include "gui/widgets/confirm_dialog.h"
#include "gui/widgets/list_scaffold.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/opening_sequence.h"
#include "gui/widgets/table_badge.h"

#include <QLocale>
#include <QVBoxLayout>

namespace {

// The module name under which the rights are looked up; the drawn icons and the later checks must
// use the same one.
const QString kModule = QStringLiteral("category");

// Works on the provider alone, so the task does not depend on the screen once it is suspended. The
// list is loaded again whatever the push reported, and the caller gets the outcome of the push,
// not of the load.
QCoro::Task<SyncOutcome> pushAndReload(CategoryProvider* categories)
{
    auto pushing = categories->syncUnsyncedCategories();
    const SyncOutcome outcome = co_await std::move(pushing);
    auto loading = categories->loadCategories();
    co_await std::move(loading);
    co_return outcome;
}

// Drops the push outcome, so the opening steps can use it as a plain task.
QCoro::Task<void> pushOnOpening(CategoryProvider* categories)
{
    auto pushing = categories->syncUnsyncedCategories();
    co_await std::move(pushing);
}

// "5 Mar 2025": the day without a leading zero, the month's English abbreviation, the full year.
QString createdOnText(const QDateTime& createdOn)
{
    // The C locale keeps the month names English whatever language the system uses.
    return QLocale::c().toString(createdOn.date(), QStringLiteral("d MMM yyyy"));
}

} // namespace

CategoryScreen::CategoryScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), m_categories(context.categories()), m_users(context.users())
{
    m_frame = catalogueParts::frameScreen(this, QStringLiteral("categoryScreen"), QStringLiteral("Category"), context);

    // The callbacks below capture these pointers by value instead of the screen; the providers
    // must outlive the widgets that keep the callbacks.
    CategoryProvider* categories = &m_categories;
    UserProvider* users = &m_users;
    ListScaffold::Setup setup;
    setup.title = QStringLiteral("Category");
    setup.subtitle = QStringLiteral("Manage your categories");
    setup.addText = QStringLiteral("Add Category");
    // A callback rather than a stored flag, so a right that changes while the page is open counts
    // at the next call.
    setup.mayAdd = [users] { return users->hasPermission(kModule, QStringLiteral("add")); };
    setup.addDenied = QStringLiteral("You don't have permission to add categories.");
    setup.sync = [categories] { return pushAndReload(categories); };
    setup.emptyText = QStringLiteral("No categories found");
    setup.emptyIcon = QStringLiteral("category");
    setup.footer = ListScaffold::Footer::pagerOnly;
    m_scaffold = new ListScaffold(setup);
    m_scaffold->bindSearch([categories] { return categories->searchQuery(); },
                           [categories](const QString& text) { categories->setSearchQuery(text); });
    // "All" is a real filter value but is displayed as "Status", so the unfiltered box reads like
    // a caption; "Active" and "Inactive" are displayed as they are.
    m_scaffold->addFilter(
        QStringLiteral("statusFilter"),
        [] {
            return QStringList{QStringLiteral("All"), QStringLiteral("Active"), QStringLiteral("Inactive")};
        },
        [categories] { return categories->statusFilter(); },
        [categories](const QString& status) { categories->setStatusFilter(status); },
        [](const QString& status) { return status == QStringLiteral("All") ? QStringLiteral("Status") : status; });

    // The first string of each action is its key: the callback returns the keys to offer, and
    // act() compares against the same words. The row number is ignored because the rights do not
    // differ by row: a user with only the edit right gets just "edit" everywhere.
    m_actions = new RowActionDelegate(
        {{QStringLiteral("edit"), QStringLiteral("edit"), QStringLiteral("Edit")},
         {QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("Delete"), palette::danger}},
        [users](int) {
            QStringList keys;
            if (users->hasPermission(kModule, QStringLiteral("edit")))
                keys << QStringLiteral("edit");
            if (users->hasPermission(kModule, QStringLiteral("delete")))
                keys << QStringLiteral("delete");
            return keys;
        });
    connect(m_actions, &RowActionDelegate::triggered, this, &CategoryScreen::act);
    using namespace catalogueColumns;
    // Weights of the Part's table, doubled into whole numbers.
    m_model = new HeldTableModel<Category>(
        [categories]() -> const QList<Category>& { return categories->categories(); },
        [categories]() -> const QList<qsizetype>& { return categories->filteredPositions(); },
        {
            selectGlyph<Category>(),
            text<Category>(QStringLiteral("Category"), 6, [](const Category& row) { return row.name; }),
            text<Category>(QStringLiteral("Created On"), 4,
                           [](const Category& row) { return createdOnText(row.createdOn); }),
            TableBadge::column<Category>(QStringLiteral("Status"), 3,
                                         [](const Category& row) { return TableBadge::active(row.status); }),
            TableBadge::column<Category>(QStringLiteral("Sync"), 3,
                                         [](const Category& row) { return TableBadge::sync(row.isSynced == 1); }),
            actionColumn<Category>(m_actions),
        },
        this);
    m_scaffold->setTable(m_model);
    connect(m_scaffold, &ListScaffold::addRequested, this, [this] { openDialog(std::nullopt); });
    m_frame->setPage(m_scaffold);

    // Connected only now because refresh() uses the model and the scaffold without a null check.
    // The direct call after it shows what the provider already holds.
    connect(categories, &CategoryProvider::changed, this, &CategoryScreen::refresh);
    refresh();
    // The push is listed before the load, as in pushAndReload(), and init() comes ahead of both.
    OpeningSequence::afterFirstFrame(m_frame, {
                                                  [categories] { return categories->init(); },
                                                  [categories] { return pushOnOpening(categories); },
                                                  [categories] { return categories->loadCategories(); },
                                              });
}

void CategoryScreen::refresh()
{
    // The model goes first, so the scaffold is refreshed over the current rows.
    m_model->reload();
    m_scaffold->refresh(m_categories.isLoading());
}

// `row` counts in the filtered table, not in the provider's full list.
void CategoryScreen::act(const QString& key, int row)
{
    // A row outside the current table is ignored, for example row 3 once a filter has left three
    // rows.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A copy, so the later steps do not depend on the provider's list staying unchanged.
    const Category category = m_model->rowAt(row);
    // Deleting needs a stored id; for a category without one the action does nothing.
    if (key == QStringLiteral("edit"))
        openDialog(category);
    else if (key == QStringLiteral("delete") && category.id)
        deleteCategory(*category.id);
}

QCoro::Task<void> CategoryScreen::openDialog(std::optional<Category> editing)
{
    // Chosen by whether a category was passed; the word serves both as the right to check and as
    // part of the message.
    const QString action = editing ? QStringLiteral("edit") : QStringLiteral("add");
    if (!m_users.hasPermission(kModule, action)) {
        AppNotifier::error(QStringLiteral("You don't have permission to %1 categories.").arg(action));
        co_return;
    }
    // One dialog at a time: a second request while one is open is dropped.
    if (m_dialog)
        co_return;
    auto* dialog = new CategoryDialog(this, m_categories, std::move(editing));
    auto answering = catalogueParts::openKept(m_dialog, dialog);
    co_await std::move(answering);
}

QCoro::Task<void> CategoryScreen::deleteCategory(qint64 id)
{
    if (!m_users.hasPermission(kModule, QStringLiteral("delete"))) {
        AppNotifier::error(QStringLiteral("You don't have permission to delete categories."));
        co_return;
    }
    // Taken before the first wait; from the question onwards only this reference and the `id` copy
    // are used, no member of the screen.
    CategoryProvider& categories = m_categories;
    auto asking = ConfirmDialog::ask(this, QStringLiteral("Delete Category"),
                                     QStringLiteral("Are you sure you want to delete this category?"));
    // Any answer but a yes ends here, with nothing deleted and no toast.
    if (!co_await std::move(asking))
        co_return;
    auto deleting = categories.deleteCategory(id);
    if (co_await std::move(deleting))
        AppNotifier::success(QStringLiteral("Category deleted successfully"));
    else
        AppNotifier::error(categories.error().value_or(QStringLiteral("Delete failed")));
}
