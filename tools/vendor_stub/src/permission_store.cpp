/*
 * Keeps the permission rows of each user and gives them back in the order they were sent. A save
 * deletes the old rows and inserts the new ones in one transaction under the database lock, which
 * the reader takes too, so a reader does not meet a half-replaced set.
 */
#include "permission_store.h"

#include "sql_database.h"
#include "sql_transaction.h"

QJsonObject ModulePermission::toJson() const
{
    return QJsonObject{
        {"module", module}, {"canView", canView}, {"canAdd", canAdd}, {"canEdit", canEdit}, {"canDelete", canDelete}};
}

PermissionStore::PermissionStore(SqlDatabase& database) : m_database(database) {}

void PermissionStore::replaceAll(qint64 userId, const std::vector<ModulePermission>& permissions)
{
    auto guard = m_database.lock();
    SqlTransaction transaction(m_database);
    m_database.prepare("DELETE FROM permissions WHERE user_id = ?").bindInt(1, userId).run();
    int position = 0;
    for (const ModulePermission& permission : permissions) {
        // A module named twice keeps its last row, as a later entry of a form overrides an earlier one.
        auto insert = m_database.prepare("INSERT OR REPLACE INTO permissions (user_id, module, position, can_view, "
                                         "can_add, can_edit, can_delete) VALUES (?, ?, ?, ?, ?, ?, ?)");
        // The position grows for a repeated module too: sales, stock, sales get 0, 1 and 2, and
        // the read gives stock, then sales. Gaps do no harm, since only the order counts.
        insert.bindInt(1, userId).bindText(2, permission.module).bindInt(3, position++);
        insert.bindInt(4, permission.canView).bindInt(5, permission.canAdd);
        insert.bindInt(6, permission.canEdit).bindInt(7, permission.canDelete);
        insert.run();
    }
    transaction.commit();
}

std::vector<ModulePermission> PermissionStore::forUser(qint64 userId) const
{
    auto guard = m_database.lock();
    auto query = m_database.prepare("SELECT module, can_view, can_add, can_edit, can_delete FROM permissions "
                                    "WHERE user_id = ? ORDER BY position");
    query.bindInt(1, userId);
    std::vector<ModulePermission> permissions;
    // Result columns count from 0 while bound parameters count from 1.
    while (query.step())
        permissions.push_back(
            {query.textAt(0), query.intAt(1) != 0, query.intAt(2) != 0, query.intAt(3) != 0, query.intAt(4) != 0});
    return permissions;
}
