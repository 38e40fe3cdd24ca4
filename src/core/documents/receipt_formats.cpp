/*
 * Turns settings, amounts and dates into the texts and yes/no answers of a receipt. The functions
 * work from their arguments alone, and optional settings that are unset fall back to a default or
 * count as off. The tax and thermal tests are reused by the functions built on them, so a changed
 * rule reaches those too.
 */
#include "core/documents/receipt_formats.h"

#include "core/models/cart_item.h"

#include <cmath>
#include <cstdlib>

namespace {

bool isOn(const std::optional<bool>& flag)
{
    return flag.value_or(false);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace receiptFormats {

QString currencyText(const Settings& settings)
{
    return settings.currency.value_or(QStringLiteral("Rs"));
}

QString money(double amount, const Settings& settings)
{
    // Rounds to whole cents first, so both parts come from one integer. The sign is written apart
    // because -0.50 is -50 cents, whose whole part 0 would lose it.
    const qint64 cents = ::money::toCents(amount);
    const qint64 magnitude = std::llabs(cents);
    const QString number = QStringLiteral("%1%2.%3")
                               .arg(cents < 0 ? QStringLiteral("-") : QString())
                               .arg(magnitude / 100)
                               .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    const QString currency = currencyText(settings);
    if (settings.currencyPosition && settings.currencyPosition->toLower().contains(QLatin1String("after")))
        return number + QLatin1Char(' ') + currency;
    return currency + QLatin1Char(' ') + number;
}

QString amountInWords(double amount, const Settings& settings)
{
    // An infinite or NaN amount reads as 0, and cents are dropped without rounding: 1250.99 gives
    // 1250.
    const double whole = std::isfinite(amount) ? std::trunc(amount) : 0;
    return QStringLiteral("%1 %2 Only")
        .arg(QString::number(whole, 'f', 0), settings.currency.value_or(QStringLiteral("Rupees")));
}

QString receiptDate(const QDateTime& date)
{
    const QDate day = date.date();
    const QTime time = date.time();
    return QStringLiteral("%1/%2/%3 %4:%5")
        .arg(day.day())
        .arg(day.month())
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(time.hour()), twoDigits(time.minute()));
}

QString dialogDate(const QDateTime& date)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate day = date.date();
    const QTime time = date.time();
    // An invalid date has month 0, which would index before the table, so it gets an empty month
    // instead.
    const QString month = day.isValid() ? QString::fromLatin1(kMonths[day.month() - 1]) : QString();
    return QStringLiteral("%1 %2 %3, %4:%5")
        .arg(day.day())
        .arg(month)
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(time.hour()), twoDigits(time.minute()));
}

bool isTaxReady(const Settings& settings)
{
    return isOn(settings.enableTax) && settings.taxPercent && *settings.taxPercent > 0;
}

bool showsTaxRow(const Settings& settings)
{
    return isTaxReady(settings) && isOn(settings.showTaxBreakdown);
}

QString taxLabel(const Settings& settings)
{
    const double percent = settings.taxPercent.value_or(0);
    // Two fixed decimals guarantee a point that stops the zero trimming: 20.00 becomes "20." and
    // then "20", while 17.50 becomes "17.5".
    QString text = QString::number(double(::money::toCents(percent)) / 100.0, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return QStringLiteral("Tax (%1%)").arg(text);
}

bool isThermal(const Settings& settings)
{
    // The match is case-sensitive, and an unset type counts as not thermal.
    return settings.printerType && settings.printerType->contains(QLatin1String("Thermal"));
}

double baseSize(const Settings& settings)
{
    return isThermal(settings) ? 8 : 10;
}

} // namespace receiptFormats
