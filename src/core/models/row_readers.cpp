/*
 * Reads typed values out of rows by key and turns flags and dates back into variants. The kind
 * tests at the bottom sort a variant into nothing, integer, number or text, and the readers are
 * built on them. Strict readers throw a ReadError through wrongKind or dateOf, the lenient ones
 * give 0 for what they cannot use, and the optional ones tell nothing apart from a value. Which
 * reader a record picks therefore decides whether bad data stops the read or passes as a default.
 */
#include "core/models/row_readers.h"

#include "core/models/date_text.h"

#include <QMetaType>

namespace rows {
namespace {

QString kindName(const QVariant& value)
{
    // The order matters: integers also pass isNumber, so testing that first would report them as
    // reals.
    if (isNothing(value))
        return QStringLiteral("nothing");
    if (isInteger(value))
        return QStringLiteral("an integer");
    if (isNumber(value))
        return QStringLiteral("a real");
    if (isText(value))
        return QStringLiteral("text");
    return QString::fromLatin1(value.typeName());
}

[[noreturn]] void wrongKind(const QString& key, const char* expected, const QVariant& value)
{
    // All three parts are put in by one arg call, so a "%2" inside a key is not taken for a
    // placeholder. Since this function never returns, callers can go on to use the value right
    // after their test.
    throw ReadError(QStringLiteral("Field \"%1\" must be %2, not %3")
                        .arg(key, QLatin1String(expected), kindName(value))
                        .toStdString());
}

// The readers below take the value once: a statement's row finds a column by name, and a second
// lookup of the same key would search its columns again.
bool flagOf(const QVariant& value)
{
    // True for integer 1 and real 1.0; false for 2, for the text "1" and for a bool, which
    // isNumber does not accept.
    return isNumber(value) && value.toDouble() == 1.0;
}

std::optional<QDateTime> optionalDateOf(const QVariant& value)
{
    // A wrong kind and an unparsable text both end as none here; dateOf tells them apart for its
    // messages.
    if (!isText(value))
        return std::nullopt;
    return dates::parseIso(value.toString());
}

QDateTime dateOf(const QString& key, const QVariant& value)
{
    if (const auto parsed = optionalDateOf(value))
        return *parsed;
    if (!isText(value))
        wrongKind(key, "an ISO-8601 date text", value);
    throw ReadError(
        QStringLiteral("Field \"%1\" is not an ISO-8601 date: %2").arg(key, value.toString()).toStdString());
}

} // namespace

bool isNothing(const QVariant& value)
{
    // A missing key gives an invalid variant and an SQL NULL a null one; both count as nothing.
    return !value.isValid() || value.isNull();
}

bool isInteger(const QVariant& value)
{
    // Bool is left out on purpose of the list, so true is not read as 1 by the integer readers.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return !value.isNull();
    default:
        return false;
    }
}

bool isNumber(const QVariant& value)
{
    if (isInteger(value))
        return true;
    return !value.isNull() && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float);
}

bool isText(const QVariant& value)
{
    return !value.isNull() && value.typeId() == QMetaType::QString;
}

qint64 integer(const Row& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (!isInteger(value))
        wrongKind(key, "an integer", value);
    return value.toLongLong();
}

std::optional<qint64> optionalInteger(const Row& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (isNothing(value))
        return std::nullopt;
    if (!isInteger(value))
        wrongKind(key, "an integer", value);
    return value.toLongLong();
}

QString text(const Row& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (!isText(value))
        wrongKind(key, "text", value);
    return value.toString();
}

std::optional<QString> optionalText(const Row& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (isNothing(value))
        return std::nullopt;
    if (!isText(value))
        wrongKind(key, "text", value);
    return value.toString();
}

qint64 integerOr(const Row& map, const QString& key, qint64 fallback)
{
    return optionalInteger(map, key).value_or(fallback);
}

QString textOr(const Row& map, const QString& key, const QString& fallback)
{
    return optionalText(map, key).value_or(fallback);
}

double numberOr(const Row& map, const QString& key, double fallback)
{
    const QVariant value = map.value(key);
    if (isNothing(value))
        return fallback;
    if (!isNumber(value))
        wrongKind(key, "a number", value);
    return value.toDouble();
}

double lenientReal(const QVariant& value)
{
    if (isNothing(value))
        return 0;
    if (isNumber(value))
        return value.toDouble();
    // Unlike numbers, a bool counts as 0 whether it is true or false.
    if (value.typeId() == QMetaType::Bool)
        return 0;
    bool ok = false;
    // Blanks around the number are allowed, so " 12.5 " gives 12.5, but "12,5" fails to parse and
    // gives 0.
    const double parsed = value.toString().trimmed().toDouble(&ok);
    return ok ? parsed : 0;
}

double lenientReal(const Row& map, const QString& key)
{
    return lenientReal(map.value(key));
}

qint64 lenientInteger(const QVariant& value)
{
    if (isNothing(value))
        return 0;
    if (isInteger(value))
        return value.toLongLong();
    // Reals must be caught before the text step: 3.0 would turn into the text "3" there and be
    // read as 3, while 3.7 would give 0.
    if (value.typeId() == QMetaType::Bool || isNumber(value))
        return 0;
    bool ok = false;
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

qint64 lenientInteger(const Row& map, const QString& key)
{
    return lenientInteger(map.value(key));
}

bool flag(const Row& map, const QString& key)
{
    // A missing key is no number and so reads as false; use optionalFlag where missing must stay
    // distinct from off.
    return flagOf(map.value(key));
}

std::optional<bool> optionalFlag(const Row& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (isNothing(value))
        return std::nullopt;
    return flagOf(value);
}

std::optional<QDateTime> optionalDate(const Row& map, const QString& key)
{
    return optionalDateOf(map.value(key));
}

QDateTime date(const Row& map, const QString& key)
{
    return dateOf(key, map.value(key));
}

QDateTime dateOr(const Row& map, const QString& key, const QDateTime& fallback)
{
    // Takes the fallback for an unparsable text too, where dateOrNow would throw.
    return optionalDate(map, key).value_or(fallback);
}

QDateTime dateOrNow(const Row& map, const QString& key)
{
    const QVariant value = map.value(key);
    // The clock is read only if nothing is stored; a value that is present has to parse.
    return isNothing(value) ? dates::now() : dateOf(key, value);
}

std::optional<QDateTime> strictOptionalDate(const Row& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (isNothing(value))
        return std::nullopt;
    return dateOf(key, value);
}

double number(const Row& map, const QString& key)
{
    const QVariant value = map.value(key);
    // Nothing fails this test as well, unlike in numberOr, which has a fallback for it.
    if (!isNumber(value))
        wrongKind(key, "a number", value);
    return value.toDouble();
}

QVariant flagValue(const std::optional<bool>& value)
{
    // An unset flag becomes an empty variant, which optionalFlag reads back as none.
    return value ? flagValue(*value) : QVariant();
}

QVariant dateValue(const QDateTime& value)
{
    // An invalid date is written as nothing, so reading it back through dateOrNow gives the
    // current time, not an invalid date.
    return value.isValid() ? QVariant(dates::toIso(value)) : QVariant();
}

QVariant dateValue(const std::optional<QDateTime>& value)
{
    return value ? dateValue(*value) : QVariant();
}

} // namespace rows
