#pragma once

#include <QString>

// Numbers as the service and the screens write them.
namespace numbers {

// Plain decimal text with the fewest digits that read back as the same number, at least one digit
// after the point and never an exponent: 12.5 → "12.5", 10 → "10.0", 100000 → "100000.0",
// 1e12 → "1000000000000.0".
QString toText(double value);

// What a typed amount is worth, leniently: blanks around it are ignored and the rest is read as a
// decimal number (sign, point and exponent allowed); empty text, text that is not a number, or a
// number that is not finite reads as 0. Every amount field of the mobile-load forms reads so.
double readAmount(const QString& text);

// An amount as an input field shows it so that it reads back exactly: whole amounts with no
// decimals ("500"), others with two ("99.60", "10000.75").
QString toFieldText(double value);

} // namespace numbers
