#pragma once

#include "page/typeinfo.h"

// The enumerations the instruments store by name. They live in a namespace of their own:
// several share value names with the toolkit's enumerations of other types (bsLowered).
namespace Gauges {

enum TBevelStyle
{
    bsLowered,
    bsRaised
};
const EnumInfo &bevelStyleEnum();

enum TBevelLine
{
    blNone,
    blOuter,
    blInner,
    blBoth
};
const EnumInfo &bevelLineEnum();

enum TBarStyle
{
    bsBar,
    bsLED_Bar,
    bsPoint
};
const EnumInfo &barStyleEnum();

// The elements of a bar's Options set (bit i = element i).
enum TBarOption
{
    boValue,
    boUnit
};
const EnumInfo &barOptionEnum();

enum TTankStyle
{
    tsHorizontal,
    tsVertical,
    tsEllipse,
    tsRoundRect,
    tsCrater,
    tsRectangle
};
const EnumInfo &tankStyleEnum();

// How an instrument reads its 16-bit parameter. The numeric edits store an enumeration of the
// same page name with other values; each reader resolves the names against its own type.
enum TNumericType
{
    ntDecimal,
    ntSignedDecimal
};
const EnumInfo &numericTypeEnum();

enum TThreadPriority
{
    tpIdle,
    tpLowest,
    tpLower,
    tpNormal,
    tpHigher,
    tpHighest,
    tpTimeCritical
};
const EnumInfo &threadPriorityEnum();

constexpr qint64 bit(int element)
{
    return qint64(1) << element;
}

} // namespace Gauges
