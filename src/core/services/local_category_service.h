#pragma once

#include "core/models/category.h"
#include "core/services/local_store.h"

// The local store of product categories. Every operation but the insert of server rows reports its
// failure in its own words.
class LocalCategoryService : public LocalStore
{
public:
    static LocalCategoryService& instance();

    // Plain INSERT with isSynced 0 (a stored name fails); the new local id.
    QCoro::Task<qint64> addCategory(Category category);
    // Every column but `id`, with isSynced 0. The record's serverId is written when it holds one;
    // otherwise the stored one stays, so a later push updates the server's row instead of creating
    // a second one. Rows changed (0 for a record without an id).
    QCoro::Task<int> updateCategory(Category category);
    QCoro::Task<int> deleteCategory(qint64 id);
    // Newest createdOn first.
    QCoro::Task<QList<Category>> getAllCategories();
    QCoro::Task<std::optional<Category>> getCategoryById(qint64 id);
    // Exact, case-sensitive comparison, no trimming.
    QCoro::Task<bool> categoryNameExists(QString name);
    QCoro::Task<QList<Category>> getUnsyncedCategories();
    QCoro::Task<void> updateSyncStatus(qint64 id);
    QCoro::Task<void> updateServerId(qint64 id, qint64 serverId);
    // The server's categories as synchronised rows, plain INSERTs in one transaction: one collision
    // stores nothing of the batch. Not wrapped.
    QCoro::Task<void> insertFullCategories(QList<Category> categories);

private:
    LocalCategoryService() : LocalStore(QStringLiteral("categories")) {}

    QCoro::Task<int> writeCategory(Category category);
};
