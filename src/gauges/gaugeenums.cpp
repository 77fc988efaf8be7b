/*
 * Supplies the name tables that the instruments' enumerations are stored under. Each table is a
 * function-local static built on first call, with names listed in the order of the enum's values,
 * so a name's position is its value.
 */
#include "gauges/gaugeenums.h"

namespace Gauges {

const EnumInfo &bevelStyleEnum()
{
    static const EnumInfo info{"TBevelStyle", {"bsLowered", "bsRaised"}};
    return info;
}

const EnumInfo &bevelLineEnum()
{
    static const EnumInfo info{"TBevelLine", {"blNone", "blOuter", "blInner", "blBoth"}};
    return info;
}

const EnumInfo &barStyleEnum()
{
    static const EnumInfo info{"TBarStyle", {"bsBar", "bsLED_Bar", "bsPoint"}};
    return info;
}

const EnumInfo &barOptionEnum()
{
    // Stored names are opValue and opUnit by position, whatever the enumerators are called in
    // code.
    static const EnumInfo info{"TBarOption", {"opValue", "opUnit"}};
    return info;
}

const EnumInfo &tankStyleEnum()
{
    static const EnumInfo info{
        "TTankStyle",
        {"tsHorizontal", "tsVertical", "tsEllipse", "tsRoundRect", "tsCrater", "tsRectangle"}};
    return info;
}

const EnumInfo &numericTypeEnum()
{
    static const EnumInfo info{"TNumericType", {"ntDecimal", "ntSignedDecimal"}};
    return info;
}

const EnumInfo &threadPriorityEnum()
{
    // Position 3, tpNormal, is the default the flash component uses.
    static const EnumInfo info{
        "TThreadPriority",
        {"tpIdle", "tpLowest", "tpLower", "tpNormal", "tpHigher", "tpHighest", "tpTimeCritical"}};
    return info;
}

} // namespace Gauges
