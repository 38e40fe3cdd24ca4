/*
 * Checks reading of ISO date text into an optional QDateTime and writing it back. A table pairs
 * each input with the time it should give, or with no value when the text must be refused. Text
 * without a zone is read as local time, while a Z or an offset gives a UTC time.
 */
#include "core/models/date_text.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* text;
    std::optional<QDateTime> expected;
};

// Left-out time parts are zero, so local(2026, 3, 1) is local midnight, which is what a date alone
// should read as.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

TEST(DateTextTest, ParsesTheIsoFormsAndRefusesEverythingElse)
{
    // An offset is taken off to reach UTC: 14:05:09+05:00 is 09:05:09, and 14:05:09-0130 is
    // 15:35:09. A fraction may have up to nine digits but is held in milliseconds, so .123456789
    // gives 123 and ten digits are refused.
    const std::vector<Case> cases = {
        {"2026-03-01T14:05:09.120", local(2026, 3, 1, 14, 5, 9, 120)},
        {"2026-03-01", local(2026, 3, 1)},
        {"2026-03-01 14:05", local(2026, 3, 1, 14, 5)},
        {"  2026-03-01T14:05:09  ", local(2026, 3, 1, 14, 5, 9)},
        {"2026-03-01 ", local(2026, 3, 1)},
        {"2026-03-01T14:05:09,5", local(2026, 3, 1, 14, 5, 9, 500)},
        {"2026-03-01T14:05:09.123456789", local(2026, 3, 1, 14, 5, 9, 123)},
        {"2026-03-01T14:05:09.120Z", utc(2026, 3, 1, 14, 5, 9, 120)},
        {"2026-03-01T14:05:09z", utc(2026, 3, 1, 14, 5, 9)},
        {"2026-03-01 Z", utc(2026, 3, 1)},
        {"2026-03-01T14:05:09+05:00", utc(2026, 3, 1, 9, 5, 9)},
        {"2026-03-01T14:05:09-0130", utc(2026, 3, 1, 15, 35, 9)},
        {"2026-03-01T14:05:09 +05", utc(2026, 3, 1, 9, 5, 9)},
        {"+02026-03-01", local(2026, 3, 1)},
        {"", std::nullopt},
        {"2026-3-01", std::nullopt},
        {"2026-02-30", std::nullopt},
        {"20260-301", std::nullopt},
        {"1234567-01-01", std::nullopt},
        {"2026-03-011", std::nullopt},
        {"2026-03-01T14", std::nullopt},
        {"2026-03-01T24:00", std::nullopt},
        {"2026-03-01T14:05:", std::nullopt},
        {"2026-03-01T14:05:09.", std::nullopt},
        {"2026-03-01T14:05:09.1234567890", std::nullopt},
        {"2026-03-01T14:05:09+24:00", std::nullopt},
        {"2026-03-01T14:05:09+05:", std::nullopt},
        {"2026-03-01T14:05:09+05:60", std::nullopt},
        {"2026-03-01T14:05:09Z junk", std::nullopt},
        {"2026-03-01t14:05", std::nullopt},
        {"٢٠٢٦-03-01", std::nullopt}, // digits other than ASCII are not digits here
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> parsed = dates::parseIso(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        // EXPECT_EQ does not stop the test, so both sides are checked before they are
        // dereferenced.
        if (parsed && c.expected) {
            EXPECT_EQ(*parsed, *c.expected) << c.text;
            // QDateTime equality compares moments, so a local time and a UTC time can be equal.
            // The time spec needs its own check.
            EXPECT_EQ(parsed->timeSpec(), c.expected->timeSpec()) << c.text;
        }
    }
}

TEST(DateTextTest, WrittenTextReadsBackToTheSameTime)
{
    // Milliseconds 999 and 1 show up any rounding or lost leading zeros in the written fraction.
    for (const QDateTime& time : {local(2026, 12, 31, 23, 59, 59, 999), utc(2024, 2, 29, 0, 0, 0, 1)})
        EXPECT_EQ(dates::parseIso(dates::toIso(time)), time) << dates::toIso(time).toStdString();
}

} // namespace
