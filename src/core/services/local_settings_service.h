#pragma once

#include "core/models/settings.h"
#include "core/services/local_store.h"

#include <optional>

// The local store of the one settings row. Every operation works on the first row in table order;
// the row is created by the first section save (or filled from the server). Each section save
// writes only its own columns, stamps `updatedOn` with the time of the save and marks the row
// unsynchronised. No operation wraps its failures: a SQLite error reaches the caller as it is.
class LocalSettingsService : public LocalStore
{
public:
    static LocalSettingsService& instance();

    // The first row, or nothing when the table is empty.
    QCoro::Task<std::optional<Settings>> getSettings();
    QCoro::Task<void> saveBusiness(Settings settings);
    QCoro::Task<void> saveReceipt(Settings settings);
    QCoro::Task<void> saveTax(Settings settings);
    QCoro::Task<void> saveSecurity(Settings settings);
    // One plain INSERT of the twenty-one section columns, `updatedOn` now and `isSynced` 1; neither
    // the id nor the server id of the record is written.
    QCoro::Task<void> insertFullSettings(Settings settings);
    // The first row with `isSynced` 0 (a NULL does not count), or nothing.
    QCoro::Task<std::optional<Settings>> getUnsyncedSettings();
    QCoro::Task<void> updateSyncStatus(qint64 id);

private:
    LocalSettingsService() : LocalStore(QStringLiteral("settings")) {}

    // Finds the row to save into, creating it when the table is empty, and writes `columns` to it
    // with `updatedOn` now and `isSynced` 0, all in one transaction so that two saves that meet on
    // an empty table cannot create two rows.
    QCoro::Task<void> saveSection(QVariantMap columns);
    static qint64 ensureRow(QSqlDatabase& connection);
    QCoro::Task<std::optional<Settings>> firstRecord(QString clause, QVariantList values);
};
