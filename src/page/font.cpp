/*
 * Defines the font property class and its stream description. Each setter stores a value and calls
 * onChange only when the value differs, so owners react once per real change. Size is not stored;
 * it is derived from Height at 96 pixels per inch. Assign copies all stored fields with a single
 * notification.
 */
#include "page/font.h"

#include "page/classinfo.h"

#include <cmath>

const EnumInfo &fontStyleEnum()
{
    static const EnumInfo info{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
    return info;
}

const EnumInfo &fontPitchEnum()
{
    static const EnumInfo info{"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}};
    return info;
}

const ClassInfo &TFont::staticClassInfo()
{
    // Charset accepts identifier names from charsetIdents as well as numbers. Style is written as
    // a set of the four style names.
    static const ClassInfo info =
        ClassBuilder<TFont, TPersistent>("TFont")
            .integer("Charset", &TFont::Charset, &TFont::SetCharset, std::nullopt, &charsetIdents())
            .color("Color", &TFont::Color, &TFont::SetColor)
            .integer("Height", &TFont::Height, &TFont::SetHeight)
            .string("Name", &TFont::Name, &TFont::SetName)
            .enumeration("Pitch", fontPitchEnum(), &TFont::PitchValue, &TFont::SetPitch, fpDefault)
            .integer("Size", &TFont::Size, &TFont::SetSize)
            .storedIf([](const TFont &) { return false; })
            .set("Style", fontStyleEnum(), &TFont::StyleBits, &TFont::SetStyle)
            .build();
    return info;
}

TFont::TFont() = default;

void TFont::SetCharset(qint32 charset)
{
    if (charset != m_charset) {
        m_charset = charset;
        changed();
    }
}

void TFont::SetColor(TColor color)
{
    if (color != m_color) {
        m_color = color;
        changed();
    }
}

void TFont::SetHeight(qint32 height)
{
    if (height != m_height) {
        m_height = height;
        changed();
    }
}

void TFont::SetName(const QString &name)
{
    // An empty name is ignored and the current name stays.
    if (!name.isEmpty() && name != m_name) {
        m_name = name;
        changed();
    }
}

void TFont::SetPitch(qint32 pitch)
{
    if (pitch != m_pitch) {
        m_pitch = pitch;
        changed();
    }
}

qint32 TFont::Size() const
{
    // Example: Height -11 gives -11 * 72 / 96 = -8.25, which rounds to -8 and is negated to 8
    // points.
    return -static_cast<qint32>(std::lround(m_height * 72.0 / pixelsPerInch));
}

void TFont::SetSize(qint32 points)
{
    // Example: 8 points gives 8 * 96 / 72 = 10.67, which rounds to 11 and is stored as Height -11.
    // SetHeight then decides whether to notify.
    SetHeight(-static_cast<qint32>(std::lround(points * double(pixelsPerInch) / 72.0)));
}

void TFont::SetStyle(qint32 styleBits)
{
    if (styleBits != m_style) {
        m_style = styleBits;
        changed();
    }
}

void TFont::Assign(const TFont &other)
{
    // Equal fonts cause no notification. Otherwise all fields change before onChange runs once.
    if (*this == other)
        return;
    m_charset = other.m_charset;
    m_color = other.m_color;
    m_height = other.m_height;
    m_name = other.m_name;
    m_pitch = other.m_pitch;
    m_style = other.m_style;
    changed();
}

bool TFont::operator==(const TFont &o) const
{
    return m_charset == o.m_charset && m_color == o.m_color && m_height == o.m_height &&
           m_name == o.m_name && m_pitch == o.m_pitch && m_style == o.m_style;
}

void TFont::changed()
{
    if (onChange)
        onChange();
}
