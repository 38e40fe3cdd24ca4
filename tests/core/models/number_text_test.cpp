#include "core/models/number_text.h"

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
