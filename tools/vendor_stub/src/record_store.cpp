/*
 * Stores records of all families in one table, with the members as compact JSON text beside the
 * tenant, family, author and two time stamps. Each public method takes the database lock, and some
 * call others while holding it, so the lock must let the same thread enter again. Reads that
 * return records select the same five columns, which one helper turns into a record. Times are the
 * server's own and are kept as text.
 */
#include "record_store.h"

#include "iso_time.h"
#include "sql_database.h"
#include "sql_transaction.h"

#include <QJsonDocument>

namespace {

QString toText(const QJsonObject& data)
{
    return QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
}

// Relies on the column order id, author_id, data, created_at, updated_at, so a SELECT feeding it
// must keep that order. Data that does not parse as a JSON object gives an empty one.
StoredRecord readRecord(const SqlStatement& row)
{
    return StoredRecord{row.intAt(0), row.intAt(1), QJsonDocument::fromJson(row.textAt(2).toUtf8()).object(),
                        row.textAt(3), row.textAt(4)};
}

} // namespace

RecordStore::RecordStore(SqlDatabase& database) : m_database(database) {}

// The answer is put together from the arguments and the new id without reading the row back. Both
// stamps hold the same time.
StoredRecord RecordStore::create(qint64 ownerId, qint64 authorId, const QString& family, const QJsonObject& data)
{
    auto guard = m_database.lock();
    const QString now = IsoTime::now();
    const qint64 id = insert(ownerId, authorId, family, data, now);
    return StoredRecord{id, authorId, data, now, now};
}

std::pair<StoredRecord, bool> RecordStore::createUnlessHeld(qint64 ownerId, qint64 authorId, const QString& family,
                                                            const QJsonObject& data, const QString& uniqueKey)
{
    // One lock over the look-up and the insert, so two posts of one key at once still store one record.
    auto guard = m_database.lock();
    // An empty key skips the look-up, so every such post stores a new record.
    if (!uniqueKey.isEmpty()) {
        auto query = m_database.prepare("SELECT id, author_id, data, created_at, updated_at FROM records "
                                        "WHERE owner_id = ? AND family = ? AND json_extract(data, ?) = ? "
                                        "ORDER BY id LIMIT 1");
        // The member name becomes a JSON path, "orderNumber" giving "$.orderNumber", so a name
        // with a dot in it would be read as a nested path.
        query.bindInt(1, ownerId).bindText(2, family).bindText(3, QStringLiteral("$.") + uniqueKey);
        query.bindText(4, data.value(uniqueKey).toString());
        if (query.step())
            return {readRecord(query), false};
    }
    // create() takes the lock again while this method still holds it.
    return {create(ownerId, authorId, family, data), true};
}

std::vector<qint64> RecordStore::createMany(qint64 ownerId, qint64 authorId, const QString& family,
                                            const std::vector<QJsonObject>& records)
{
    auto guard = m_database.lock();
    SqlTransaction transaction(m_database);
    // One stamp serves the whole batch, so its records share their creation time and only the ids
    // tell their order.
    const QString now = IsoTime::now();
    std::vector<qint64> ids;
    ids.reserve(records.size());
    for (const QJsonObject& data : records)
        ids.push_back(insert(ownerId, authorId, family, data, now));
    transaction.commit();
    return ids;
}

std::vector<StoredRecord> RecordStore::list(qint64 ownerId, const QString& family) const
{
    auto guard = m_database.lock();
    // Ordering by id and not by time keeps the order definite for records with equal stamps.
    auto query = m_database.prepare("SELECT id, author_id, data, created_at, updated_at FROM records "
                                    "WHERE owner_id = ? AND family = ? ORDER BY id DESC");
    query.bindInt(1, ownerId).bindText(2, family);
    std::vector<StoredRecord> records;
    while (query.step())
        records.push_back(readRecord(query));
    return records;
}

std::optional<StoredRecord> RecordStore::find(qint64 ownerId, const QString& family, qint64 id) const
{
    auto guard = m_database.lock();
    auto query = m_database.prepare("SELECT id, author_id, data, created_at, updated_at FROM records "
                                    "WHERE owner_id = ? AND family = ? AND id = ?");
    query.bindInt(1, ownerId).bindText(2, family).bindInt(3, id);
    if (!query.step())
        return std::nullopt;
    return readRecord(query);
}

