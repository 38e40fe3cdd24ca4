#pragma once

#include "core/services/database/typed_row.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

class StatementCache;

// One statement stepped on the connection's SQLite handle itself, for the hot list reads: values
// bound by their type, each row read through `row()` straight into a record. Inside a job of the
// connection the compiled statement is the connection's kept one, given back reset when the query
// ends; elsewhere it is compiled for this query alone. Failures throw SqlError with SQLite's text.
class TypedQuery
{
public:
    TypedQuery(QSqlDatabase& db, const QString& statement);
    // On a bare handle (a read-only connection of a reading thread, say): the statement is compiled
    // for this query alone, never taken from or kept in the worker connection's statements, and
    // finalized when the query ends.
    TypedQuery(sqlite3* handle, const QString& statement);
    ~TypedQuery();
    TypedQuery(const TypedQuery&) = delete;
    TypedQuery& operator=(const TypedQuery&) = delete;

    // Binds `values` in order as the store's other statements bind them: a null QVariant is NULL, a
    // null QString empty text, whole numbers and flags integers, reals reals, bytes a blob, the
    // rest its text.
    void bind(const QVariantList& values);
    // Steps onto the next row; false after the last one.
    bool next();
    const TypedRow& row() const { return m_row; }

private:
    [[noreturn]] void fail() const;

    QString m_text;
    sqlite3* m_handle;
    StatementCache* m_cache;
    sqlite3_stmt* m_statement;
    TypedRow m_row;
};

} // namespace sql
