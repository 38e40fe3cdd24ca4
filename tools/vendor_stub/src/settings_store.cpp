/*
 * Keeps the settings of each owner as one JSON text in a single row, with the row id and update
 * time in their own columns. merge() reads through load(), overlays the new members and writes the
 * whole text back, all under one lock so that two saves cannot lose each other's members.
 */
#include "settings_store.h"

#include "iso_time.h"
#include "sql_database.h"

#include <QJsonDocument>

SettingsStore::SettingsStore(SqlDatabase& database) : m_database(database) {}

QJsonObject SettingsStore::load(qint64 ownerId) const
{
    auto guard = m_database.lock();
    auto query = m_database.prepare("SELECT id, data, updated_at FROM settings WHERE owner_id = ?");
    query.bindInt(1, ownerId);
    if (!query.step())
        return QJsonObject();
    QJsonObject settings = QJsonDocument::fromJson(query.textAt(1).toUtf8()).object();
    // Added from the columns on each read; merge() relies on "id" being present to tell an
    // existing row from none.
    settings.insert("id", query.intAt(0));
    settings.insert("updatedOn", query.textAt(2));
    return settings;
}

QJsonObject SettingsStore::merge(qint64 ownerId, const QJsonObject& section)
{
    auto guard = m_database.lock();
    // load() takes the lock again, which works because it is recursive.
    QJsonObject settings = load(ownerId);
    const bool existed = settings.contains("id");
    // These two belong to the columns and must not be written into the JSON text.
    settings.remove("id");
    settings.remove("updatedOn");
    for (auto it = section.begin(); it != section.end(); ++it)
        settings.insert(it.key(), it.value());

    const QString data = QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact));
    // Both statements number their parameters alike, so one chain of binds serves either.
    auto statement = existed
                         ? m_database.prepare("UPDATE settings SET data = ?1, updated_at = ?2 WHERE owner_id = ?3")
                         : m_database.prepare("INSERT INTO settings (data, updated_at, owner_id) VALUES (?1, ?2, ?3)");
    statement.bindText(1, data).bindText(2, IsoTime::now()).bindInt(3, ownerId).run();
    return load(ownerId);
}
