/*
 * Provides the page names of NumericEdit::TNumericType, in enumerator order, and the decimal text
 * used by the numeric edits.
 */
#include "controls/numerictype.h"

#include <algorithm>

namespace NumericEdit {

const EnumInfo &numericTypeEnum()
{
    static const EnumInfo info{
        "TNumericType",
        {"ntUnsigned", "ntSigned", "ntDecimal", "ntSignedDecimal", "ntHexadecimal", "ntBinary"}};
    return info;
}

bool isDecimalFormat(TNumericType type)
{
    return type == ntDecimal || type == ntSignedDecimal;
}

QString decimalText(double x, int decimals)
{
    const double held = heldDecimal(x);
    // No "-0.0" for a value that rounds to zero.
    QString text = QString::number(held, 'f', std::max(0, decimals));
    if (text.startsWith(u'-') && text.mid(1).toDouble() == 0)
        text.remove(0, 1);
    return text;
}

} // namespace NumericEdit
