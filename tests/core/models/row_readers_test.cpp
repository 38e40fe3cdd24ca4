/*
 * Checks the rows:: functions, which take one value out of a QVariantMap by key, and the text form
 * dates::toIso gives to dates. Three styles of reader are covered. Lenient ones turn anything
 * unusable into 0, strict ones throw rows::ReadError, and the "optional" and "Or" ones give
 * nothing or a fallback when the value is absent. Most tests put a single value under one shared
 * key and compare what comes back.
 */
#include "core/models/date_text.h"
#include "core/models/row_readers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString k = QStringLiteral("v");

// A default QVariant passed in gives a key that is present but null; an absent key is tested with
// an empty map instead.
QVariantMap one(const QVariant& value)
{
    return {{k, value}};
}

// One row of the test table; the label is printed on failure to show which value was read.
struct IntegerCase
{
    const char* label;
    QVariant value;
    qint64 expected;
};

// Only integers and text that parses as a whole integer count. A real gives 0 even when it is
// whole, so 12.0 reads as 0 while the text "12" reads as 12.
TEST(RowReadersTest, LenientInteger)
{
    const std::vector<IntegerCase> cases = {
        {"text 12", QString("12"), 12},
        {"integer", qint64(7), 7},
        {"real 12.0", 12.0, 0},
        {"real 5.5", 5.5, 0},
        {"text abc", QString("abc"), 0},
        {"text 3.5", QString("3.5"), 0},
        {"nothing", QVariant(), 0},
        {"bool", true, 0},
        {"negative text", QString("-4"), -4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows::lenientInteger(one(c.value), k), c.expected) << c.label;
    EXPECT_EQ(rows::lenientInteger(QVariantMap{}, k), 0) << "missing";
}

struct RealCase
{
    const char* label;
    QVariant value;
    double expected;
};

// Wider than the integer reader: integers, reals and numeric text all count, and spaces around the
// text are ignored. A bool still gives 0, not 1.
TEST(RowReadersTest, LenientReal)
{
    const std::vector<RealCase> cases = {
        {"text 3.5", QString("3.5"), 3.5},
        {"integer 7", qint64(7), 7.0},
        {"real", 2.25, 2.25},
        {"flag true", true, 0},
        {"text abc", QString("abc"), 0},
        {"nothing", QVariant(), 0},
        {"text with spaces", QString(" 4.5 "), 4.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(rows::lenientReal(one(c.value), k), c.expected) << c.label;
}

struct FlagCase
{
    const char* label;
    QVariant value;
    bool expected;
};

// The value must be a number equal to 1, so 1.0 is true, while 2, the text "1" and even a bool
// true are false.
TEST(RowReadersTest, FlagIsTrueOnlyForOne)
{
    const std::vector<FlagCase> cases = {
        {"1", qint64(1), true},         {"0", qint64(0), false},         {"2", qint64(2), false},
        {"nothing", QVariant(), false}, {"text 1", QString("1"), false}, {"bool true", true, false},
        {"real 1.0", 1.0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows::flag(one(c.value), k), c.expected) << c.label;
    // The optional form keeps "not set" apart from "off": null gives nothing, 0 gives false.
    EXPECT_EQ(rows::optionalFlag(one(QVariant()), k), std::nullopt);
    EXPECT_EQ(rows::optionalFlag(one(qint64(0)), k), false);
}

// No conversion between kinds takes place, except that numberOr accepts an integer as a real.
TEST(RowReadersTest, StrictReadersRefuseOtherKinds)
{
    EXPECT_EQ(rows::integer(one(qint64(5)), k), 5);
    EXPECT_THROW(rows::integer(one(QString("5")), k), rows::ReadError);
    EXPECT_THROW(rows::integer(one(5.0), k), rows::ReadError);
    EXPECT_THROW(rows::integer(QVariantMap{}, k), rows::ReadError);
    EXPECT_EQ(rows::optionalInteger(one(QVariant()), k), std::nullopt);
    EXPECT_EQ(rows::text(one(QString("a")), k), "a");
    EXPECT_THROW(rows::text(one(qint64(1)), k), rows::ReadError);
    EXPECT_EQ(rows::textOr(QVariantMap{}, k, "fallback"), "fallback");
    // The fallback stands in for an absent value only; a value of the wrong kind still throws.
    EXPECT_THROW(rows::textOr(one(qint64(1)), k), rows::ReadError);
    EXPECT_EQ(rows::integerOr(one(QVariant()), k, 9), 9);
    EXPECT_DOUBLE_EQ(rows::numberOr(one(qint64(3)), k), 3.0);
    EXPECT_THROW(rows::numberOr(one(QString("3")), k), rows::ReadError);
}

// Text ending in "Z" stays UTC and text without a zone is local, and toIso writes each back in its
// own form. A space instead of "T" and a date without a time are accepted too, the latter as
// midnight.
TEST(RowReadersTest, DatesRoundTrip)
{
    const QDateTime utc = rows::date(one(QString("2026-03-01T14:05:09.120Z")), k);
    EXPECT_EQ(utc.timeSpec(), Qt::UTC);
    EXPECT_EQ(dates::toIso(utc), "2026-03-01T14:05:09.120Z");

    const QDateTime local = rows::date(one(QString("2026-03-01T14:05:09.120")), k);
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(dates::toIso(local), "2026-03-01T14:05:09.120");

    // An offset is kept as the same instant in UTC.
    EXPECT_EQ(dates::toIso(rows::date(one(QString("2026-03-01T19:05:09+05:00")), k)), "2026-03-01T14:05:09.000Z");
    // Milliseconds are always written; extra fraction digits are dropped.
    EXPECT_EQ(dates::toIso(rows::date(one(QString("2026-03-01T14:05:09.123456")), k)), "2026-03-01T14:05:09.123");
    EXPECT_EQ(dates::toIso(rows::date(one(QString("2026-03-01 14:05:09")), k)), "2026-03-01T14:05:09.000");
    EXPECT_EQ(dates::toIso(rows::date(one(QString("2026-03-01")), k)), "2026-03-01T00:00:00.000");
}

// Covers plain words, month 13, a number and null. Unlike textOr, dateOr uses the fallback for a
// value that is present but unreadable as well as for null.
TEST(RowReadersTest, BadDatesFailOrFallBack)
{
    const QDateTime fallback(QDate(2020, 1, 1), QTime(0, 0));
    for (const QVariant& bad :
         {QVariant(QString("yesterday")), QVariant(QString("2026-13-01")), QVariant(qint64(5)), QVariant()}) {
        EXPECT_THROW(rows::date(one(bad), k), rows::ReadError) << bad.toString().toStdString();
        EXPECT_EQ(rows::dateOr(one(bad), k, fallback), fallback);
    }
}

// Zero-padded fields make text order match time order: "2026-01-09" sorts before "2026-01-10"
// because 0 is less than 1 at the first differing digit. Unpadded, "9" would sort after "10".
TEST(RowReadersTest, LocalTimesSortAsText)
{
    const QDateTime early(QDate(2026, 1, 9), QTime(9, 0, 0, 5));
    const QDateTime late(QDate(2026, 1, 10), QTime(8, 0));
    EXPECT_LT(dates::toIso(early), dates::toIso(late));
}

} // namespace
