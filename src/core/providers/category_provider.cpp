/*
 * Holds the product categories with a filtered view of them, and adds, edits, deletes and
 * synchronises them. The view is a list of positions into m_categories, and m_names holds the
 * lowercased names at the same positions, so the three lists must change together. Loading
 * replaces the first two and then calls applyFilters, which also runs when the search text or
 * status filter changes. Changes by the user start with a permission check, go to the store or
 * CategorySync, and end in a reload. A tenant data reset empties everything and invalidates
 * running loads.
 */
#include "core/providers/category_provider.h"

#include "core/providers/holder_steps.h"

#include "core/pos_error.h"
#include "core/providers/user_provider.h"
#include "core/services/local_category_service.h"
#include "core/session_events.h"
#include "core/sync/category_sync.h"

#include <QPointer>

namespace {

const QString kModule = QStringLiteral("category");

// One read's result, carried as a unit so that rows and names are installed together; names[i]
// belongs to categories[i].
struct Loaded
{
    QList<Category> categories;
    QList<QString> names;
};

QCoro::Task<Loaded> readCategories()
{
    LocalCategoryService& store = LocalCategoryService::instance();
    auto reading = store.getAllCategories();
    QList<Category> categories = co_await std::move(reading);
    // An empty table is filled from the server and read once more. If it is still empty after
    // that, the result is simply an empty list.
    if (categories.isEmpty()) {
        auto filling = CategorySync::fillIfEmpty();
        co_await std::move(filling);
        auto rereading = store.getAllCategories();
        categories = co_await std::move(rereading);
    }
    QList<QString> names;
    names.reserve(categories.size());
    // Lowercasing once per load spares applyFilters from doing it for each row on every change of
    // the search text.
    for (const Category& category : categories)
        names.append(category.name.toLower());
    co_return Loaded{std::move(categories), std::move(names)};
}

} // namespace

CategoryProvider::CategoryProvider(UserProvider& users, QObject* parent)
    : QObject(parent), m_users(users), m_store(LocalCategoryService::instance())
{
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &CategoryProvider::resetData);
}

QList<Category> CategoryProvider::filteredCategories() const
{
    return holderSteps::pick(m_categories, m_filtered);
}

QCoro::Task<void> CategoryProvider::init()
{
    auto opening = m_store.init();
    co_await std::move(opening);
}

QCoro::Task<void> CategoryProvider::loadCategories()
{
    return holderSteps::load(*this, m_loads, m_isLoading, m_error, &readCategories,
                             QStringLiteral("Failed to load categories: "), [this](Loaded loaded) {
                                 // applyFilters has to come last: the old positions refer to the
                                 // previous list and may lie beyond the end of the new one.
                                 m_categories = std::move(loaded.categories);
                                 m_names = std::move(loaded.names);
                                 applyFilters();
                             });
}

void CategoryProvider::setSearchQuery(const QString& text)
{
    holderSteps::setFilter(*this, m_searchQuery, text, &CategoryProvider::applyFilters);
}

void CategoryProvider::setStatusFilter(const QString& status)
{
    holderSteps::setFilter(*this, m_statusFilter, status, &CategoryProvider::applyFilters);
}

// Rebuilds the positions from the rows in memory. With Drinks active and Snacks inactive, the
// query "NA" under "All" is lowercased to "na", matches only "snacks" and leaves position 1;
// switching to "Active" leaves no rows.
void CategoryProvider::applyFilters()
{
    const QString query = m_searchQuery.toLower();
    const bool all = m_statusFilter == QLatin1String("All");
    const bool active = m_statusFilter == QLatin1String("Active");
    const bool inactive = m_statusFilter == QLatin1String("Inactive");
    m_filtered.clear();
    for (qsizetype i = 0; i < m_categories.size(); ++i) {
        const bool status = m_categories.at(i).status;
        // The status words are compared exactly, so a filter other than these three matches no row
        // at all.
        if (!(all || (active && status) || (inactive && !status)))
            continue;
        if (!query.isEmpty() && !m_names.at(i).contains(query))
            continue;
        m_filtered.append(i);
    }
}

bool CategoryProvider::begin(const QString& action, const QString& refusal)
{
    return holderSteps::begin(*this, m_error, m_users, kModule, action, refusal);
}

