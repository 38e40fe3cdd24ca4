#include "core/models/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace numbers {

QString toText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Fixed notation with the fewest digits that read back as the same number: the service reads
    // amounts as plain decimals, so 100000 must never travel as "1e+05".
    char buffer[400];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(value, 'f', 2);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace numbers

double numbers::readAmount(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    return value;
}

QString numbers::toFieldText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == std::round(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 2);
}
