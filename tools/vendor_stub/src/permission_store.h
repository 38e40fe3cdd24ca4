#pragma once

#include <QJsonObject>
#include <QString>

#include <vector>

class SqlDatabase;

// What a sub-user may do in one module of the application.
struct ModulePermission
{
    QString module;
    bool canView = false;
    bool canAdd = false;
    bool canEdit = false;
    bool canDelete = false;

    QJsonObject toJson() const;
};

// The permission rows of sub-users. The application always sends a sub-user's whole set, so a save replaces it.
class PermissionStore
{
public:
    explicit PermissionStore(SqlDatabase& database);

    void replaceAll(qint64 userId, const std::vector<ModulePermission>& permissions);
    std::vector<ModulePermission> forUser(qint64 userId) const;

private:
    SqlDatabase& m_database;
};
