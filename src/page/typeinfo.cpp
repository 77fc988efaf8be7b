/*
 * Looks up enumeration names and named integer constants in both directions, using linear scans
 * that ignore case for names and compare values exactly. The shared tables are function-local
 * statics, built once on first use and returned by reference, so every caller sees the same
 * objects. The writer depends on this: it recognises the Boolean type by comparing addresses with
 * booleanEnum().
 */
#include "page/typeinfo.h"

#include "page/colors.h"

int EnumInfo::ordinalOf(QByteArrayView name) const
{
    // The first matching name wins, so a duplicate name later in the list is never found.
    for (int i = 0; i < names.size(); ++i) {
        if (QByteArrayView(names[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QByteArray EnumInfo::nameOf(qint64 ordinal) const
{
    // A negative or out-of-range ordinal gives an empty name rather than throwing.
    return ordinal >= 0 && ordinal < names.size() ? names[ordinal] : QByteArray();
}

std::optional<qint64> IdentTable::valueOf(QByteArrayView name) const
{
    // Only the first entry with a matching name counts.
    for (const auto &[ident, value] : entries) {
        if (QByteArrayView(ident).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

std::optional<QByteArray> IdentTable::nameOf(qint64 value) const
{
    // When several names share a value, the first entry's name is returned, so table order decides
    // which name gets written.
    for (const auto &[ident, v] : entries) {
        if (v == value)
            return ident;
    }
    return std::nullopt;
}

const EnumInfo &booleanEnum()
{
    // Ordinal 0 is False and 1 is True.
    static const EnumInfo info{"Boolean", {"False", "True"}};
    return info;
}

const IdentTable &colorIdents()
{
    // The values come from the colour constants in page/colors.h.
    static const IdentTable table{{
        {"clBlack", clBlack},
        {"clMaroon", clMaroon},
        {"clGreen", clGreen},
        {"clOlive", clOlive},
        {"clNavy", clNavy},
        {"clPurple", clPurple},
        {"clTeal", clTeal},
        {"clGray", clGray},
        {"clSilver", clSilver},
        {"clRed", clRed},
        {"clLime", clLime},
        {"clYellow", clYellow},
        {"clBlue", clBlue},
        {"clFuchsia", clFuchsia},
        {"clAqua", clAqua},
        {"clWhite", clWhite},
        {"clScrollBar", clScrollBar},
        {"clBackground", clBackground},
        {"clActiveCaption", clActiveCaption},
        {"clInactiveCaption", clInactiveCaption},
        {"clMenu", clMenu},
        {"clWindow", clWindow},
        {"clWindowFrame", clWindowFrame},
        {"clMenuText", clMenuText},
        {"clWindowText", clWindowText},
        {"clCaptionText", clCaptionText},
        {"clActiveBorder", clActiveBorder},
        {"clInactiveBorder", clInactiveBorder},
        {"clAppWorkSpace", clAppWorkSpace},
        {"clHighlight", clHighlight},
        {"clHighlightText", clHighlightText},
        {"clBtnFace", clBtnFace},
        {"clBtnShadow", clBtnShadow},
        {"clGrayText", clGrayText},
        {"clBtnText", clBtnText},
        {"clInactiveCaptionText", clInactiveCaptionText},
        {"clBtnHighlight", clBtnHighlight},
        {"cl3DDkShadow", cl3DDkShadow},
        {"cl3DLight", cl3DLight},
        {"clInfoText", clInfoText},
        {"clInfoBk", clInfoBk},
        {"clNone", clNone},
    }};
    return table;
}

const IdentTable &cursorIdents()
{
    // crDefault is 0, and the other cursors count down from -1 in table order.
    static const IdentTable table{{
        {"crDefault", 0},     {"crNone", -1},       {"crArrow", -2},    {"crCross", -3},
        {"crIBeam", -4},      {"crSize", -5},       {"crSizeNESW", -6}, {"crSizeNS", -7},
        {"crSizeNWSE", -8},   {"crSizeWE", -9},     {"crUpArrow", -10}, {"crHourGlass", -11},
        {"crDrag", -12},      {"crNoDrop", -13},    {"crHSplit", -14},  {"crVSplit", -15},
        {"crMultiDrag", -16}, {"crSQLWait", -17},   {"crNo", -18},      {"crAppStart", -19},
        {"crHelp", -20},      {"crHandPoint", -21}, {"crSizeAll", -22},
    }};
    return table;
}

const IdentTable &charsetIdents()
{
    // Names are matched in any case, so "ansi_charset" reads as 0.
    static const IdentTable table{{
        {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
        {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
        {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
        {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
        {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
        {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
        {"OEM_CHARSET", 255},
    }};
    return table;
}
