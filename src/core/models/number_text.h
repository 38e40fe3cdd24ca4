#pragma once

#include <QString>

// Numbers as the service and the screens write them.
namespace numbers {

// The shortest text that reads back as the same number, with at least one digit after the point
// for whole numbers: 12.5 → "12.5", 10 → "10.0", 250 → "250.0".
QString toText(double value);

} // namespace numbers
