#pragma once

#include "page/colors.h"
#include "page/persistent.h"
#include "page/typeinfo.h"

#include <functional>

// The font of a control as a page stores it ("Font.Name", "Font.Height", ...). Height < 0 is
// the character height in pixels; Size is the point size at 96 pixels per inch.
class TFont : public TPersistent
{
    PAGE_CLASS

public:
    enum Style
    {
        fsBold = 1,
        fsItalic = 2,
        fsUnderline = 4,
        fsStrikeOut = 8
    };
    enum Pitch
    {
        fpDefault,
        fpVariable,
        fpFixed
    };

    TFont();

    qint32 Charset() const { return m_charset; }
    void SetCharset(qint32 charset);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    qint32 Height() const { return m_height; }
    void SetHeight(qint32 height);
    QString Name() const { return m_name; }
    void SetName(const QString &name);
    qint32 PitchValue() const { return m_pitch; }
    void SetPitch(qint32 pitch);
    qint32 Size() const;
    void SetSize(qint32 points);
    qint32 StyleBits() const { return m_style; }
    void SetStyle(qint32 styleBits);

    void Assign(const TFont &other);
    bool operator==(const TFont &other) const;

    // Called after every change.
    std::function<void()> onChange;

    static constexpr int pixelsPerInch = 96;

private:
    void changed();

    qint32 m_charset = 1; // DEFAULT_CHARSET
    TColor m_color = clWindowText;
    qint32 m_height = -11;
    QString m_name = QStringLiteral("MS Sans Serif");
    qint32 m_pitch = fpDefault;
    qint32 m_style = 0;
};

const EnumInfo &fontStyleEnum();
const EnumInfo &fontPitchEnum();
