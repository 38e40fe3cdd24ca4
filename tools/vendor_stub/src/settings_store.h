#pragma once

#include <QJsonObject>

class SqlDatabase;

// One settings object per tenant, written section by section.
class SettingsStore
{
public:
    explicit SettingsStore(SqlDatabase& database);

    // The tenant's settings with their "id" and "updatedOn"; an empty object before the first save.
    QJsonObject load(qint64 ownerId) const;
    // Writes the members of `section` over the stored ones (creating the settings at the first save) and answers
    // the whole settings as load() does.
    QJsonObject merge(qint64 ownerId, const QJsonObject& section);

private:
    SqlDatabase& m_database;
};
