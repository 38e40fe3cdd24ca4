/*
 * Finds the ends of a period by moving calendar dates first and turning them into local times
 * last. forPreset reads the clock once, so both ends belong to the same today even if midnight
 * passes during the call.
 */
#include "core/date_range_presets.h"

#include "core/platform/clock.h"

#include <QTime>

DateRange DateRangePresets::forPreset(DateRangePreset preset)
{
    const QDate today = Clock::current().now().toLocalTime().date();
    switch (preset) {
    case DateRangePreset::today:
    case DateRangePreset::custom:
        break;
    case DateRangePreset::yesterday: {
        const QDate yesterday = today.addDays(-1);
        return {startOfDay(yesterday), eod(yesterday)};
    }
    // On a Wednesday, day 3, 1 - 3 goes back two days; on a Monday it goes back none.
    case DateRangePreset::thisWeek:
        // Monday is day 1 and Sunday day 7: the week starts on Monday.
        return {startOfDay(today.addDays(1 - today.dayOfWeek())), eod(today)};
    case DateRangePreset::thisMonth:
        return {startOfDay(QDate(today.year(), today.month(), 1)), eod(today)};
    // Counting from the first of this month avoids month lengths: from 1 March, one month back is
    // 1 February and one day back is its last day.
    case DateRangePreset::lastMonth: {
        const QDate firstOfThisMonth(today.year(), today.month(), 1);
        return {startOfDay(firstOfThisMonth.addMonths(-1)), eod(firstOfThisMonth.addDays(-1))};
    }
    }
    return {startOfDay(today), eod(today)};
}

QDateTime DateRangePresets::startOfDay(QDate day)
{
    return day.startOfDay(Qt::LocalTime);
}

QDateTime DateRangePresets::eod(QDate day)
{
    return QDateTime(day, QTime(23, 59, 59), Qt::LocalTime);
}

DateRange DateRangePresets::normalize(const DateRange& range)
{
    return {startOfDay(range.start.toLocalTime().date()), eod(range.end.toLocalTime().date())};
}
