/*
 * Keeps the rights as a list of rows and finds them by linear search. The constructor lays out the
 * rows with their module keys, rowOf finds a row by its key, and flagOf turns an action key into a
 * pointer to one flag of that row. Reading and writing share these two lookups, so an unknown key
 * ends in a null pointer that the caller tests.
 */
#include "core/models/permission_matrix.h"

#include "core/models/permission_modules.h"

namespace {

// The pointer aims into `row` itself, so it is good only as long as that row lives.
bool* flagOf(UserPermission& row, const QString& action)
{
    if (action == QLatin1String("view"))
        return &row.canView;
    if (action == QLatin1String("add"))
        return &row.canAdd;
    if (action == QLatin1String("edit"))
        return &row.canEdit;
    if (action == QLatin1String("delete"))
        return &row.canDelete;
    return nullptr;
}

} // namespace

PermissionMatrix::PermissionMatrix()
{
    for (const QLatin1String module : permissionModules::inMatrixOrder) {
        UserPermission row;
        row.module = module;
        m_rows.append(row);
    }
}

PermissionMatrix PermissionMatrix::fromRows(const QList<UserPermission>& stored)
{
    PermissionMatrix matrix;
    for (UserPermission& row : matrix.m_rows) {
        for (const UserPermission& candidate : stored) {
            if (candidate.module != row.module)
                continue;
            // Just the flags are taken over; the stored row's ids stay behind.
            row.canView = candidate.canView;
            row.canAdd = candidate.canAdd;
            row.canEdit = candidate.canEdit;
            row.canDelete = candidate.canDelete;
            // Without this stop a later duplicate of the module would overwrite the first one's
            // flags.
            break;
        }
    }
    return matrix;
}

bool PermissionMatrix::grants(const QString& module, const QString& action) const
{
    const UserPermission* row = rowOf(module);
    if (!row)
        return false;
    // flagOf needs a mutable row, so this const method gives it a copy.
    UserPermission copy = *row;
    const bool* flag = flagOf(copy, action);
    return flag && *flag;
}

void PermissionMatrix::set(const QString& module, const QString& action, bool granted)
{
    UserPermission* row = rowOf(module);
    if (!row)
        return;
    if (bool* flag = flagOf(*row, action))
        *flag = granted;
}

QList<UserPermission> PermissionMatrix::rowsFor(qint64 ownerId, qint64 subUserId) const
{
    // The ids are stamped on a copy, so the matrix itself stays unchanged.
    QList<UserPermission> rows = m_rows;
    for (UserPermission& row : rows) {
        row.ownerId = ownerId;
        row.subUserId = subUserId;
    }
    return rows;
}

const QStringList& PermissionMatrix::actions()
{
    static const QStringList keys = {QStringLiteral("view"), QStringLiteral("add"), QStringLiteral("edit"),
                                     QStringLiteral("delete")};
    return keys;
}

UserPermission* PermissionMatrix::rowOf(const QString& module)
{
    for (UserPermission& row : m_rows) {
        if (row.module == module)
            return &row;
    }
    return nullptr;
}

const UserPermission* PermissionMatrix::rowOf(const QString& module) const
{
    for (const UserPermission& row : m_rows) {
        if (row.module == module)
            return &row;
    }
    return nullptr;
}
