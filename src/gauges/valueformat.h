#pragma once

#include <QString>
#include <functional>

// Value formats of the instruments, in the classic FormatFloat style:
//   "0"  a digit that is always shown       "#"  a digit shown only when it matters
//   "."  the decimal separator               ","  thousands separators in the integer part
//   ";"  separates the sections for positive, negative and zero values
//   '...' or "..." literal text; any other character stands for itself.
// The fraction shows as many digits as it has placeholders, trailing zeros dropped down to the
// last "0" placeholder, so "0.00" always shows two decimals and "#####0.######" up to six.
// The value is rounded half away from zero on its 15 significant decimal digits.
namespace Gauges {

QString formatFloat(const QString &format, double value);

// The value format of an instrument showing the given number of decimals: 0 gives "#####0",
// 1-6 give "#####0." with decimals - 1 "#" and one "0" (always that many decimals), 7 or more
// give "#####0.######".
QString decimalsFormat(int decimals);

// The text an instrument measures to reserve room for its value: the format itself, or of the
// part before the first ";" and the rest the wider by width (the rest on a tie).
QString widestFormatPart(const QString &format, const std::function<int(const QString &)> &width);

} // namespace Gauges
