#include "core/date_range_presets.h"
#include "support/manual_clock.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Runs the test in a time zone of its choice and puts the previous one back afterwards.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone) : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_hadZone;
    QByteArray m_previous;
};

struct PresetCase
{
    const char* name;
    QDate today;
    QTime now;
    DateRangePreset preset;
    QDate first;
    QDate last;
};

class DateRangePresetsTest : public ::testing::Test
{
protected:
    void TearDown() override { Clock::install(nullptr); }

    // Sets the clock; the local time is read in whatever zone is in force at the call.
    void setNow(QDate day, QTime time)
    {
        m_clock.set(QDateTime(day, time, Qt::LocalTime));
        Clock::install(&m_clock);
    }

    // Every range starts at 00:00:00.000 of its first day and ends at 23:59:59.000 of its last.
    static void expectWholeDays(const DateRange& range, QDate first, QDate last, const char* name)
    {
        EXPECT_EQ(range.start.timeSpec(), Qt::LocalTime) << name;
        EXPECT_EQ(range.end.timeSpec(), Qt::LocalTime) << name;
        EXPECT_EQ(range.start.date(), first) << name;
        EXPECT_EQ(range.start.time(), QTime(0, 0, 0, 0)) << name;
        EXPECT_EQ(range.end.date(), last) << name;
        EXPECT_EQ(range.end.time(), QTime(23, 59, 59, 0)) << name;
    }

    void runTable(const std::vector<PresetCase>& cases)
    {
        for (const PresetCase& c : cases) {
            setNow(c.today, c.now);
            expectWholeDays(DateRangePresets::forPreset(c.preset), c.first, c.last, c.name);
        }
    }

    ManualClock m_clock;
};

using P = DateRangePreset;

TEST_F(DateRangePresetsTest, PresetsOnAnOrdinaryDayAndAtMonthYearAndWeekBoundaries)
{
    ScopedTimeZone zone("UTC");
    const QTime afternoon(15, 30);
    runTable({
        // Wednesday 12 March 2025.
        {"today", {2025, 3, 12}, afternoon, P::today, {2025, 3, 12}, {2025, 3, 12}},
        {"yesterday", {2025, 3, 12}, afternoon, P::yesterday, {2025, 3, 11}, {2025, 3, 11}},
        {"this week from Monday", {2025, 3, 12}, afternoon, P::thisWeek, {2025, 3, 10}, {2025, 3, 12}},
        {"this month", {2025, 3, 12}, afternoon, P::thisMonth, {2025, 3, 1}, {2025, 3, 12}},
        {"last month", {2025, 3, 12}, afternoon, P::lastMonth, {2025, 2, 1}, {2025, 2, 28}},
        {"custom gives today", {2025, 3, 12}, afternoon, P::custom, {2025, 3, 12}, {2025, 3, 12}},
        // A Monday's week is that day only; a Sunday's runs from the Monday before.
        {"week on a Monday", {2025, 3, 10}, afternoon, P::thisWeek, {2025, 3, 10}, {2025, 3, 10}},
        {"week on a Sunday", {2025, 3, 16}, afternoon, P::thisWeek, {2025, 3, 10}, {2025, 3, 16}},
        {"week across the new year", {2023, 1, 1}, afternoon, P::thisWeek, {2022, 12, 26}, {2023, 1, 1}},
        // The first day of a month, at its very first moment.
        {"first day: this month", {2025, 4, 1}, QTime(0, 0), P::thisMonth, {2025, 4, 1}, {2025, 4, 1}},
        {"first day: last month", {2025, 4, 1}, QTime(0, 0), P::lastMonth, {2025, 3, 1}, {2025, 3, 31}},
        {"first day: yesterday", {2025, 4, 1}, QTime(0, 0), P::yesterday, {2025, 3, 31}, {2025, 3, 31}},
        // New Year's Day.
        {"January: last month", {2025, 1, 15}, afternoon, P::lastMonth, {2024, 12, 1}, {2024, 12, 31}},
        {"1 January: yesterday", {2025, 1, 1}, afternoon, P::yesterday, {2024, 12, 31}, {2024, 12, 31}},
        {"1 January: this month", {2025, 1, 1}, afternoon, P::thisMonth, {2025, 1, 1}, {2025, 1, 1}},
        {"1 January: this week", {2025, 1, 1}, afternoon, P::thisWeek, {2024, 12, 30}, {2025, 1, 1}},
        // February's length.
        {"March of a leap year", {2024, 3, 5}, afternoon, P::lastMonth, {2024, 2, 1}, {2024, 2, 29}},
        {"March of a common year", {2023, 3, 5}, afternoon, P::lastMonth, {2023, 2, 1}, {2023, 2, 28}},
        // The last moment of a day still belongs to it.
        {"just before midnight", {2025, 3, 12}, QTime(23, 59, 59, 999), P::today, {2025, 3, 12}, {2025, 3, 12}},
    });
}

