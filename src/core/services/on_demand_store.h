#pragma once

#include "core/services/database/db_connection.h"
#include "core/services/database/sql.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

// Base of the stores that keep no connection: every operation asks DatabaseService for the open
// connection (opening the file again when it was closed) and lets failures through unchanged, as
// the driver or the record reader raised them. Statements are written in code; values are bound.
class OnDemandStore
{
public:
    // Opens the database when it is not open yet; keeps nothing.
    QCoro::Task<void> init();

protected:
    OnDemandStore() = default;
    ~OnDemandStore() = default;

    static QCoro::Task<DbHandle> connection();

    // Plain INSERT of `row` as given; the new row id.
    static QCoro::Task<qint64> insertRow(QString table, QVariantMap row);
    // Runs one statement; the number of rows it changed.
    static QCoro::Task<int> execute(QString statement, QVariantList values);
    // UPDATE of every column of `row` but `id`, with isSynced 0; `serverId` is the row's own, or
    // the stored one when the row has none. The number of rows changed.
    static QCoro::Task<int> updateKeepingServerId(QString table, qint64 id, QVariantMap row);
    // One transaction of INSERTs: all rows or none.
    static QCoro::Task<void> insertBatch(QString table, QList<QVariantMap> rows, sql::Conflict conflict);

    // Every row of `statement`, each through Record::fromMap on the worker.
    template <typename Record>
    static QCoro::Task<QList<Record>> selectRecords(QString statement, QVariantList values = {})
    {
        auto opening = connection();
        const DbHandle db = co_await std::move(opening);
        auto reading = readRecords<Record>(db, statement, values);
        co_return co_await std::move(reading);
    }

    template <typename Record>
    static QCoro::Task<std::optional<Record>> selectFirst(QString statement, QVariantList values)
    {
        auto reading = selectRecords<Record>(statement, values);
        const QList<Record> found = co_await std::move(reading);
        if (found.isEmpty())
            co_return std::nullopt;
        co_return std::optional<Record>(found.first());
    }
};
