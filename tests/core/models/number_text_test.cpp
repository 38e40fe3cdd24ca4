/*
 * Checks the conversions between amounts and text. One conversion writes plain decimals that read
 * back to the same double, another writes the shorter form for input fields, and a lenient reader
 * turns typed text into an amount. Text that the reader can't use becomes 0 and raises no error.
 */
#include "core/models/number_text.h"

#include <QList>

#include <gtest/gtest.h>

#include <cmath>

TEST(NumberTextTest, AmountsArePlainDecimalsWithADigitAfterThePoint)
{
    const std::pair<double, const char*> cases[] = {
        {100000, "100000.0"},
        {500000, "500000.0"},
        {1000000, "1000000.0"},
        {1234.5, "1234.5"},
        {1e12, "1000000000000.0"},
        {999999999999.99, "999999999999.99"},
        {123456789.05, "123456789.05"},
        {0.01, "0.01"},
        {0.0001, "0.0001"},
        {-250000.75, "-250000.75"},
        {0, "0.0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(numbers::toText(value), QString::fromLatin1(text)) << text;
}

TEST(NumberTextTest, EveryPowerOfTenUpToATrillionReadsBackWithoutAnExponent)
{
    // Covers 1 to 1000000000000, each with cents of 0, 0.25 and 0.99. The comparison is exact, so
    // the text must carry enough digits to restore the same double.
    for (int power = 0; power <= 12; ++power) {
        for (const double cents : {0.0, 0.25, 0.99}) {
            const double value = std::pow(10.0, power) + cents;
            const QString text = numbers::toText(value);
            EXPECT_FALSE(text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1Char('.'))) << text.toStdString();
            EXPECT_EQ(text.toDouble(), value) << text.toStdString();
        }
    }
}

TEST(NumberTextTest, TypedAmountsReadLenientlyAndFieldsShowThemExactly)
{
    // The whole text has to be a number: "12abc" gives 0 and not 12, and "1,000" gives 0 because
    // of the comma. Infinities, NaN and the overflowing 1e999 also give 0.
    const QList<std::pair<QString, double>> read = {
        {"250", 250}, {" 250 ", 250}, {"\t12.5\n", 12.5}, {"-100", -100}, {"+3", 3},      {"1e3", 1000},
        {".5", 0.5},  {"", 0},        {"   ", 0},         {"abc", 0},     {"12abc", 0},   {"NaN", 0},
        {"inf", 0},   {"-inf", 0},    {"1e999", 0},       {"1,000", 0},   {"99.6", 99.6},
    };
    for (const auto& [text, expected] : read)
        EXPECT_EQ(numbers::readAmount(text), expected) << text.toStdString();

    // Whole amounts show no decimals, others show two: 99.6 becomes "99.60".
    const QList<std::pair<double, QString>> shown = {
        {500, "500"}, {99.6, "99.60"}, {10000.75, "10000.75"}, {0, "0"}, {-5, "-5"}, {80.4, "80.40"},
    };
    for (const auto& [value, expected] : shown) {
        EXPECT_EQ(numbers::toFieldText(value), expected) << value;
        EXPECT_EQ(numbers::readAmount(numbers::toFieldText(value)), value) << "reads back exactly";
    }
}
