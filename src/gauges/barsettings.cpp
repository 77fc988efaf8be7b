/*
 * Registers the published properties of TBarSettings with their defaults, creates its font and
 * bevel, and forwards every property change, including font and bevel changes, to changed(). The
 * Gauges functions work out where a bar is lit from its size, per-mille and style without
 * painting, so the geometry can be checked on its own.
 */
#include "gauges/barsettings.h"

#include "gauges/drawing.h"
#include "page/classinfo.h"

using namespace Gauges;

const ClassInfo &TBarSettings::staticClassInfo()
{
    using C = TBarSettings;
    // The defaults given to the builder match the member initialisers: clLime, clBlack and 5.
    static const ClassInfo info = ClassBuilder<C, TPersistent>("TBarSettings")
                                      .enumeration("Style", barStyleEnum(), &C::Style, &C::SetStyle)
                                      .object("Font", &C::Font)
                                      .set("Options", barOptionEnum(), &C::Options, &C::SetOptions)
                                      .color("Color", &C::Color, &C::SetColor, clLime)
                                      .color("BkColor", &C::BkColor, &C::SetBkColor, clBlack)
                                      .object("Bevel", &C::Bevel)
                                      .integer("minHeight", &C::minHeight, &C::SetminHeight, 5)
                                      .integer("minWidth", &C::minWidth, &C::SetminWidth, 5)
                                      .event("OnChange")
                                      .build();
    return info;
}

TBarSettings::TBarSettings()
    : m_font(std::make_unique<TFont>())
    , m_bevel(std::make_unique<TPKBevel>())
{
    // The default bevel is lowered, 1 pixel wide and silver, with no spacing and no line; the
    // value text is white.
    m_font->SetColor(clWhite);
    m_bevel->SetStyle(bsLowered);
    m_bevel->SetSpacing(0);
    m_bevel->SetBevelLine(blNone);
    m_bevel->SetWidth(1);
    m_bevel->SetColor(clSilver);
    // Changes of the nested font and bevel raise the settings' own change.
    m_font->onChange = [this] { changed(); };
    m_bevel->OnChange = [this] { changed(); };
}

TBarSettings::~TBarSettings() = default;

void TBarSettings::SetStyle(qint32 style)
{
    m_style = style;
    changed();
}

void TBarSettings::SetOptions(qint64 options)
{
    m_options = options;
    changed();
}

void TBarSettings::SetColor(TColor color)
{
    m_color = color;
    changed();
}

void TBarSettings::SetBkColor(TColor color)
{
    m_bkColor = color;
    changed();
}

void TBarSettings::SetminHeight(qint32 height)
{
    // A non-positive height is ignored, but changed() is still raised.
    if (height > 0)
        m_minHeight = height;
    changed();
}

void TBarSettings::SetminWidth(qint32 width)
{
    if (width > 0)
        m_minWidth = width;
    changed();
}

namespace Gauges {

LedCells ledCells(int length, int permille, bool horizontal)
{
    LedCells cells;
    // One cell per 4 pixels. For a length of 50, count is round(12.5) = 12 (half-even), and the
    // offset is (51-48)/2 = 1 horizontally or (50-48)/2 = 1 vertically. At 500 per-mille, lit is
    // round(6.25) = 6.
    cells.count = round(length * 0.00025 * 1000);
    cells.offset = horizontal ? (length + 1 - 4 * cells.count) / 2 : (length - 4 * cells.count) / 2;
    cells.lit = round(permille * length * 0.00025);
    return cells;
}

BarFill barFill(QSize size, int permille, int style)
{
    BarFill fill;
    const int w = size.width();
    const int h = size.height();
    fill.horizontal = h < w;
    const int length = fill.horizontal ? w : h;
    const int across = fill.horizontal ? h : w;
    // A span along the bar (from its start edge) as a rectangle of the bar.
    const auto span = [&](int from, int count) {
        if (fill.horizontal)
            return QRect(from, 0, count, across);
        return QRect(0, h - from - count, across, count);
    };
    switch (style) {
    case bsPoint:
        // The 3-pixel marker starts within length-3, so it stays inside the bar: at 1000 per-mille
        // on a length of 100 it starts at 97.
        fill.lit.append(span(round(permille * (length - 3) * 0.001), 3));
        break;
    case bsLED_Bar: {
        const LedCells cells = ledCells(length, permille, fill.horizontal);
        if (cells.lit > 0) {
            // One rectangle covers all lit cells; the fourth pixel of each lit cell becomes a
            // separator.
            fill.lit.append(span(cells.offset, 4 * cells.lit));
            for (int i = 0; i < cells.lit; ++i)
                fill.separators.append(span(cells.offset + 4 * i + 3, 1));
        }
        break;
    }
    default: {
        // For example, 250 per-mille of a length of 80 fills 20 pixels; a result of 0 adds no
        // rectangle.
        const int filled = round(permille * length * 0.001);
        if (filled > 0)
            fill.lit.append(span(0, filled));
        break;
    }
    }
    return fill;
}

} // namespace Gauges
