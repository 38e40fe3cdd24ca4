#pragma once

#include "core/models/settings.h"

#include <QDateTime>
#include <QString>

// The texts and rules every receipt shares: the thermal roll, the A4 invoice and the receipt dialog.
namespace receiptFormats {

// The settings' currency text, "Rs" when none is set.
QString currencyText(const Settings& settings);
// `amount` with two decimals (rounded half away from zero, no separators, a minus kept) and the
// currency text before it, or after it when the position says "after": "Rs 1250.50", "1250.50 PKR".
QString money(double amount, const Settings& settings);
// The amount line of the invoice: the whole part of `amount`, the currency text ("Rupees" when
// none is set) and "Only": "1250 Rupees Only".
QString amountInWords(double amount, const Settings& settings);

// Day/month/year hours:minutes, hours and minutes two digits: "5/3/2025 09:07".
QString receiptDate(const QDateTime& date);
// "5 Mar 2025, 09:07", English month names whatever the locale.
QString dialogDate(const QDateTime& date);

// Tax switched on with a percentage above 0.
bool isTaxReady(const Settings& settings);
// Tax ready and the breakdown switched on.
bool showsTaxRow(const Settings& settings);
// "Tax (17.5%)": the percentage with at most two decimals.
QString taxLabel(const Settings& settings);

// The printer type names a roll or any other thermal printer.
bool isThermal(const Settings& settings);
// The size every text of a receipt derives from: 8 for thermal printers, 10 otherwise.
double baseSize(const Settings& settings);

} // namespace receiptFormats
