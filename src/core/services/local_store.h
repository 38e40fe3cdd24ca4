#pragma once

#include "core/pos_error.h"
#include "core/services/database/db_connection.h"
#include "core/services/database/sql.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

// Rethrows any failure of `task` as a PosError "<operation> failed: <cause>".
template <typename T> QCoro::Task<T> wrapFailure(QString operation, QCoro::Task<T> task)
{
    try {
        co_return co_await std::move(task);
    } catch (const std::exception& error) {
        PosError::rethrowAs(operation, error);
    }
}

// The shared body of every table family's local service: the connection taken by `init()` and the
// standard operations on the family's table. A family service derives from it, names its
// operations, maps rows through its record's `fromMap` and wraps failures in its own words.
class LocalStore
{
public:
    // Takes the shared connection; run again, it takes the same connection again.
    QCoro::Task<void> init();
    bool isReady() const { return m_db != nullptr; }

    // How an update fills `serverId`.
    using ServerIdRule = sql::ServerIdRule;

protected:
    explicit LocalStore(QString table) : m_table(std::move(table)) {}
    ~LocalStore() = default;

    const QString& table() const { return m_table; }
    // The connection from `init()`; throws when `init()` has not run.
    DbHandle db() const;

    // INSERT of a new row with isSynced 0 and no id; the new local id.
    QCoro::Task<qint64> insertNew(QVariantMap row);
    // UPDATE of every column but `id`, with isSynced 0 and serverId by `rule`; rows changed.
    QCoro::Task<int> updateRow(qint64 id, QVariantMap row, ServerIdRule rule = ServerIdRule::Stored);
    QCoro::Task<int> deleteRow(qint64 id);
    QCoro::Task<bool> existsWhere(QString column, QVariant value);
    QCoro::Task<void> markSynced(qint64 id);
    QCoro::Task<void> storeServerId(qint64 id, qint64 serverId);
    // One transaction of INSERTs of rows from the server: no id, isSynced 1.
    QCoro::Task<void> insertServerRows(QList<QVariantMap> rows, sql::Conflict conflict);
    // COUNT(*) of the table, with an optional WHERE clause written in code.
    QCoro::Task<qint64> countRows(QString whereClause = {}, QVariantList values = {});

    // SELECT * FROM the table followed by `clause` (WHERE / ORDER BY written in code, values bound),
    // each row through Record::fromMap on the worker.
    template <typename Record> QCoro::Task<QList<Record>> selectRecords(QString clause = {}, QVariantList values = {})
    {
        const QString statement = QStringLiteral("SELECT * FROM %1 %2").arg(m_table, clause);
        auto reading = readRecords<Record>(db(), statement, values);
        co_return co_await std::move(reading);
    }

    template <typename Record> QCoro::Task<std::optional<Record>> selectById(qint64 id)
    {
        auto reading = selectRecords<Record>(QStringLiteral("WHERE id = ?"), {id});
        QList<Record> found = co_await std::move(reading);
        if (found.isEmpty())
            co_return std::nullopt;
        co_return std::optional<Record>(found.first());
    }

    template <typename Record> QCoro::Task<QList<Record>> selectUnsynced()
    {
        return selectRecords<Record>(QStringLiteral("WHERE isSynced = ?"), {0});
    }

private:
    QString m_table;
    DbHandle m_db;
};
