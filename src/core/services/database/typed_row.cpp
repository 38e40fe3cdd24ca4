/*
 * Reads fields of the row on which a SQLite statement currently stands, choosing the conversion by
 * the stored kind of each value. The readers by key find the column, take the expected kinds
 * directly and pass the rest to the `rows` readers, which reach the value through `indexOf` and
 * `at` or are handed it. The readers by index skip the name lookup. No row values are kept here,
 * so a reader must run before the next step, and names are known only once `readColumnNames` has
 * run.
 */
#include "core/services/database/typed_row.h"

#include "core/models/date_text.h"

#include <sqlite3.h>

namespace sql {
namespace {

QString keyOf(const char* key)
{
    return QString::fromLatin1(key);
}

} // namespace

TypedRow::TypedRow(sqlite3_stmt* statement) : m_statement(statement) {}

void TypedRow::readColumnNames()
{
    const int count = sqlite3_column_count(m_statement);
    // This runs for every row, so it returns at once while the number of columns is unchanged.
    if (count == m_names.size())
        return;
    m_names.clear();
    m_names.reserve(count);
    // The names are copied because SQLite may free its own when the statement is recompiled or
    // finalized.
    for (int i = 0; i < count; ++i)
        m_names.append(QByteArray(sqlite3_column_name(m_statement, i)));
    m_next = 0;
}

// Names match by exact bytes, case included. With columns id, name, note, price, asking for price
// right after name misses at note, then the scan finds 3 and the next guess becomes 4.
int TypedRow::columnOf(const char* key) const
{
    const int count = int(m_names.size());
    if (m_next < count && qstrcmp(m_names.at(m_next).constData(), key) == 0)
        return m_next++;
    for (int i = 0; i < count; ++i) {
        if (qstrcmp(m_names.at(i).constData(), key) == 0) {
            m_next = i + 1;
            return i;
        }
    }
    return -1;
}

// Treating -1 as NULL lets the readers handle a missing column and a NULL in one case. Ask for the
// kind before reading the value as text, since that conversion leaves SQLite's answer about the
// kind undefined.
int TypedRow::kindAt(int index) const
{
    return index < 0 ? SQLITE_NULL : sqlite3_column_type(m_statement, index);
}

QString TypedRow::textAt(int index) const
{
    // The text first, then its length: asking for the length first could convert the value twice.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
    // The length is in bytes of UTF-8, not characters, and keeps text with a zero byte inside
    // whole.
    const int length = sqlite3_column_bytes(m_statement, index);
    // Empty text is an empty string, never a null one, as the driver gives it.
    if (!text || length == 0)
        return QString(QLatin1String(""));
    return QString::fromUtf8(text, length);
}

std::optional<qint64> TypedRow::optionalInteger(const char* key) const
{
    const int index = columnOf(key);
    switch (kindAt(index)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_statement, index);
    default:
        return rows::optionalInteger(rows::Row(*this), keyOf(key));
    }
}

std::optional<QString> TypedRow::optionalText(const char* key) const
{
    const int index = columnOf(key);
    switch (kindAt(index)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_TEXT:
        return textAt(index);
    default:
        return rows::optionalText(rows::Row(*this), keyOf(key));
    }
}

// The fallback stands in for NULL or a missing column; stored empty text is returned as it is.
QString TypedRow::textOr(const char* key, const QString& fallback) const
{
    return optionalText(key).value_or(fallback);
}

double TypedRow::lenientReal(const char* key) const
{
    return optionalLenientReal(key).value_or(0);
}

std::optional<double> TypedRow::optionalLenientReal(const char* key) const
{
    const int index = columnOf(key);
    switch (kindAt(index)) {
    case SQLITE_NULL:
        return std::nullopt;
    // SQLite can store a whole number as an integer even where reals are expected, so a stored 5
    // reads as 5.0.
    case SQLITE_INTEGER:
        return double(sqlite3_column_int64(m_statement, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, index);
    default:
        return rows::lenientReal(at(index));
    }
}

qint64 TypedRow::lenientInteger(const char* key) const
{
    const int index = columnOf(key);
    switch (kindAt(index)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_statement, index);
    // Reals come here as well, so `rows` decides how a fraction becomes a whole number.
    default:
        return rows::lenientInteger(at(index));
    }
}

std::optional<QDateTime> TypedRow::optionalDate(const char* key) const
{
    const int index = columnOf(key);
    // A number is not taken as a date: only text reaches the parser.
    if (kindAt(index) != SQLITE_TEXT)
        return std::nullopt;
    return dates::parseIso(textAt(index));
}

bool TypedRow::isNull(int index) const
{
    return kindAt(index) == SQLITE_NULL;
}

// `index` must be an existing column, as a negative one is not caught here or in `real`.
qint64 TypedRow::integer(int index) const
{
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_statement, index);
    case SQLITE_NULL:
        return 0;
    case SQLITE_FLOAT:
        // QVariant rounds, so 2.6 reads as 3, where SQLite's own conversion would cut it to 2.
        return QVariant(sqlite3_column_double(m_statement, index)).toLongLong();
    default:
        // Qt accepts the text only as a whole: "12" reads as 12 but "12 pcs" as 0, where SQLite
        // would take the leading 12.
        return text(index).toLongLong();
    }
}

double TypedRow::real(int index) const
{
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, index);
    case SQLITE_NULL:
        return 0;
    default:
        return text(index).toDouble();
    }
}

// The check keeps NULL apart from stored empty text: `textAt` alone would return an empty,
// non-null string for both.
QString TypedRow::text(int index) const
{
    return isNull(index) ? QString() : textAt(index);
}

int TypedRow::indexOf(const QString& key) const
{
    return columnOf(key.toLatin1().constData());
}

QVariant TypedRow::at(int index) const
{
    switch (kindAt(index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_statement, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, index));
    case SQLITE_TEXT:
        return QVariant(textAt(index));
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, index));
        // The bytes are copied, since SQLite's pointer lasts only until the next step or
        // conversion.
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(m_statement, index)));
    }
    default:
        // This variant has the string type but no value, so binding it again writes NULL, not
        // empty text.
        return QVariant(QMetaType::fromType<QString>());
    }
}

} // namespace sql
