#pragma once

#include "page/colors.h"

#include <QtGlobal>

// How an instrument turns its parameter's 16-bit word into the value it shows, and which
// colour the moving part takes.
namespace Gauges {

// The word read unsigned (ntDecimal) or signed (ntSignedDecimal), times scale, plus offset,
// in single precision.
float instrumentValue(quint16 word, int numericType, float scale, qint32 offset);

// The largest value the mapping can reach: the largest word (65535, or 32767 signed) times
// scale plus offset. Throws Exception("Value above max value!") when it is above 999000 or
// cannot be computed.
void checkReachable(int numericType, float scale, qint32 offset);

// The colour of the moving part: the silent colour while the module does not answer, else
// the limit colour beyond MinVal/MaxVal (a value equal to a limit is normal; MinVal equal to
// MaxVal switches the limits off), else the normal colour.
struct LimitColors
{
    TColor normal;
    TColor silent;
    TColor min;
    TColor max;
    float minVal;
    float maxVal;
};
TColor currentColor(const LimitColors &colors, bool silent, float value);

} // namespace Gauges
