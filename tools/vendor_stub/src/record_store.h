#pragma once

#include "stored_record.h"

#include <optional>
#include <utility>
#include <vector>

class SqlDatabase;

// The records of every plain family, each row tied to its owner's tenant. Every lookup is by tenant as well as id,
// so an id of another tenant is simply not found.
class RecordStore
{
public:
    explicit RecordStore(SqlDatabase& database);

    StoredRecord create(qint64 ownerId, qint64 authorId, const QString& family, const QJsonObject& data);
    // As create, unless `uniqueKey` is set and the tenant already holds a record of `family` whose member of that
    // name equals the one in `data`: then that record, and nothing is stored. The flag tells which happened.
    std::pair<StoredRecord, bool> createUnlessHeld(qint64 ownerId, qint64 authorId, const QString& family,
                                                   const QJsonObject& data, const QString& uniqueKey);
    // Stores all records in one transaction and answers their ids in the given order.
    std::vector<qint64> createMany(qint64 ownerId, qint64 authorId, const QString& family,
                                   const std::vector<QJsonObject>& records);

    // Newest first.
    std::vector<StoredRecord> list(qint64 ownerId, const QString& family) const;
    std::optional<StoredRecord> find(qint64 ownerId, const QString& family, qint64 id) const;
    // Overwrites the members named in `changes` and keeps the others; read and write happen under one lock.
    std::optional<StoredRecord> update(qint64 ownerId, const QString& family, qint64 id, const QJsonObject& changes);
    // The removed record, or nothing when the tenant has no such record.
    std::optional<StoredRecord> remove(qint64 ownerId, const QString& family, qint64 id);

    // Whether a record or the settings of the tenant hold `text` in one of their members (an upload's path).
    bool tenantMentions(qint64 ownerId, const QString& text) const;

    // Records that `authorId` sent while [from, to] (server time), oldest first.
    std::vector<StoredRecord> createdBetween(qint64 ownerId, const QString& family, qint64 authorId,
                                             const QString& from, const QString& to) const;

private:
    qint64 insert(qint64 ownerId, qint64 authorId, const QString& family, const QJsonObject& data, const QString& now);

    SqlDatabase& m_database;
};
