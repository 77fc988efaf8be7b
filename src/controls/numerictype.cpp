#include "controls/numerictype.h"

#include <cmath>
#include <limits>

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

qint64 roundHalfEven(double x)
{
    if (std::isnan(x))
        return 0;
    // 2^63 is exact as a double; everything from there on saturates.
    constexpr double limit = 9223372036854775808.0;
    if (x >= limit)
        return std::numeric_limits<qint64>::max();
    if (x < -limit)
        return std::numeric_limits<qint64>::min();
    // The default rounding mode rounds to nearest with ties to even.
    return static_cast<qint64>(std::nearbyint(x));
}

double heldDecimal(double x)
{
    if (!std::isfinite(x))
        return x;
    return QString::number(x, 'g', 11).toDouble();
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
