#pragma once

#include "page/typeinfo.h"

// Enumerations that several toolkit controls share; the value names are the ones pages store.

enum TScrollStyle
{
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth
};
const EnumInfo &scrollStyleEnum();

// The two sides a check box or radio button puts its text on (taLeftJustify, taRightJustify).
const EnumInfo &leftRightEnum();

enum TEditCharCase
{
    ecNormal,
    ecUpperCase,
    ecLowerCase
};
const EnumInfo &editCharCaseEnum();

// Input method modes of windowed text controls; the viewer keeps but does not use them.
constexpr qint32 imDontCare = 3;
const EnumInfo &imeModeEnum();

enum TSortType
{
    stNone,
    stData,
    stText,
    stBoth
};
const EnumInfo &sortTypeEnum();

enum TButtonLayout
{
    blGlyphLeft,
    blGlyphRight,
    blGlyphTop,
    blGlyphBottom
};
const EnumInfo &buttonLayoutEnum();
