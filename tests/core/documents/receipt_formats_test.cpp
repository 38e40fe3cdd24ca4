/*
 * Checks how receipt values become text and which settings switch the tax row and the smaller font
 * on. Each test fills a fresh Settings with only the fields it needs, so unset fields show the
 * defaults. Unset and empty are different inputs here, and several tables contain both. The
 * functions are called directly with values, so the tests need no shared state or order.
 */
#include "core/documents/receipt_formats.h"

#include <gtest/gtest.h>

namespace {

// Passing nullopt leaves the field unset, which is not the same as setting an empty text.
Settings currencySettings(std::optional<QString> currency, std::optional<QString> position)
{
    Settings settings;
    settings.currency = std::move(currency);
    settings.currencyPosition = std::move(position);
    return settings;
}

TEST(ReceiptFormats, MoneyTakesTheSettingsCurrencyAndPosition)
{
    // An unset currency becomes Rs, but an empty one stays empty and leaves its space, as in "
    // 2.00". The position is recognised whatever its case, so AFTER works like After Amount.
    // Amounts get two decimals without grouping: 1.125 becomes 1.13, and -0.001 becomes 0.00
    // without a minus sign.
    const struct
    {
        std::optional<QString> currency;
        std::optional<QString> position;
        double amount;
        const char* text;
    } cases[] = {
        {std::nullopt, std::nullopt, 1250.5, "Rs 1250.50"},
        {QStringLiteral("PKR"), QStringLiteral("After Amount"), 1250.5, "1250.50 PKR"},
        {std::nullopt, QStringLiteral("After Amount"), 12, "12.00 Rs"},
        {QStringLiteral("USD"), QStringLiteral("Before Amount"), 10, "USD 10.00"},
        {std::nullopt, QStringLiteral("AFTER"), 3, "3.00 Rs"},
        {std::nullopt, std::nullopt, -4.5, "Rs -4.50"},
        {std::nullopt, std::nullopt, 1.125, "Rs 1.13"},
        {std::nullopt, std::nullopt, -0.001, "Rs 0.00"},
        {std::nullopt, std::nullopt, 1234567.891, "Rs 1234567.89"},
        {QString(), std::nullopt, 2, " 2.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(receiptFormats::money(c.amount, currencySettings(c.currency, c.position)), QString::fromUtf8(c.text));
    }
}

TEST(ReceiptFormats, TheAmountLineNamesTheCurrencyOrRupees)
{
    // The amount stays in digits and loses its fraction towards zero: 1250.75 gives 1250 and -3.9
    // gives -3. The default here is Rupees, not the Rs that money uses.
    EXPECT_EQ(receiptFormats::amountInWords(1250.75, {}), QStringLiteral("1250 Rupees Only"));
    EXPECT_EQ(receiptFormats::amountInWords(1250.75, currencySettings(QStringLiteral("PKR"), std::nullopt)),
              QStringLiteral("1250 PKR Only"));
    EXPECT_EQ(receiptFormats::amountInWords(-3.9, {}), QStringLiteral("-3 Rupees Only"));
    EXPECT_EQ(receiptFormats::amountInWords(0.4, {}), QStringLiteral("0 Rupees Only"));
}

TEST(ReceiptFormats, DatesPadHoursAndMinutes)
{
    // Day and month stay unpadded, and single-digit values in both places show it. A day of 5 and
    // a month of 3 also prove that the day comes first.
    const QDateTime morning(QDate(2025, 3, 5), QTime(9, 7));
    const QDateTime afternoon(QDate(2026, 1, 1), QTime(14, 5));
    const QDateTime lateDecember(QDate(2025, 12, 31), QTime(0, 0));
    EXPECT_EQ(receiptFormats::receiptDate(morning), QStringLiteral("5/3/2025 09:07"));
    EXPECT_EQ(receiptFormats::receiptDate(afternoon), QStringLiteral("1/1/2026 14:05"));
    EXPECT_EQ(receiptFormats::receiptDate(lateDecember), QStringLiteral("31/12/2025 00:00"));
    EXPECT_EQ(receiptFormats::dialogDate(morning), QStringLiteral("5 Mar 2025, 09:07"));
    EXPECT_EQ(receiptFormats::dialogDate(lateDecember), QStringLiteral("31 Dec 2025, 00:00"));
}

TEST(ReceiptFormats, TaxConditionsAndLabel)
{
    // Tax is ready only when it is switched on and the percentage is above zero, so an unset, zero
    // or negative rate counts as no tax. The row also needs the breakdown set to true; leaving it
    // unset hides the row.
    const struct
    {
        std::optional<bool> enableTax;
        std::optional<double> percent;
        std::optional<bool> breakdown;
        bool ready;
        bool row;
    } cases[] = {
        {true, 16, true, true, true},
        {true, 16, false, true, false},
        {true, 16, std::nullopt, true, false},
        {true, 0, true, false, false},
        {true, std::nullopt, true, false, false},
        {false, 16, true, false, false},
        {std::nullopt, 16, true, false, false},
        {true, -5, true, false, false},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.enableTax = c.enableTax;
        settings.taxPercent = c.percent;
        settings.showTaxBreakdown = c.breakdown;
        EXPECT_EQ(receiptFormats::isTaxReady(settings), c.ready);
        EXPECT_EQ(receiptFormats::showsTaxRow(settings), c.row);
    }

    // The label keeps at most two decimals and drops trailing zeros: 17.5 stays 17.5, while 16.125
    // is rounded to 16.13. Only the percentage is set, so the label doesn't depend on tax being
    // enabled.
    const struct
    {
        double percent;
        const char* label;
    } labels[] = {{17, "Tax (17%)"},        {17.5, "Tax (17.5%)"}, {16.25, "Tax (16.25%)"},
                  {16.125, "Tax (16.13%)"}, {0.1, "Tax (0.1%)"},   {100, "Tax (100%)"}};
    for (const auto& c : labels) {
        Settings settings;
        settings.taxPercent = c.percent;
        EXPECT_EQ(receiptFormats::taxLabel(settings), QString::fromUtf8(c.label));
    }
}

TEST(ReceiptFormats, ThermalPrintersTakeTheSmallerBaseSize)
{
    // The word Thermal is matched with its capital letter anywhere in the printer type, so
    // lower-case thermal gets the ordinary size 10 rather than 8. Unset and empty types do too.
    const struct
    {
        std::optional<QString> printerType;
        bool thermal;
    } cases[] = {
        {QStringLiteral("58mm Thermal"), true},
        {QStringLiteral("80mm Thermal"), true},
        {QStringLiteral("Thermal"), true},
        {QStringLiteral("thermal"), false},
        {QStringLiteral("A4 Printer"), false},
        {QString(), false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.printerType = c.printerType;
        EXPECT_EQ(receiptFormats::isThermal(settings), c.thermal);
        EXPECT_EQ(receiptFormats::baseSize(settings), c.thermal ? 8 : 10);
    }
}

} // namespace
