#include "core/models/date_text.h"

#include <QStringView>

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

namespace {

// A cursor over the text; every reader advances only when it matches.
class Scanner
{
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    void skipSpaces()
    {
        while (m_at < m_text.size() && m_text[m_at].isSpace())
            ++m_at;
    }
    bool atEnd() const { return m_at == m_text.size(); }
    bool take(char16_t c)
    {
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool takeAny(char16_t a, char16_t b) { return take(a) || take(b); }
    // Between `least` and `most` ASCII digits as a number; -1 when fewer than `least`. `count`
    // receives how many were read.
    int digits(int least, int most, int* count = nullptr)
    {
        int value = 0;
        int read = 0;
        while (read < most && m_at < m_text.size() && m_text[m_at] >= u'0' && m_text[m_at] <= u'9') {
            value = value * 10 + (m_text[m_at].unicode() - u'0');
            ++m_at;
            ++read;
        }
        if (count)
            *count = read;
        return read < least ? -1 : value;
    }
    bool peekDigit(qsizetype ahead = 0) const
    {
        const qsizetype at = m_at + ahead;
        return at < m_text.size() && m_text[at] >= u'0' && m_text[at] <= u'9';
    }
    // "T", or a space that a time follows (a trailing space is only space).
    bool takeTimeSeparator()
    {
        if (take(u'T'))
            return true;
        if (m_at < m_text.size() && m_text[m_at] == u' ' && peekDigit(1)) {
            ++m_at;
            return true;
        }
        return false;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

} // namespace

std::optional<QDateTime> parseIso(const QString& text)
{
    // Read by hand rather than by a regular expression: every row of a large list holds a date.
    Scanner scan(text);
    scan.skipSpaces();
    int yearSign = 1;
    if (scan.take(u'-'))
        yearSign = -1;
    else
        scan.take(u'+');
    const int year = scan.digits(4, 6);
    if (year < 0 || scan.peekDigit() || !scan.take(u'-'))
        return std::nullopt;
    const int month = scan.digits(2, 2);
    if (month < 0 || !scan.take(u'-'))
        return std::nullopt;
    const int day = scan.digits(2, 2);
    if (day < 0 || scan.peekDigit())
        return std::nullopt;

    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int millis = 0;
    if (scan.takeTimeSeparator()) {
        hours = scan.digits(2, 2);
        if (hours < 0 || !scan.take(u':'))
            return std::nullopt;
        minutes = scan.digits(2, 2);
        if (minutes < 0)
            return std::nullopt;
        if (scan.take(u':')) {
            seconds = scan.digits(2, 2);
            if (seconds < 0)
                return std::nullopt;
            if (scan.takeAny(u'.', u',')) {
                int count = 0;
                const int fraction = scan.digits(1, 9, &count);
                if (fraction < 0)
                    return std::nullopt;
                millis = fraction;
                for (int i = count; i < 3; ++i)
                    millis *= 10;
                for (int i = 3; i < count; ++i)
                    millis /= 10;
            }
        }
    }

    const QDate date(yearSign * year, month, day);
    const QTime time(hours, minutes, seconds, millis);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    scan.skipSpaces();
    if (scan.atEnd())
        return QDateTime(date, time, Qt::LocalTime);
    std::optional<QDateTime> result;
    if (scan.takeAny(u'Z', u'z')) {
        result = QDateTime(date, time, Qt::UTC);
    } else {
        int sign = 0;
        if (scan.take(u'+'))
            sign = 1;
        else if (scan.take(u'-'))
            sign = -1;
        const int offsetHours = sign == 0 ? -1 : scan.digits(2, 2);
        if (offsetHours < 0)
            return std::nullopt;
        int offsetMinutes = 0;
        const bool colon = scan.take(u':');
        if (colon || scan.peekDigit()) {
            offsetMinutes = scan.digits(2, 2);
            if (offsetMinutes < 0)
                return std::nullopt;
        }
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        const int offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        result = QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
    }
    scan.skipSpaces();
    if (!scan.atEnd())
        return std::nullopt;
    return result;
}

QDateTime now()
{
    return QDateTime::currentDateTime();
}

} // namespace dates
