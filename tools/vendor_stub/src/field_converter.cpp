/*
 * Turns a loosely typed JSON value into the type in which a member is stored. convert settles null
 * and blank input first, then leaves the reading of numbers and flags to the two helpers. Its
 * result has two levels: an empty optional refuses the value, while an optional holding JSON null
 * accepts it as "no value".
 */
#include "field_converter.h"

#include <QString>

#include <cmath>

namespace {

std::optional<bool> readBoolean(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Only exactly 1 and 0 count as flags; 2 or 0.5 is refused.
        if (number == 1)
            return true;
        if (number == 0)
            return false;
        return std::nullopt;
    }
    // toString() gives an empty text for arrays and objects, so they match nothing below and are
    // refused.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<double> readNumber(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    // The text is read in the C locale: " 2.50 " gives 2.5, while "2,50" fails. Qt also accepts
    // "inf" and "nan", which JSON cannot represent, hence the check for a finite number.
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

std::optional<QJsonValue> FieldConverter::convert(const QJsonValue& value, FieldKind kind)
{
    if (value.isNull() || value.isUndefined())
        return QJsonValue(QJsonValue::Null);
    // Text is handled before the blank check, so "" stays an empty text and spaces are kept. A
    // number is refused, not turned into text.
    if (kind == FieldKind::Text) {
        if (value.isString())
            return value;
        return std::nullopt;
    }
    if (value.isString() && value.toString().trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);

    switch (kind) {
    case FieldKind::Real:
        if (const auto number = readNumber(value))
            return QJsonValue(*number);
        return std::nullopt;
    // The bound is 2 to the power 53, below which a double holds each whole number exactly. "5.5"
    // fails the floor test.
    case FieldKind::Integer:
        // "5.0" is a whole number written by a client that formats every number alike.
        if (const auto number = readNumber(value);
            number && std::floor(*number) == *number && std::fabs(*number) < 9007199254740992.0)
            return QJsonValue(qint64(*number));
        return std::nullopt;
    case FieldKind::Boolean:
        if (const auto flag = readBoolean(value))
            return QJsonValue(*flag);
        return std::nullopt;
    case FieldKind::BinaryFlag:
        if (const auto flag = readBoolean(value))
            return QJsonValue(*flag ? 1 : 0);
        return std::nullopt;
    // Text has already returned above; the case keeps the switch complete.
    case FieldKind::Text:
        break;
    }
    return std::nullopt;
}

const char* FieldConverter::describe(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
        return "a text";
    case FieldKind::Real:
        return "a number";
    case FieldKind::Integer:
        return "a whole number";
    case FieldKind::Boolean:
    case FieldKind::BinaryFlag:
        return "true or false";
    }
    return "a value";
}
