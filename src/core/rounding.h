#pragma once

#include <QtGlobal>

// The rounding that every displayed number of the product follows: the numeric edits and the
// instruments turn engineering values into integers and decimal texts the same way.

// x rounded to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4). Values beyond the
// 64-bit range saturate; a value that is not a number gives 0.
qint64 roundHalfEven(double x);

// A decimal result as it is held before it is shown: about 11 significant digits, so that
// 215 x 0.1 shows as 21.5 and not as 21.500000320.
double heldDecimal(double x);
