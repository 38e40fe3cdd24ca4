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
qint64 integer(const QVariantMap& map, const QString& key);
std::optional<qint64> optionalInteger(const QVariantMap& map, const QString& key);
QString text(const QVariantMap& map, const QString& key);
std::optional<QString> optionalText(const QVariantMap& map, const QString& key);

// with a default: as strict, but nothing gives `fallback`.
qint64 integerOr(const QVariantMap& map, const QString& key, qint64 fallback);
QString textOr(const QVariantMap& map, const QString& key, const QString& fallback = {});
// A number (whole or not) as a real; nothing gives `fallback`; text is not a number here.
double numberOr(const QVariantMap& map, const QString& key, double fallback = 0);
// strict: a number (whole or not) as a real; nothing or text fails.
double number(const QVariantMap& map, const QString& key);

// lenient real: nothing gives 0; a number is taken as a real; anything else is read as the
// decimal number its text spells, 0 when it spells none.
double lenientReal(const QVariantMap& map, const QString& key);
double lenientReal(const QVariant& value);
// lenient integer: nothing gives 0; an integer is taken unchanged; anything else is read as the
// whole number its text spells, 0 when it spells none (so the real 5.0 gives 0).
qint64 lenientInteger(const QVariantMap& map, const QString& key);
qint64 lenientInteger(const QVariant& value);

// flag: true exactly when the value is the number 1.
bool flag(const QVariantMap& map, const QString& key);
// optional flag: nothing stays nothing, otherwise as flag.
std::optional<bool> optionalFlag(const QVariantMap& map, const QString& key);

// date: ISO-8601 text. `date` fails on nothing or an unparsable text; `dateOr` gives `fallback`.
QDateTime date(const QVariantMap& map, const QString& key);
QDateTime dateOr(const QVariantMap& map, const QString& key, const QDateTime& fallback);
std::optional<QDateTime> optionalDate(const QVariantMap& map, const QString& key);
// Nothing gives now; a value that is present must be ISO-8601 text (unlike `dateOr`, which takes
// an unreadable value as missing).
QDateTime dateOrNow(const QVariantMap& map, const QString& key);
// Nothing stays nothing; a value that is present must be ISO-8601 text.
std::optional<QDateTime> strictOptionalDate(const QVariantMap& map, const QString& key);

// Writing: an optional as its value or SQL NULL, a flag as 1 or 0, a date as ISO text.
template <typename T>
QVariant orNull(const std::optional<T>& value)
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
