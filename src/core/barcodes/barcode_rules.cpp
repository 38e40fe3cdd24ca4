/*
 * Works out the text a barcode is drawn from and the text a scanner reads back. EAN-13 values are
 * forced to twelve digits, from which the thirteenth is computed; other formats pass through
 * unchanged.
 */
#include "core/barcodes/barcode_rules.h"

#include "core/platform/clock.h"

namespace {

constexpr int kEanDigits = 12;

QString digitsOf(const QString& text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar character : text) {
        // Only ASCII digits: other scripts' digits are no EAN digits.
        if (character >= QLatin1Char('0') && character <= QLatin1Char('9'))
            digits.append(character);
    }
    return digits;
}

} // namespace

BarcodeSymbology BarcodeRules::getBarcodeType(const QString& format)
{
    if (format == kEan13Format)
        return BarcodeSymbology::Ean13;
    if (format == kQrFormat)
        return BarcodeSymbology::QrCode;
    return BarcodeSymbology::Code128;
}

QString BarcodeRules::sanitizeBarcodeValue(const QString& value, const QString& format)
{
    if (format != kEan13Format)
        return value;
    const QString digits = digitsOf(value);
    if (digits.size() >= kEanDigits)
        return digits.left(kEanDigits);
    // "12-34" becomes 000000001234, and a value without digits becomes twelve zeros.
    return digits.rightJustified(kEanDigits, QLatin1Char('0'));
}

int BarcodeRules::ean13CheckDigit(const QString& twelveDigits)
{
    int sum = 0;
    for (int i = 0; i < twelveDigits.size(); ++i) {
        const int digit = twelveDigits.at(i).unicode() - '0';
        // Counted from the left, the even positions (1-based) weigh three.
        sum += (i % 2 == 1) ? 3 * digit : digit;
    }
    // For 400638133393 the sum is 20 + 3 * 23 = 89, giving 1. The outer remainder turns 10 into 0
    // when the sum ends in 0.
    return (10 - sum % 10) % 10;
}

QString BarcodeRules::scannedValue(const QString& value, const QString& format)
{
    const QString drawn = sanitizeBarcodeValue(value, format);
    if (getBarcodeType(format) != BarcodeSymbology::Ean13)
        return drawn;
    return drawn + QString::number(ean13CheckDigit(drawn));
}

QString BarcodeRules::generateBarcodeFromSku(const QString& sku)
{
    // Drops the first seven of today's thirteen digits: 1700000123456 leaves 123456, so SKU000042
    // yields 000042123456. With twelve or more digits in the SKU, the stamp is cut off entirely.
    const QString stamp = QString::number(Clock::current().nowMs()).mid(7);
    const QString value = digitsOf(sku) + stamp;
    if (value.size() < kEanDigits)
        return value.leftJustified(kEanDigits, QLatin1Char('0'));
    return value.left(kEanDigits);
}
