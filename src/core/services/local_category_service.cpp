/*
 * Keeps product categories in the local database, mostly by giving LocalStore's generic operations
 * a category's row or id. Except for the bulk insert, each public operation passes its task
 * through wrapFailure() together with a label naming the operation. Updating is the one operation
 * with logic of its own, in writeCategory(), which chooses between two ways of writing.
 */
#include "core/services/local_category_service.h"

LocalCategoryService& LocalCategoryService::instance()
{
    static LocalCategoryService service;
    return service;
}

QCoro::Task<qint64> LocalCategoryService::addCategory(Category category)
{
    return wrapFailure(QStringLiteral("Add category"), insertNew(category.toMap()));
}

QCoro::Task<int> LocalCategoryService::updateCategory(Category category)
{
    // writeCategory() is a separate coroutine so that its whole course, including an exception
    // thrown before its first await, ends up in the one task that wrapFailure() receives.
    return wrapFailure(QStringLiteral("Update category"), writeCategory(std::move(category)));
}

QCoro::Task<int> LocalCategoryService::writeCategory(Category category)
{
    const DbHandle connection = db();
    // Without a local id there is no row to address, so the answer is 0 changed rows and not an
    // error.
    if (!category.id)
        co_return 0;
    const qint64 id = *category.id;
    // A category that carries no serverId goes through updateRow() under ServerIdRule::Stored. One
    // that has a serverId takes the direct write below, which includes that value in the row.
    if (!category.serverId) {
        auto keeping = updateRow(id, category.toMap(), ServerIdRule::Stored);
        co_return co_await std::move(keeping);
    }
    // The id is removed from the columns because it selects the row instead. The 0 resets
    // isSynced, so an edited category shows up in getUnsyncedCategories() again.
    const QVariantMap row = sql::withoutId(category.toMap(), 0);
    auto updating = connection->run(
        [id, row](QSqlDatabase& handle) { return sql::updateById(handle, QStringLiteral("categories"), id, row); });
    co_return co_await std::move(updating);
}

QCoro::Task<int> LocalCategoryService::deleteCategory(qint64 id)
{
    return wrapFailure(QStringLiteral("Delete category"), deleteRow(id));
}

QCoro::Task<QList<Category>> LocalCategoryService::getAllCategories()
{
    // The ordering clause is passed on as SQL text, so createdOn must match the column's name.
    return wrapFailure(QStringLiteral("Get categories"),
                       selectRecords<Category>(QStringLiteral("ORDER BY createdOn DESC")));
}

QCoro::Task<std::optional<Category>> LocalCategoryService::getCategoryById(qint64 id)
{
    return wrapFailure(QStringLiteral("Get category"), selectById<Category>(id));
}

QCoro::Task<bool> LocalCategoryService::categoryNameExists(QString name)
{
    return wrapFailure(QStringLiteral("Category check"), existsWhere(QStringLiteral("name"), name));
}

QCoro::Task<QList<Category>> LocalCategoryService::getUnsyncedCategories()
{
    return wrapFailure(QStringLiteral("Get unsynced categories"), selectUnsynced<Category>());
}

QCoro::Task<void> LocalCategoryService::updateSyncStatus(qint64 id)
{
    // Takes only the local id; the server's own id is stored separately by updateServerId().
    return wrapFailure(QStringLiteral("Update sync status"), markSynced(id));
}

QCoro::Task<void> LocalCategoryService::updateServerId(qint64 id, qint64 serverId)
{
    return wrapFailure(QStringLiteral("Update serverId"), storeServerId(id, serverId));
}

QCoro::Task<void> LocalCategoryService::insertFullCategories(QList<Category> categories)
{
    QList<QVariantMap> rows;
    rows.reserve(categories.size());
    for (const Category& category : categories)
        rows.append(category.toMap());
    // Returned without wrapFailure(), so an error from here carries no operation label.
    // Conflict::None differs from the Replace used for barcodes: an incoming category is not asked
    // to overwrite a stored row it clashes with.
    return insertServerRows(std::move(rows), sql::Conflict::None);
}
