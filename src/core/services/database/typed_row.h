#pragma once

#include "core/models/row_readers.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

struct sqlite3_stmt;

namespace sql {

// The current row of a statement stepped on the SQLite handle itself, read field by field straight
// into a record: text from the stored UTF-8, numbers as stored, no QVariant per column. Each reader
// keeps the rule of its namesake in `rows` (nothing for NULL or a missing column; the lenient ones
// read numeric text); a value of any other kind takes the `rows` reader itself, so a column of the
// wrong kind reads, or fails with the same message, exactly as a map of that row would.
class TypedRow : public rows::Columns
{
public:
    explicit TypedRow(sqlite3_stmt* statement);

    // The statement has stepped onto a row (its columns can change when SQLite recompiles it).
    void readColumnNames();

    std::optional<qint64> optionalInteger(const char* key) const;
    std::optional<QString> optionalText(const char* key) const;
    QString textOr(const char* key, const QString& fallback = {}) const;
    double lenientReal(const char* key) const;
    // Nothing stays nothing; any other value as lenientReal.
    std::optional<double> optionalLenientReal(const char* key) const;
    qint64 lenientInteger(const char* key) const;
    std::optional<QDateTime> optionalDate(const char* key) const;

    // The column at `index`, for reads of many rows that know their columns' order. Numbers and
    // texts convert as the driver's values would: a number's text reads as that number, other text
    // as 0; a real read as an integer rounds; NULL reads 0, or a null string.
    bool isNull(int index) const;
    qint64 integer(int index) const;
    double real(int index) const;
    QString text(int index) const;

    // rows::Columns: the column as the Qt SQLite driver gives it (qint64, double, QString,
    // QByteArray, or a null QString for NULL), for readers without a typed form here.
    int indexOf(const QString& key) const override;
    QVariant at(int index) const override;

private:
    int columnOf(const char* key) const;
    // The stored kind of the column at `index`, SQLITE_NULL for a missing column.
    int kindAt(int index) const;
    QString textAt(int index) const;

    sqlite3_stmt* m_statement;
    QList<QByteArray> m_names;
    // Records read their fields mostly in column order: the next column is tried first.
    mutable int m_next = 0;
};

} // namespace sql
