#pragma once

#include <QJsonValue>

#include <optional>

// How a member is typed when stored. Forms carry every value as text and the finance calls send amounts as text,
// so a member is stored in the type its readers expect and later lists answer it that way.
enum class FieldKind {
    Text,       // a text, or null
    Real,       // a number; numeric text is read as a decimal number
    Integer,    // a whole number; numeric text is read as one
    Boolean,    // true or false; also "true"/"false", "1"/"0", 1/0
    BinaryFlag, // stored as the integer 1 or 0; accepts what Boolean accepts
};

class FieldConverter
{
public:
    // The typed value, null for null or an empty text (a member that holds no value), or nothing when the value
    // cannot be read as `kind`.
    static std::optional<QJsonValue> convert(const QJsonValue& value, FieldKind kind);

    static const char* describe(FieldKind kind);
};