TEST_F(DateRangePresetsTest, ADaylightSavingChangeNeverMovesARangeToAnotherDay)
{
    ScopedTimeZone zone("Europe/Berlin");
    const QTime morning(10, 0);
    runTable({
        // Sunday 30 March 2025 had 23 hours: a day before Monday's midnight is Saturday 23:00.
        {"yesterday after the spring change", {2025, 3, 31}, morning, P::yesterday, {2025, 3, 30}, {2025, 3, 30}},
        {"week on the Sunday of the change", {2025, 3, 30}, morning, P::thisWeek, {2025, 3, 24}, {2025, 3, 30}},
        {"week after the change", {2025, 4, 2}, morning, P::thisWeek, {2025, 3, 31}, {2025, 4, 2}},
        // 31 March 2024 was the day of the change: March still ends on the 31st.
        {"last month ending on the day of the change",
         {2024, 4, 10},
         morning,
         P::lastMonth,
         {2024, 3, 1},
         {2024, 3, 31}},
        {"yesterday was the day of the change", {2024, 4, 1}, morning, P::yesterday, {2024, 3, 31}, {2024, 3, 31}},
        // Sunday 26 October 2025 had 25 hours: a day before Monday's midnight is Sunday 01:00.
        {"yesterday after the autumn change", {2025, 10, 27}, morning, P::yesterday, {2025, 10, 26}, {2025, 10, 26}},
        {"week across the autumn change", {2025, 10, 26}, morning, P::thisWeek, {2025, 10, 20}, {2025, 10, 26}},
        {"last month after the autumn change", {2025, 11, 3}, morning, P::lastMonth, {2025, 10, 1}, {2025, 10, 31}},
    });
}

TEST_F(DateRangePresetsTest, AWeekThatContainsAClockChangeStartsOnItsMonday)
{
    // Tehran moved its clocks from 00:00 to 01:00 on Saturday 21 March 2020: six times 24 hours
    // before Sunday's midnight is Sunday 15 March 23:00, in the week before.
    ScopedTimeZone zone("Asia/Tehran");
    runTable({
        {"week after a Saturday change", {2020, 3, 22}, QTime(12, 0), P::thisWeek, {2020, 3, 16}, {2020, 3, 22}},
        {"this month", {2020, 3, 22}, QTime(12, 0), P::thisMonth, {2020, 3, 1}, {2020, 3, 22}},
    });
}

TEST_F(DateRangePresetsTest, ADayWithoutMidnightStartsAtItsFirstMoment)
{
    ScopedTimeZone zone("Asia/Tehran");
    setNow({2020, 3, 21}, QTime(12, 0));
    const DateRange today = DateRangePresets::forPreset(P::today);
    EXPECT_EQ(today.start.date(), QDate(2020, 3, 21));
    EXPECT_EQ(today.start.time(), QTime(1, 0));
    EXPECT_EQ(today.end, QDateTime(QDate(2020, 3, 21), QTime(23, 59, 59)));
    // Nothing of the day comes before its start.
    EXPECT_EQ(today.start.addSecs(-1).date(), QDate(2020, 3, 20));

    // The next day, that day is yesterday, from the same first moment.
    setNow({2020, 3, 22}, QTime(12, 0));
    const DateRange yesterday = DateRangePresets::forPreset(P::yesterday);
    EXPECT_EQ(yesterday.start, today.start);
    EXPECT_EQ(yesterday.end, today.end);
}

TEST_F(DateRangePresetsTest, EndOfDayIsExactly235959)
{
    ScopedTimeZone zone("UTC");
    const QDateTime end = DateRangePresets::eod(QDate(2025, 2, 28));
    EXPECT_EQ(end.date(), QDate(2025, 2, 28));
    EXPECT_EQ(end.time(), QTime(23, 59, 59, 0));
    EXPECT_EQ(end.time().msec(), 0);
}

TEST_F(DateRangePresetsTest, NormalizeWidensToWholeDays)
{
    ScopedTimeZone zone("Europe/Berlin");
    const std::vector<std::tuple<const char*, DateRange, QDate, QDate>> cases = {
        {"a single day",
         {QDateTime({2025, 3, 5}, {14, 12}), QDateTime({2025, 3, 5}, {9, 1})},
         {2025, 3, 5},
         {2025, 3, 5}},
        {"already whole",
         {QDateTime({2025, 3, 1}, {0, 0}), QDateTime({2025, 3, 31}, {23, 59, 59})},
         {2025, 3, 1},
         {2025, 3, 31}},
        {"end at midnight",
         {QDateTime({2025, 3, 1}, {0, 0}), QDateTime({2025, 3, 2}, {0, 0})},
         {2025, 3, 1},
         {2025, 3, 2}},
        {"over the spring change",
         {QDateTime({2025, 3, 29}, {18, 0}), QDateTime({2025, 3, 31}, {1, 0})},
         {2025, 3, 29},
         {2025, 3, 31}},
        {"the day of the change",
         {QDateTime({2025, 3, 30}, {12, 0}), QDateTime({2025, 3, 30}, {12, 0})},
         {2025, 3, 30},
         {2025, 3, 30}},
    };
    for (const auto& [name, range, first, last] : cases)
        expectWholeDays(DateRangePresets::normalize(range), first, last, name);
}

TEST_F(DateRangePresetsTest, TheClockIsReadAtEachCall)
{
    ScopedTimeZone zone("UTC");
    setNow({2025, 3, 12}, QTime(23, 59, 59));
    EXPECT_EQ(DateRangePresets::forPreset(P::today).start.date(), QDate(2025, 3, 12));
    m_clock.advanceMs(1000);
    EXPECT_EQ(DateRangePresets::forPreset(P::today).start.date(), QDate(2025, 3, 13));
}

} // namespace
