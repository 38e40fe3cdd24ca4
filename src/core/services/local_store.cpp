/*
 * Gives the table services their common operations on one table, named at construction. init()
 * must have run first: it fetches the shared connection, and db() refuses to work without it. Each
 * operation builds its statement from the table name, sends it as a job to the database worker and
 * awaits the result. Local edits leave rows with isSynced 0, and markSynced sets the flag once the
 * server has them.
 */
#include "core/services/local_store.h"

#include "core/services/database/database_service.h"

QCoro::Task<void> LocalStore::init()
{
    auto opening = DatabaseService::instance().database();
    m_db = co_await std::move(opening);
}

DbHandle LocalStore::db() const
{
    // Inside a coroutine this throw ends up in the returned task, so wrapFailure can reword it
    // like a database error.
    if (!m_db)
        throw sql::SqlError("The store is not ready: init() has not run");
    return m_db;
}

QCoro::Task<qint64> LocalStore::insertNew(QVariantMap row)
{
    row = sql::withoutId(std::move(row), 0);
    // Copied into a local so that the job holds its own table name and does not reach back into
    // this object from the worker.
    const QString table = m_table;
    auto inserting = db()->run([table, row](QSqlDatabase& connection) { return sql::insert(connection, table, row); });
    co_return co_await std::move(inserting);
}

QCoro::Task<int> LocalStore::updateRow(qint64 id, QVariantMap row, ServerIdRule rule)
{
    const QString table = m_table;
    auto updating = db()->run([table, id, row, rule](QSqlDatabase& connection) {
        return sql::updateEdited(connection, table, id, row, rule);
    });
    co_return co_await std::move(updating);
}

QCoro::Task<int> LocalStore::deleteRow(qint64 id)
{
    const QString table = m_table;
    auto deleting = db()->run([table, id](QSqlDatabase& connection) { return sql::deleteById(connection, table, id); });
    co_return co_await std::move(deleting);
}

QCoro::Task<bool> LocalStore::existsWhere(QString column, QVariant value)
{
    // Placeholders can stand for values but not for names, so the column becomes part of the SQL
    // text. Callers must pass a name written in code, never input.
    const QString statement = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(m_table, column);
    auto checking = db()->run(
        [statement, value](QSqlDatabase& connection) { return sql::scalar(connection, statement, {value}).isValid(); });
    co_return co_await std::move(checking);
}

QCoro::Task<void> LocalStore::markSynced(qint64 id)
{
    const QString statement = QStringLiteral("UPDATE %1 SET isSynced = 1 WHERE id = ?").arg(m_table);
    auto marking = db()->run([statement, id](QSqlDatabase& connection) { sql::exec(connection, statement, {id}); });
    co_await std::move(marking);
}

QCoro::Task<void> LocalStore::storeServerId(qint64 id, qint64 serverId)
{
    // Leaves isSynced alone; marking the row as sent is a separate markSynced call.
    const QString statement = QStringLiteral("UPDATE %1 SET serverId = ? WHERE id = ?").arg(m_table);
    auto storing = db()->run([statement, id, serverId](QSqlDatabase& connection) {
        sql::exec(connection, statement, {serverId, id});
    });
    co_await std::move(storing);
}

QCoro::Task<void> LocalStore::insertServerRows(QList<QVariantMap> rows, sql::Conflict conflict)
{
    if (rows.isEmpty())
        co_return;
    // Drops the server record's id, so SQLite assigns a local one, and sets isSynced to 1.
    for (QVariantMap& row : rows)
        row = sql::withoutId(std::move(row), 1);
    const QString table = m_table;
    auto inserting = db()->transaction(
        [table, rows, conflict](QSqlDatabase& connection) { sql::insertAll(connection, table, rows, conflict); });
    co_await std::move(inserting);
}

QCoro::Task<qint64> LocalStore::countRows(QString whereClause, QVariantList values)
{
    const QString statement = QStringLiteral("SELECT COUNT(*) FROM %1 %2").arg(m_table, whereClause);
    auto counting = db()->run([statement, values](QSqlDatabase& connection) {
        return sql::scalar(connection, statement, values).toLongLong();
    });
    co_return co_await std::move(counting);
}
