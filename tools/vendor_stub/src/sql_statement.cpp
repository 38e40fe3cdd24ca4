/*
 * Wraps one SQLite statement from preparation to release. Callers bind values, then either step()
 * through rows and read columns, or run() to the end; bind calls return the statement so they can
 * be chained. Result codes of prepare, bind and step go through check(), which turns failures into
 * SqlError.
 */
#include "sql_statement.h"

#include "sql_error.h"

#include <sqlite3.h>

#include <utility>

SqlStatement::SqlStatement(sqlite3* db, const char* sql) : m_db(db)
{
    // If this throws, the destructor does not run, but SQLite leaves the handle null on failure,
    // so nothing leaks.
    check(sqlite3_prepare_v2(m_db, sql, -1, &m_statement, nullptr));
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(m_statement);
}

// The source is left with a null handle, which sqlite3_finalize ignores, so the statement is
// released once.
SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : m_db(other.m_db), m_statement(std::exchange(other.m_statement, nullptr))
{
}

SqlStatement& SqlStatement::bindInt(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_statement, index, value));
    return *this;
}

SqlStatement& SqlStatement::bindReal(int index, double value)
{
    check(sqlite3_bind_double(m_statement, index, value));
    return *this;
}

SqlStatement& SqlStatement::bindText(int index, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because `utf8` is gone when this method
    // returns.
    check(sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    return *this;
}

SqlStatement& SqlStatement::bindBlob(int index, const QByteArray& value)
{
    check(sqlite3_bind_blob(m_statement, index, value.constData(), int(value.size()), SQLITE_TRANSIENT));
    return *this;
}

SqlStatement& SqlStatement::bindNull(int index)
{
    check(sqlite3_bind_null(m_statement, index));
    return *this;
}

bool SqlStatement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    check(rc);
    return false;
}

void SqlStatement::run()
{
    while (step()) {
    }
}

bool SqlStatement::isNullAt(int column) const
{
    // Ask before reading the column as another type, since a conversion leaves SQLite's type
    // answer undefined.
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqlStatement::intAt(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqlStatement::realAt(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString SqlStatement::textAt(int column) const
{
    // The text is fetched before its byte count, so the count refers to the UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column)) : QString();
}

QByteArray SqlStatement::blobAt(int column) const
{
    const void* data = sqlite3_column_blob(m_statement, column);
    // SQLite gives a null pointer for a zero-length blob as well as for NULL, so both come back
    // empty.
    return data ? QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_statement, column)) : QByteArray();
}

void SqlStatement::check(int resultCode) const
{
    if (resultCode != SQLITE_OK && resultCode != SQLITE_ROW && resultCode != SQLITE_DONE)
        throw SqlError(sqlite3_errmsg(m_db));
}
