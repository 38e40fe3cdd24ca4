/*
 * Keeps the settings as one database row. Each section save hands its own columns to saveSection,
 * which finds or creates the row and updates it in one transaction, while both getters read
 * through firstRecord. A save leaves the row unsynchronised, so getUnsyncedSettings finds it until
 * updateSyncStatus marks it as sent.
 */
#include "core/services/local_settings_service.h"

#include "core/models/date_text.h"
#include "core/models/row_readers.h"

namespace {

const QString settingsTable = QStringLiteral("settings");

QString nowText()
{
    return dates::toIso(dates::now());
}

} // namespace

LocalSettingsService& LocalSettingsService::instance()
{
    static LocalSettingsService service;
    return service;
}

// Both getters pass a clause with LIMIT 1, so at most one row is read; an empty result becomes
// nullopt, not a default record.
QCoro::Task<std::optional<Settings>> LocalSettingsService::firstRecord(QString clause, QVariantList values)
{
    auto reading = selectRecords<Settings>(clause, values);
    const QList<Settings> found = co_await std::move(reading);
    if (found.isEmpty())
        co_return std::nullopt;
    co_return std::optional<Settings>(found.first());
}

QCoro::Task<std::optional<Settings>> LocalSettingsService::getSettings()
{
    return firstRecord(QStringLiteral("LIMIT 1"), {});
}

QCoro::Task<std::optional<Settings>> LocalSettingsService::getUnsyncedSettings()
{
    return firstRecord(QStringLiteral("WHERE isSynced = ? LIMIT 1"), {0});
}

// Runs on the database worker inside saveSection's transaction. It picks the row with the same
// unordered LIMIT 1 as getSettings, so a save lands in the row that is read. An empty table first
// gets a row with just the time and isSynced 0.
qint64 LocalSettingsService::ensureRow(QSqlDatabase& connection)
{
    if (const auto first = sql::selectOne(connection, QStringLiteral("SELECT * FROM settings LIMIT 1")))
        return rows::integer(*first, QStringLiteral("id"));
    return sql::insert(connection, settingsTable,
                       {{QStringLiteral("updatedOn"), nowText()}, {QStringLiteral("isSynced"), 0}});
}

QCoro::Task<void> LocalSettingsService::saveSection(QVariantMap columns)
{
    const DbHandle connection = db();
    // `mutable` lets the job edit its own copy of the columns; the two inserts replace any
    // updatedOn or isSynced already in the map.
    auto saving = connection->transaction([columns](QSqlDatabase& handle) mutable {
        const qint64 target = ensureRow(handle);
        columns.insert(QStringLiteral("updatedOn"), nowText());
        columns.insert(QStringLiteral("isSynced"), 0);
        sql::updateById(handle, settingsTable, target, columns);
    });
    co_await std::move(saving);
}

QCoro::Task<void> LocalSettingsService::saveBusiness(Settings settings)
{
    return saveSection(settings.businessColumns());
}

QCoro::Task<void> LocalSettingsService::saveReceipt(Settings settings)
{
    return saveSection(settings.receiptColumns());
}

QCoro::Task<void> LocalSettingsService::saveTax(Settings settings)
{
    return saveSection(settings.taxColumns());
}

QCoro::Task<void> LocalSettingsService::saveSecurity(Settings settings)
{
    return saveSection(settings.securityColumns());
}

QCoro::Task<void> LocalSettingsService::insertFullSettings(Settings settings)
{
    const DbHandle connection = db();
    QVariantMap row = settings.sectionColumns();
    row.insert(QStringLiteral("updatedOn"), nowText());
    row.insert(QStringLiteral("isSynced"), 1);
    auto inserting = connection->run([row](QSqlDatabase& handle) { sql::insert(handle, settingsTable, row); });
    co_await std::move(inserting);
}

QCoro::Task<void> LocalSettingsService::updateSyncStatus(qint64 id)
{
    return markSynced(id);
}
