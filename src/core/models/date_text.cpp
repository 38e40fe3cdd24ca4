#include "models/date_text.h"

#include <QRegularExpression>

namespace dates {

QString toIso(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    static const QString pattern = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
    if (value.timeSpec() == Qt::LocalTime)
        return value.toString(pattern);
    return value.toUTC().toString(pattern) + QLatin1Char('Z');
}

std::optional<QDateTime> parseIso(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*([+-]?\d{4,6})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?)?)"
        R"(\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const auto match = re.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    const int hours = match.captured(4).toInt();
    const int minutes = match.captured(5).toInt();
    const int seconds = match.captured(6).toInt();
    const int millis = match.captured(7).leftJustified(3, QLatin1Char('0')).left(3).toInt();
    const QTime time(hours, minutes, seconds, millis);
    if (!time.isValid())
        return std::nullopt;

    const QString zone = match.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0)
        return QDateTime(date, time, Qt::UTC);

    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    const QString digits = zone.mid(1).remove(QLatin1Char(':'));
    const int offsetHours = digits.left(2).toInt();
    const int offsetMinutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    if (offsetHours > 23 || offsetMinutes > 59)
        return std::nullopt;
    const int offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

QDateTime now()
{
    return QDateTime::currentDateTime();
}

} // namespace dates
