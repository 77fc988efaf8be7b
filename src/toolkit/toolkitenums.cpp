/*
 * Each function builds its EnumInfo on the first call as a function-local static and returns the
 * same object afterwards. The names are listed in the order of the matching enum in
 * toolkitenums.h, so a name's position is its value. For example, imeModeEnum puts imDontCare
 * fourth, at index 3, which is the value of the imDontCare constant.
 */
#include "toolkit/toolkitenums.h"

const EnumInfo &scrollStyleEnum()
{
    static const EnumInfo info{"TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}};
    return info;
}

const EnumInfo &leftRightEnum()
{
    static const EnumInfo info{"TLeftRight", {"taLeftJustify", "taRightJustify"}};
    return info;
}

const EnumInfo &editCharCaseEnum()
{
    static const EnumInfo info{"TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"}};
    return info;
}

const EnumInfo &imeModeEnum()
{
    static const EnumInfo info{"TImeMode",
                               {"imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha",
                                "imAlpha", "imHira", "imSKata", "imKata", "imChinese", "imSHanguel",
                                "imHanguel"}};
    return info;
}

const EnumInfo &sortTypeEnum()
{
    static const EnumInfo info{"TSortType", {"stNone", "stData", "stText", "stBoth"}};
    return info;
}

const EnumInfo &buttonLayoutEnum()
{
    static const EnumInfo info{"TButtonLayout",
                               {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}};
    return info;
}
