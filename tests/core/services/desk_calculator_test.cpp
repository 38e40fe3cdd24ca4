#include "core/services/desk_calculator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Presses the keys of `sequence` (blank-separated) on a fresh calculator; its display after. A
// number of several digits stands for its digit keys one by one ("10" is 1 then 0); "00" is the
// double-zero key.
QString displayAfter(const QString& sequence)
{
    DeskCalculator calculator;
    for (const QString& token : sequence.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool digits = token != QStringLiteral("00") && token.size() > 1 &&
                            std::all_of(token.cbegin(), token.cend(), [](QChar c) { return c.isDigit(); });
        if (!digits) {
            calculator.press(token);
            continue;
        }
        for (const QChar digit : token)
            calculator.press(QString(digit));
    }
    return calculator.display();
}

TEST(DeskCalculatorTest, KeySequencesShowTheirDisplay)
{
    struct Case
    {
        const char* keys;
        const char* shown;
    };
    const Case cases[] = {
        {"", "0"},
        {"7 + 8 =", "15"},
        {"10 ÷ 4 =", "2.50"},
        {"10 ÷ 3 =", "3.33"},
        {"10 % 3 =", "1"},
        {"3 - 5 = % 3 =", "1"}, // the remainder of -2 by 3
        {"3 - 5 =", "-2"},
        {"9 ÷ 0 =", "0"},
        {"9 % 0 =", "0"},
        {"7 x 6 =", "42"},
        {"1 - 1 =", "0"},
        {"0 - 0 x 5 =", "0"},
        // A waiting operation is evaluated when the next operator comes.
        {"2 + 3 +", "5 + "},
        {"2 + 3 + 4 =", "9"},
        {"2 + 3 x 4 =", "20"},
        {"10 - 4 ÷ 3 =", "2"},
        {"10 ÷ 4 + 1 =", "3.50"},
        {"10 ÷ 3 = x 3 =", "9.99"}, // a result goes on with its two decimals
        {"5 + 3 = 2 3", "23"},
        {"5 + 3 = 2 3 + 4 =", "27"},
        {"5 + 3 = + 1 =", "9"},
        {"5 + ⌫", "5"},
        {"5 + ⌫ 2", "52"},
        {"1 2 ⌫", "1"},
        {"1 ⌫", "0"},
        {"⌫", "0"},
        {"1 2 + 3 4 ⌫", "12 + 3"},
        {"1 2 + 3 ⌫", "12 + "},
        {"0 0 7", "7"},
        {"00 7", "007"},
        {"00 7 +", "007 + "},
        {"00 7 + 1", "7 + 1"},
        {".", "."},
        {". .", "."},
        {"00", "00"},
        {"1 . 5 . 2", "1.52"},
        {"5 + =", "5 + "},
        {"+", "0"},
        {"5 + 2 = =", "7"},
        {"5 + . 5 =", "5.50"},
        {"2 . 5 + 1", "2.5 + 1"},
        {"0 . 1 + 0 . 2 =", "0.30"},
        {"1 2 + 3 C", "0"},
        {"1 2 + 3 C 4", "4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayAfter(QString::fromUtf8(c.keys)), QString::fromUtf8(c.shown)) << c.keys;
}

TEST(DeskCalculatorTest, ResetForgetsEverything)
{
    DeskCalculator calculator;
    for (const char* key : {"4", "x"})
        calculator.press(QString::fromUtf8(key));
    calculator.reset();
    EXPECT_EQ(calculator.display(), "0");
    calculator.press(QStringLiteral("3"));
    calculator.press(QStringLiteral("="));
    EXPECT_EQ(calculator.display(), "3") << "nothing is pending after a reset";
    EXPECT_EQ(DeskCalculator::keys().size(), 20);
}

} // namespace
