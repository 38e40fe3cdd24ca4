#pragma once

#include <QDate>
#include <QDateTime>

// The choices of the date-range filter, in menu order.
enum class DateRangePreset {
    today,
    yesterday,
    thisWeek,
    thisMonth,
    lastMonth,
    custom,
};

// A period of whole days in local time: from the start of its first day to 23:59:59 of its last.
struct DateRange
{
    QDateTime start;
    QDateTime end;

    bool operator==(const DateRange&) const = default;
};

// The fixed periods relative to today, on the application clock. Days are counted on the
// calendar, never as 24 hours, so a change to or from daylight-saving time cannot move a period
// onto another day.
class DateRangePresets
{
public:
    // The period of a choice; custom gives today, like today.
    static DateRange forPreset(DateRangePreset preset);

    // The first moment of `day`: 00:00:00, or where a clock change skips midnight, the first time
    // the clocks show on that day.
    static QDateTime startOfDay(QDate day);
    // 23:59:59.000 of `day`.
    static QDateTime eod(QDate day);
    // From the start of the day of `range.start` to the end of the day of `range.end`.
    static DateRange normalize(const DateRange& range);
};
