/*
 * Runs statements with bound values through Qt's SQLite driver and throws SqlError when one fails.
 * `exec`, and the reads, updates and deletes built on it, compile a new statement at each call,
 * while `insert` and `insertAll` go through `prepare`, which reuses what the thread's current
 * StatementCache keeps. A Scope chooses that cache by setting a thread-local pointer and puts the
 * former one back when it ends. The cache also lends raw SQLite statements, which leave it while
 * in use and are handed back afterwards. TransactionGuard wraps several such calls so that they
 * are stored together or not at all.
 */
#include "core/services/database/sql.h"

#include "core/models/row_readers.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

#include <sqlite3.h>

namespace sql {
namespace {

[[noreturn]] void fail(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    throw SqlError(text.toStdString());
}

// For table `t`, columns `a` and `b` and Replace this gives "INSERT OR REPLACE INTO t (a, b)
// VALUES (?, ?)". The values must be bound in the order of `columns`.
QString insertStatement(const QString& table, const QStringList& columns, Conflict conflict)
{
    QStringList marks;
    marks.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT %1INTO %2 (%3) VALUES (%4)")
        .arg(conflict == Conflict::Replace ? QStringLiteral("OR REPLACE ") : QString(), table, columns.join(u", "),
             marks.join(u", "));
}

// Only an empty QVariant is SQL NULL: the driver would otherwise store a null QString as NULL and
// an empty one as text, so whether "" collides on a UNIQUE column would depend on how the text
// was made.
QVariant bindable(const QVariant& value)
{
    // In Qt 6 `isNull` is true for a variant that holds no value, even a typed one, and false for
    // one that holds a null QString. The first passes through and is stored as NULL; the second
    // becomes empty text.
    if (!value.isNull() && value.typeId() == QMetaType::QString && value.toString().isNull())
        return QString(QLatin1String(""));
    return value;
}

void bindAll(QSqlQuery& query, const QVariantList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), bindable(values.at(i)));
}

thread_local StatementCache* currentCache = nullptr;

} // namespace

StatementCache::~StatementCache()
{
    clear();
}

// A copy of a kept QSqlQuery that is still held elsewhere keeps its statement open, so such copies
// must be gone before the connection closes. The raw statements have no other owner while kept and
// are finalized here.
void StatementCache::clear()
{
    m_statements.clear();
    for (sqlite3_stmt* raw : std::as_const(m_raw))
        sqlite3_finalize(raw);
    m_raw.clear();
    // A statement taken out by a running TypedQuery is not in `m_raw` now. This flag makes
    // `keepRaw` finalize it when it comes back.
    m_cleared = true;
}

// Taking removes the entry, so the caller owns the statement until it passes it to `keepRaw` or
// finalizes it.
sqlite3_stmt* StatementCache::takeRaw(const QString& statement)
{
    return m_raw.take(statement);
}

void StatementCache::keepRaw(const QString& statement, sqlite3_stmt* raw)
{
    if (m_cleared || m_raw.contains(statement)) {
        sqlite3_finalize(raw);
        return;
    }
    // Without the reset the idle statement could hold its read open on the database; clearing the
    // bindings frees the bound texts and leaves NULL in each placeholder.
    sqlite3_reset(raw);
    sqlite3_clear_bindings(raw);
    m_raw.insert(statement, raw);
}

StatementCache* StatementCache::current()
{
    return currentCache;
}

// The key is the text alone, so one cache must serve one connection. The reference points into the
// hash and may not survive a later insertion; `prepare` copies the query at once.
QSqlQuery& StatementCache::prepared(QSqlDatabase& db, const QString& statement)
{
    auto found = m_statements.find(statement);
    if (found != m_statements.end())
        return *found;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Throwing before the insertion keeps a statement that failed to compile out of the cache.
    if (!query.prepare(statement))
        fail(query.lastError());
    return *m_statements.insert(statement, query);
}

// Scopes nest: each remembers the cache it replaced, so they must end in reverse order. A null
// cache makes `prepare` compile afresh.
StatementCache::Scope::Scope(StatementCache* cache) : m_previous(currentCache)
{
    currentCache = cache;
}

StatementCache::Scope::~Scope()
{
    currentCache = m_previous;
}