// Uses members, so callers that have been suspended check `self` before calling it.
void CategoryProvider::fail(const QString& text)
{
    m_error = text;
    Q_EMIT changed();
}

QCoro::Task<bool> CategoryProvider::addCategory(Category category)
{
    if (!begin(QStringLiteral("add"), QStringLiteral("You don't have permission to add categories.")))
        co_return false;
    QPointer<CategoryProvider> self(this);
    LocalCategoryService& store = m_store;
    try {
        auto checking = store.categoryNameExists(category.name);
        // Checked before the insert so that a duplicate gets its own message instead of the
        // generic failure text. Nothing has been written at this point.
        if (co_await std::move(checking)) {
            if (self)
                fail(QStringLiteral("Category already exists"));
            co_return false;
        }
        // Makes the row new and unsent, whatever ids the caller's copy carried.
        category.id.reset();
        category.serverId.reset();
        category.isSynced = 0;
        auto adding = store.addCategory(category);
        co_await std::move(adding);
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("Failed to add category: ") + PosError::textOf(error));
        co_return false;
    }
    auto finishing = pushAndReload(self);
    co_await std::move(finishing);
    co_return true;
}

QCoro::Task<bool> CategoryProvider::updateCategory(Category category)
{
    if (!begin(QStringLiteral("edit"), QStringLiteral("You don't have permission to edit categories.")))
        co_return false;
    QPointer<CategoryProvider> self(this);
    LocalCategoryService& store = m_store;
    try {
        if (!category.id)
            throw PosError(QStringLiteral("The category has no id"));
        auto reading = store.getCategoryById(*category.id);
        const std::optional<Category> stored = co_await std::move(reading);
        if (!stored) {
            if (self)
                fail(QStringLiteral("Category not found"));
            co_return false;
        }
        // The name is looked up only when it changes; otherwise the category's own row would be
        // reported as a duplicate and a change of status alone would be refused.
        if (stored->name != category.name) {
            auto checking = store.categoryNameExists(category.name);
            if (co_await std::move(checking)) {
                if (self)
                    fail(QStringLiteral("Category already exists"));
                co_return false;
            }
        }
        // Starts from the stored row so that its other fields, such as the server id, survive;
        // only name and status come from the caller.
        Category row = *stored;
        row.name = category.name;
        row.status = category.status;
        // Marks the edited row as unsent, so that the push below picks it up.
        row.isSynced = 0;
        auto saving = store.updateCategory(row);
        co_await std::move(saving);
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("Failed to update category: ") + PosError::textOf(error));
        co_return false;
    }
    auto finishing = pushAndReload(self);
    co_await std::move(finishing);
    co_return true;
}

// Reaches the holder only through `self`, tested after the push because the holder may be
// destroyed while the request is running.
QCoro::Task<void> CategoryProvider::pushAndReload(QPointer<CategoryProvider> self)
{
    auto pushing = CategorySync::push();
    co_await std::move(pushing);
    if (!self)
        co_return;
    auto reloading = self->loadCategories();
    co_await std::move(reloading);
}

QCoro::Task<bool> CategoryProvider::deleteCategory(qint64 id)
{
    if (!begin(QStringLiteral("delete"), QStringLiteral("You don't have permission to delete categories.")))
        co_return false;
    // The deletion goes through CategorySync rather than straight to the store. Its lambda
    // captures the id by value, while the reload lambda needs this holder.
    auto removing = holderSteps::removeAndReload(
        *this, m_error, [id] { return CategorySync::deleteRecord(id); }, QStringLiteral("Failed to delete category: "),
        [this] { return loadCategories(); });
    co_return co_await std::move(removing);
}

QCoro::Task<SyncOutcome> CategoryProvider::syncUnsyncedCategories()
{
    return syncRun::runListing(QStringLiteral("categories"), &CategorySync::push,
                               [] { return LocalCategoryService::instance().getUnsyncedCategories(); });
}

void CategoryProvider::resetData()
{
    // Done before the clearing, so that a load still running cannot bring the former tenant's
    // categories back.
    m_loads.invalidate();
    m_categories.clear();
    m_names.clear();
    m_filtered.clear();
    m_searchQuery.clear();
    // Must be the word "All" and not an empty string, which applyFilters would match against no
    // row.
    m_statusFilter = QStringLiteral("All");
    m_isLoading = false;
    m_error.reset();
    Q_EMIT changed();
}
