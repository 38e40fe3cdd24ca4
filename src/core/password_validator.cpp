#include "core/password_validator.h"

#include <QRegularExpression>

namespace {

// Anchored as a whole, so that a trailing line break is not taken for the end of the text. The
// hyphen stands last in its class: Qt's engine refuses one that follows a class escape such as \w.
// Without Unicode properties, \w is ASCII letters, digits and "_" only.
const QRegularExpression& emailPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([\w.-]+@([\w-]+\.)+[\w-]{2,4})")));
    return pattern;
}

const QRegularExpression& usernamePattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9_]+")));
    return pattern;
}

} // namespace

bool InputValidator::isEmail(const QString& text)
{
    return emailPattern().match(text).hasMatch();
}

bool InputValidator::isValidUsername(const QString& text)
{
    if (text.isEmpty() || text.contains(QLatin1Char(' ')))
        return false;
    if (text.size() < 3 || text.size() > 30)
        return false;
    return usernamePattern().match(text).hasMatch();
}

std::optional<QString> InputValidator::validateIdentifier(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("This field is required");
    if (isEmail(text) || isValidUsername(text))
        return std::nullopt;
    return QStringLiteral("Invalid username (3-30 chars, no spaces)");
}
