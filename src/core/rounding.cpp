#include "core/rounding.h"

#include <QString>
#include <cmath>
#include <limits>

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