// With a cache current, two calls with the same text return the same statement, and running one
// ends the rows of the other. Use `exec` where a statement may run again while its rows are being
// read.
QSqlQuery prepare(QSqlDatabase& db, const QString& statement)
{
    if (currentCache) {
        // A copy shares the kept statement (Qt's queries are shared handles), which is the point:
        // the caller runs the compiled statement, and the cache keeps it for the next job.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        return currentCache->prepared(db, statement);
        QT_WARNING_POP
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        fail(query.lastError());
    return query;
}

void run(QSqlQuery& query, const QVariantList& values)
{
    bindAll(query, values);
    if (!query.exec())
        fail(query.lastError());
}

QueryRow::QueryRow(const QSqlQuery& query) : m_query(query)
{
    const QSqlRecord record = query.record();
    m_names.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        m_names << record.fieldName(i);
}

// With columns id, name, price read in that order, each lookup hits at the first comparison.
// Asking for id again finds `m_next` at 3, past the end, so the scan returns 0 and sets the next
// guess to 1. An unknown key gives -1 and leaves the guess alone.
int QueryRow::indexOf(const QString& key) const
{
    const int count = int(m_names.size());
    if (m_next < count && m_names.at(m_next) == key)
        return m_next++;
    for (int i = 0; i < count; ++i) {
        if (m_names.at(i) == key) {
            m_next = i + 1;
            return i;
        }
    }
    return -1;
}

QSqlQuery exec(QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        fail(query.lastError());
    bindAll(query, values);
    if (!query.exec())
        fail(query.lastError());
    return query;
}

QList<QVariantMap> select(QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    QSqlQuery query = exec(db, statement, values);
    const QSqlRecord record = query.record();
    const int count = record.count();
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << record.fieldName(i);

    QList<QVariantMap> rows;
    while (query.next()) {
        // The map has one entry per name: of two columns both called `id`, the later one remains.
        QVariantMap row;
        for (int i = 0; i < count; ++i)
            row.insert(names.at(i), query.value(i));
        rows.append(std::move(row));
    }
    // `next` returns false at the end and on failure alike; only the error tells a complete result
    // from one cut short.
    if (query.lastError().isValid())
        fail(query.lastError());
    return rows;
}

// Reads the whole result before taking its first row, so a statement that matches many rows costs
// as much as `select`.
std::optional<QVariantMap> selectOne(QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    const QList<QVariantMap> rows = select(db, statement, values);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QVariant scalar(QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    QSqlQuery query = exec(db, statement, values);
    if (query.next())
        return query.value(0);
    if (query.lastError().isValid())
        fail(query.lastError());
    return {};
}

qint64 insert(QSqlDatabase& db, const QString& table, const QVariantMap& row, Conflict conflict)
{
    // The connection's kept statement: an insert into a table with triggers compiles them too, which
    // costs far more than the insert itself when a fill stores thousands of rows.
    QSqlQuery query = prepare(db, insertStatement(table, row.keys(), conflict));
    // `keys` and `values` of a QVariantMap both come in key order, so each value meets its own
    // column.
    run(query, row.values());
    return query.lastInsertId().toLongLong();
}

QList<qint64> insertAll(QSqlDatabase& db, const QString& table, const QList<QVariantMap>& rows, Conflict conflict)
{
    QList<qint64> ids;
    ids.reserve(rows.size());
    QSqlQuery query;
    QStringList preparedColumns;
    bool prepared = false;
    for (const QVariantMap& row : rows) {
        QStringList columns = row.keys();
        // Compared with the previous row only: rows with column sets A, A, B, A call `prepare`
        // three times.
        if (!prepared || columns != preparedColumns) {
            query = prepare(db, insertStatement(table, columns, conflict));
            preparedColumns = std::move(columns);
            prepared = true;
        }
        run(query, row.values());
        ids.append(query.lastInsertId().toLongLong());
    }
    return ids;
}

// Columns name and price with id 7 give "SET name = ?, price = ? WHERE id = ?", bound as name,
// price, 7. The map must not be empty, since SQLite rejects a SET without assignments.
int updateById(QSqlDatabase& db, const QString& table, qint64 id, const QVariantMap& columns)
{
    QStringList assignments;
    QVariantList values;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        assignments << it.key() + QStringLiteral(" = ?");
        values << it.value();
    }
    values << id;
    QSqlQuery query =
        exec(db, QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, assignments.join(u", ")), values);
    return query.numRowsAffected();
}

QVariantMap withoutId(QVariantMap row, int isSynced)
{
    row.remove(QStringLiteral("id"));
    row.insert(QStringLiteral("isSynced"), isSynced);
    return row;
}

int updateEdited(QSqlDatabase& db, const QString& table, qint64 id, QVariantMap row, ServerIdRule rule)
{
    row = withoutId(std::move(row), 0);
    const QString key = QStringLiteral("serverId");
    // Take 5 as the record's own server id and 9 as the stored one: Stored and StoredElseOwn write
    // 9, OwnElseStored writes 5 without reading the row. If the stored one is missing, Stored
    // writes NULL and the other two keep 5.
    if (rule != ServerIdRule::OwnElseStored || rows::isNothing(row.value(key))) {
        const QVariant stored = scalar(db, QStringLiteral("SELECT serverId FROM %1 WHERE id = ?").arg(table), {id});
        if (!rows::isNothing(stored))
            row.insert(key, stored);
        else if (rule == ServerIdRule::Stored)
            row.insert(key, QVariant());
    }
    return updateById(db, table, id, row);
}

int deleteById(QSqlDatabase& db, const QString& table, qint64 id)
{
    QSqlQuery query = exec(db, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id});
    return query.numRowsAffected();
}

// SQLite does not nest BEGIN, so a guard made inside an open transaction throws. Its destructor
// then does not run, and the outer transaction is not rolled back by it.
TransactionGuard::TransactionGuard(QSqlDatabase& db) : m_db(db)
{
    if (!m_db.transaction())
        fail(m_db.lastError());
}

TransactionGuard::~TransactionGuard()
{
    if (!m_finished)
        m_db.rollback();
}

void TransactionGuard::commit()
{
    if (!m_db.commit())
        fail(m_db.lastError());
    // Set only after success: a commit that throws leaves it false, and the destructor rolls back.
    m_finished = true;
}

} // namespace sql
