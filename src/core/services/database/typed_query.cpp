/*
 * Compiles, binds and steps one statement through SQLite's C interface, without Qt's driver. A
 * query takes a statement from the current StatementCache or compiles its own, owns it while it
 * lives, and gives it back or finalizes it at the end. `bind` rewinds the statement, so it comes
 * before the `next` calls, and after each true `next` the row object reads straight from the
 * statement.
 */
#include "core/services/database/typed_query.h"

#include "core/services/database/read_connection.h"
#include "core/services/database/sql.h"

#include <sqlite3.h>

namespace sql {
namespace {

// `flags`: SQLITE_PREPARE_PERSISTENT for a statement that may be kept for the connection's life.
sqlite3_stmt* compile(sqlite3* handle, const QString& text, unsigned flags)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(handle, utf8.constData(), int(utf8.size()), flags, &statement, nullptr) != SQLITE_OK) {
        // The message is copied first, because finalizing may replace the connection's error text.
        const std::string message = sqlite3_errmsg(handle);
        sqlite3_finalize(statement);
        throw SqlError(message);
    }
    // SQLite reports success with a null statement for text that is blank or only a comment.
    if (!statement)
        throw SqlError("The statement is empty");
    return statement;
}

// A nested query of the same text finds the kept statement already taken and compiles a second
// one; the first of the two to end is kept.
sqlite3_stmt* keptOrCompiled(StatementCache* cache, sqlite3* handle, const QString& text)
{
    sqlite3_stmt* kept = cache ? cache->takeRaw(text) : nullptr;
    return kept ? kept : compile(handle, text, SQLITE_PREPARE_PERSISTENT);
}

} // namespace

// Each initializer uses the members before it, so their declaration order in the class matters.
// `db` must be the connection the current cache belongs to, and the cache must outlive this query,
// which returns the statement to it.
TypedQuery::TypedQuery(QSqlDatabase& db, const QString& statement)
    : m_text(statement), m_handle(handleOf(db)), m_cache(StatementCache::current()),
      m_statement(keptOrCompiled(m_cache, m_handle, statement)), m_row(m_statement)
{
}

TypedQuery::TypedQuery(sqlite3* handle, const QString& statement)
    : m_text(statement), m_handle(handle), m_cache(nullptr), m_statement(compile(handle, statement, 0)),
      m_row(m_statement)
{
}

TypedQuery::~TypedQuery()
{
    if (m_cache)
        m_cache->keepRaw(m_text, m_statement);
    else
        sqlite3_finalize(m_statement);
}

void TypedQuery::bind(const QVariantList& values)
{
    // SQLite refuses to bind to a statement that has been stepped and not reset. Clearing then
    // makes placeholders beyond `values` NULL instead of leaving an earlier run's values there.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        // SQLite counts placeholders from 1, the list from 0.
        const int position = int(i) + 1;
        int result = SQLITE_OK;
        if (!value.isValid() || value.isNull()) {
            result = sqlite3_bind_null(m_statement, position);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                result = sqlite3_bind_int64(m_statement, position, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                result = sqlite3_bind_double(m_statement, position, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `bytes`
                // ends with this case, before the statement is stepped.
                result = sqlite3_bind_blob64(m_statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                             SQLITE_TRANSIENT);
                break;
            }
            default: {
                // A null QString is bound as empty text, never as NULL.
                const QByteArray text = value.toString().toUtf8();
                result = sqlite3_bind_text64(m_statement, position, text.isNull() ? "" : text.constData(),
                                             sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        // A list longer than the placeholders ends here too, with SQLite's range error.
        if (result != SQLITE_OK)
            fail();
    }
}

bool TypedQuery::next()
{
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        m_row.readColumnNames();
        return true;
    case SQLITE_DONE:
        // Call `bind` before stepping again: another step after the end would start the statement
        // over.
        return false;
    default:
        fail();
    }
}

// The handle holds the message of its latest failed call, so this must run before any other call
// on the connection.
void TypedQuery::fail() const
{
    throw SqlError(sqlite3_errmsg(m_handle));
}

} // namespace sql
