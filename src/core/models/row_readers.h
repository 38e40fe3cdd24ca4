#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

// The ways a record's `fromMap` reads one field from a row of its table or an object of a server
// reply. A missing key and SQL NULL are the same "nothing". Each family names, per field, which
// way applies; these are the only readers.
namespace rows {

// The columns of a statement's current row, read by position; implemented by the database layer.
class Columns
{
public:
    // The position of the column named `key`, or -1.
    virtual int indexOf(const QString& key) const = 0;
    virtual QVariant at(int index) const = 0;

protected:
    ~Columns() = default;
};

// What a record's `fromMap` reads its fields from: a map (a server object, a test's row) or the
// current row of a statement, whose columns are read in place without building a map per row.
class Row
{
public:
    Row(const QVariantMap& map) : m_map(&map) {}
    // A map written in place, as tests and replies built in code give one.
    Row(std::initializer_list<std::pair<const QString, QVariant>> fields) : m_owned(fields), m_map(&m_owned) {}
    Row(const Columns& columns) : m_columns(&columns) {}
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    // The named field; an invalid QVariant when there is none.
    QVariant value(const QString& key) const
    {
        if (m_map)
            return m_map->value(key);
        const int index = m_columns->indexOf(key);
        return index < 0 ? QVariant() : m_columns->at(index);
    }

private:
    QVariantMap m_owned;
    const QVariantMap* m_map = nullptr;
    const Columns* m_columns = nullptr;
};

// A value of the wrong kind for a strict field.
class ReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

bool isNothing(const QVariant& value);
bool isInteger(const QVariant& value);
bool isNumber(const QVariant& value);
bool isText(const QVariant& value);

// strict: the value must already be of the field's kind.
qint64 integer(const Row& map, const QString& key);
std::optional<qint64> optionalInteger(const Row& map, const QString& key);
QString text(const Row& map, const QString& key);
std::optional<QString> optionalText(const Row& map, const QString& key);

// with a default: as strict, but nothing gives `fallback`.
qint64 integerOr(const Row& map, const QString& key, qint64 fallback);
QString textOr(const Row& map, const QString& key, const QString& fallback = {});
// A number (whole or not) as a real; nothing gives `fallback`; text is not a number here.
double numberOr(const Row& map, const QString& key, double fallback = 0);
// strict: a number (whole or not) as a real; nothing or text fails.
double number(const Row& map, const QString& key);

// lenient real: nothing gives 0; a number is taken as a real; anything else is read as the
// decimal number its text spells, 0 when it spells none.
double lenientReal(const Row& map, const QString& key);
double lenientReal(const QVariant& value);
// lenient integer: nothing gives 0; an integer is taken unchanged; anything else is read as the
// whole number its text spells, 0 when it spells none (so the real 5.0 gives 0).
qint64 lenientInteger(const Row& map, const QString& key);
qint64 lenientInteger(const QVariant& value);

// flag: true exactly when the value is the number 1.
bool flag(const Row& map, const QString& key);
// optional flag: nothing stays nothing, otherwise as flag.
std::optional<bool> optionalFlag(const Row& map, const QString& key);

// date: ISO-8601 text. `date` fails on nothing or an unparsable text; `dateOr` gives `fallback`.
QDateTime date(const Row& map, const QString& key);
QDateTime dateOr(const Row& map, const QString& key, const QDateTime& fallback);
std::optional<QDateTime> optionalDate(const Row& map, const QString& key);
// Nothing gives now; a value that is present must be ISO-8601 text (unlike `dateOr`, which takes
// an unreadable value as missing).
QDateTime dateOrNow(const Row& map, const QString& key);
// Nothing stays nothing; a value that is present must be ISO-8601 text.
std::optional<QDateTime> strictOptionalDate(const Row& map, const QString& key);

// Writing: an optional as its value or SQL NULL, a flag as 1 or 0, a date as ISO text.
template <typename T> QVariant orNull(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}
inline QVariant flagValue(bool value)
{
    return value ? 1 : 0;
}
QVariant flagValue(const std::optional<bool>& value);
QVariant dateValue(const QDateTime& value);
QVariant dateValue(const std::optional<QDateTime>& value);

} // namespace rows
