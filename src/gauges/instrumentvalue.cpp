/*
 * Maps a 16-bit word to the shown value, checks that a mapping stays within range, and picks the
 * moving part's limit colour.
 */
#include "gauges/instrumentvalue.h"

#include "core/exception.h"
#include "gauges/gaugeenums.h"

#include <cmath>

namespace Gauges {

float instrumentValue(quint16 word, int numericType, float scale, qint32 offset)
{
    // A signed read reinterprets the word, so 0xFFFF gives -1 rather than 65535.
    const float x = numericType == ntSignedDecimal ? float(qint16(word)) : float(word);
    return x * scale + float(offset);
}

void checkReachable(int numericType, float scale, qint32 offset)
{
    const double largest = numericType == ntSignedDecimal ? 32767.0 : 65535.0;
    // For example, unsigned with scale 20 and offset 0 gives 65535 x 20 = 1310700, which is above
    // 999000, so it throws.
    const float reachable = float(largest * scale + offset);
    if (!std::isfinite(reachable) || reachable > 999000.0f)
        throw Exception(QStringLiteral("Value above max value!"));
}

TColor currentColor(const LimitColors &colors, bool silent, float value)
{
    if (silent)
        return colors.silent;
    if (colors.minVal == colors.maxVal || (colors.minVal <= value && value <= colors.maxVal))
        return colors.normal;
    if (value > colors.maxVal)
        return colors.max;
    return colors.min;
}

} // namespace Gauges
