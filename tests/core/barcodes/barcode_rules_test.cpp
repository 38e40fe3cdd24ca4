/*
 * Checks the rules that pick a symbology from format text, turn a stored value into the one to
 * draw and the one a scanner returns, and build a number from a SKU. The checks run through tables
 * of literal inputs and results. Only the SKU rule depends on the time, so its test installs a
 * clock of its own.
 */
#include "core/barcodes/barcode_rules.h"

#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(BarcodeRulesTest, TheFormatTextChoosesTheSymbologyExactly)
{
    // Matching is exact, and text that matches neither EAN13 nor QR Code, even the empty one,
    // falls back to Code128.
    const struct
    {
        const char* format;
        BarcodeSymbology symbology;
    } cases[] = {
        {"EAN13", BarcodeSymbology::Ean13},     {"QR Code", BarcodeSymbology::QrCode},
        {"Code128", BarcodeSymbology::Code128}, {"ean13", BarcodeSymbology::Code128},
        {"QR code", BarcodeSymbology::Code128}, {"EAN-13", BarcodeSymbology::Code128},
        {"", BarcodeSymbology::Code128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(BarcodeRules::getBarcodeType(QString::fromUtf8(c.format)), c.symbology);
    }
}

TEST(BarcodeRulesTest, AnEan13ValueKeepsTwelveDigitsAndOtherFormatsAreUnchanged)
{
    // For EAN13, only ASCII digits count: AB-12345 leaves 12345, padded on the left to
    // 000000012345. The weighted sum 3+2+9+4+15 is 33, so the scanned form ends in 7. Longer input
    // keeps its first twelve digits.
    const struct
    {
        const char* value;
        const char* format;
        const char* drawn;
        const char* scanned;
    } cases[] = {
        {"AB-12345", "EAN13", "000000012345", "0000000123457"},
        {"40063813339312", "EAN13", "400638133393", "4006381333931"},
        {"590123412345", "EAN13", "590123412345", "5901234123457"},
        {"", "EAN13", "000000000000", "0000000000000"},
        {"no digits", "EAN13", "000000000000", "0000000000000"},
        {"٤٥ 7", "EAN13", "000000000007", "0000000000079"},
        {"AB-12345", "Code128", "AB-12345", "AB-12345"},
        {" padded ", "QR Code", " padded ", " padded "},
        {"AB-12345", "ean13", "AB-12345", "AB-12345"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " / " + c.format);
        const QString value = QString::fromUtf8(c.value);
        const QString format = QString::fromUtf8(c.format);
        EXPECT_EQ(BarcodeRules::sanitizeBarcodeValue(value, format), QString::fromUtf8(c.drawn));
        EXPECT_EQ(BarcodeRules::scannedValue(value, format), QString::fromUtf8(c.scanned));
    }
}

TEST(BarcodeRulesTest, TheAutomaticValueIsTheSkuDigitsAndTheClockDigitsInTwelveCharacters)
{
    // 1768471234567 ms since the epoch: its digits from the eighth on are 234567.
    ManualClock clock(QDateTime::fromMSecsSinceEpoch(1768471234567));
    Clock::install(&clock);
    // SKU-12 gives 12, then 234567 from the clock, then zeros up to twelve characters. With
    // 1234567 the joined text has thirteen digits, so the last clock digit is cut.
    const struct
    {
        const char* sku;
        const char* value;
    } cases[] = {
        {"SKU-12", "122345670000"},  {"ABC-DEF", "234567000000"},          {"", "234567000000"},
        {"1234567", "123456723456"}, {"SHOP-12345678901", "123456789012"}, {"1234567890123", "123456789012"},
        {"٤٥", "234567000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sku);
        EXPECT_EQ(BarcodeRules::generateBarcodeFromSku(QString::fromUtf8(c.sku)), QString::fromUtf8(c.value));
    }

    // Computed afresh on every call.
    clock.advanceMs(1);
    EXPECT_EQ(BarcodeRules::generateBarcodeFromSku(QStringLiteral("SKU-12")), QStringLiteral("122345680000"));
    // The installed clock is a local variable, so it must be uninstalled before it goes out of
    // scope.
    Clock::install(nullptr);
}

} // namespace
