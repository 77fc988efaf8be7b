#pragma once

#include "core/rounding.h"
#include "page/typeinfo.h"

#include <QString>

// The number formats of the numeric edits and the arithmetic they share (the rounding itself
// is core/rounding.h).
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

// The text of a decimal value with the given number of decimals ("21.5", "-3.0", "7").
QString decimalText(double x, int decimals);

} // namespace NumericEdit
