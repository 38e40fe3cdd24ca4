#pragma once

#include "core/models/user_permission.h"

#include <QList>
#include <QString>

#include <optional>

// The rights the add-user screen and the edit-user dialog hand over: one row per module of
// permissionModules, in matrix order, with the four action flags. Saving a sub-user turns each row
// into one stored permission row.
class PermissionMatrix
{
public:
    // Every module, every flag off.
    PermissionMatrix();

    // The matrix of a sub-user's stored rows: for each module the first stored row of it (the one
    // the permission rule applies); a module without one is all off. Rows of other modules are
    // left out.
    static PermissionMatrix fromRows(const QList<UserPermission>& stored);

    // The flag of `action` ("view", "add", "edit", "delete") on `module`; false for an unknown one.
    bool grants(const QString& module, const QString& action) const;
    // Sets the flag; an unknown module or action changes nothing.
    void set(const QString& module, const QString& action, bool granted);

    // The rows to store, in matrix order, saved by `ownerId` for the sub-user `subUserId`.
    QList<UserPermission> rowsFor(qint64 ownerId, qint64 subUserId) const;
    // The fourteen rows in matrix order (ids 0).
    const QList<UserPermission>& rows() const { return m_rows; }

    // The four action keys, in column order.
    static const QStringList& actions();

    bool operator==(const PermissionMatrix&) const = default;

private:
    UserPermission* rowOf(const QString& module);
    const UserPermission* rowOf(const QString& module) const;

    QList<UserPermission> m_rows;
};
