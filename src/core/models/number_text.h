#pragma once

#include <QString>

// Numbers as the service and the screens write them.
namespace numbers {

// Plain decimal text with the fewest digits that read back as the same number, at least one digit
// after the point and never an exponent: 12.5 → "12.5", 10 → "10.0", 100000 → "100000.0",
// 1e12 → "1000000000000.0".
QString toText(double value);

} // namespace numbers