bool RecordStore::tenantMentions(qint64 ownerId, const QString& text) const
{
    auto guard = m_database.lock();
    // The numbered parameters let both halves use the same two bound values. instr() is a
    // case-sensitive substring search over the raw JSON text, so it also hits member names and
    // parts of longer values: "a/1.png" is found inside "a/1.png.bak". The search stops at the
    // first hit.
    auto query = m_database.prepare("SELECT 1 FROM records WHERE owner_id = ?1 AND instr(data, ?2) > 0 "
                                    "UNION ALL SELECT 1 FROM settings WHERE owner_id = ?1 AND instr(data, ?2) > 0 "
                                    "LIMIT 1");
    query.bindInt(1, ownerId).bindText(2, text);
    return query.step();
}

std::optional<StoredRecord> RecordStore::update(qint64 ownerId, const QString& family, qint64 id,
                                                const QJsonObject& changes)
{
    auto guard = m_database.lock();
    // find() runs under the lock already held, so no other holder of the lock can change the row
    // between this read and the write below.
    std::optional<StoredRecord> record = find(ownerId, family, id);
    if (!record)
        return std::nullopt;
    // The merge is one level deep: {a: 1, b: 2} changed by {b: 3} gives {a: 1, b: 3}, but a list
    // or nested object is replaced whole. A null in the changes is stored as null and does not
    // remove the member.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        record->data.insert(it.key(), it.value());
    record->updatedAt = IsoTime::now();
    auto statement = m_database.prepare("UPDATE records SET data = ?, updated_at = ? "
                                        "WHERE owner_id = ? AND family = ? AND id = ?");
    statement.bindText(1, toText(record->data)).bindText(2, record->updatedAt);
    statement.bindInt(3, ownerId).bindText(4, family).bindInt(5, id);
    statement.run();
    return record;
}

std::optional<StoredRecord> RecordStore::remove(qint64 ownerId, const QString& family, qint64 id)
{
    auto guard = m_database.lock();
    // Read before the delete, so the caller still gets the contents of the row that is gone.
    std::optional<StoredRecord> record = find(ownerId, family, id);
    if (!record)
        return std::nullopt;
    auto statement = m_database.prepare("DELETE FROM records WHERE owner_id = ? AND family = ? AND id = ?");
    statement.bindInt(1, ownerId).bindText(2, family).bindInt(3, id).run();
    return record;
}

std::vector<StoredRecord> RecordStore::createdBetween(qint64 ownerId, const QString& family, qint64 authorId,
                                                      const QString& from, const QString& to) const
{
    auto guard = m_database.lock();
    // The range includes both ends and compares texts, so `from` and `to` must be in the format
    // IsoTime::now() writes. It looks at the server's stamp, not at a "createdOn" the client sent.
    auto query = m_database.prepare("SELECT id, author_id, data, created_at, updated_at FROM records "
                                    "WHERE owner_id = ? AND family = ? AND author_id = ? "
                                    "AND created_at >= ? AND created_at <= ? ORDER BY id");
    query.bindInt(1, ownerId).bindText(2, family).bindInt(3, authorId).bindText(4, from).bindText(5, to);
    std::vector<StoredRecord> records;
    while (query.step())
        records.push_back(readRecord(query));
    return records;
}

// Takes no lock itself: the caller must hold it until the id is read, or another thread's insert
// could come between and its id be returned.
qint64 RecordStore::insert(qint64 ownerId, qint64 authorId, const QString& family, const QJsonObject& data,
                           const QString& now)
{
    auto statement = m_database.prepare("INSERT INTO records (owner_id, family, author_id, data, created_at, "
                                        "updated_at) VALUES (?, ?, ?, ?, ?, ?)");
    statement.bindInt(1, ownerId).bindText(2, family).bindInt(3, authorId);
    statement.bindText(4, toText(data)).bindText(5, now).bindText(6, now);
    statement.run();
    return m_database.lastInsertId();
}
