#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Rules shared by the records that describe a person or a firm: customers, suppliers, employees.
namespace contact {

// First name, one space, last name, always: an empty last name leaves a trailing space, and
// neither part is trimmed. Receipts, reports and held carts rely on this exact form.
inline QString fullName(const QString& firstName, const QString& lastName)
{
    return firstName + QLatin1Char(' ') + lastName;
}

// The e-mail column is UNIQUE: a record without an address writes NULL there, never the empty
// text, so any number of records may lack one while a given address stays unique.
inline QVariant emailValue(const std::optional<QString>& email)
{
    return email && !email->isEmpty() ? QVariant(*email) : QVariant();
}

inline QVariant emailValue(const QString& email)
{
    return emailValue(std::optional<QString>(email));
}

} // namespace contact
