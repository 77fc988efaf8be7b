#pragma once

#include "page/typeinfo.h"

#include <QString>

// The number formats of the numeric edits and the arithmetic they share.
//
// The instruments store an enumeration of the same page name (TNumericType) with other values;
// each lives in its own namespace so that the two never meet in one program.
namespace NumericEdit {

enum TNumericType
{
    ntUnsigned,
    ntSigned,
    ntDecimal,
    ntSignedDecimal,
    ntHexadecimal,
    ntBinary
};
const EnumInfo &numericTypeEnum();

bool isDecimalFormat(TNumericType type);

// x rounded to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4). Values beyond the
// 64-bit range saturate; a value that is not a number gives 0.
qint64 roundHalfEven(double x);

// A decimal result as the edits hold it before showing it: about 11 significant digits, so
// that 215 x 0.1 shows as 21.5 and not as 21.500000320.
double heldDecimal(double x);

// The text of a decimal value with the given number of decimals ("21.5", "-3.0", "7").
QString decimalText(double x, int decimals);

} // namespace NumericEdit
