/*
 * Implements the bevel settings object and the geometry its painting follows. Each setter stores
 * its value and then calls update, which recomputes the cached inset before calling changed(), so
 * an instrument that sizes itself from inset() reads the new total. flatBevel and roundBevel only
 * work out rectangles and flags from a rect and a bevel, drawing nothing themselves.
 * roundBevelGradient builds the small image a round bevel is stretched from.
 */
#include "gauges/pkbevel.h"

#include "gauges/drawing.h"
#include "page/classinfo.h"

using namespace Gauges;

const ClassInfo &TPKBevel::staticClassInfo()
{
    using C = TPKBevel;
    static const ClassInfo info =
        ClassBuilder<C, TPersistent>("TPKBevel")
            .enumeration("Style", bevelStyleEnum(), &C::Style, &C::SetStyle, bsRaised)
            .integer("Spacing", &C::Spacing, &C::SetSpacing, 5)
            .enumeration("BevelLine", bevelLineEnum(), &C::BevelLine, &C::SetBevelLine, blOuter)
            .integer("Width", &C::Width, &C::SetWidth, 2)
            .color("Color", &C::Color, &C::SetColor)
            .color("PenColor", &C::PenColor, &C::SetPenColor, 0)
            .event("OnChange")
            .build();
    return info;
}

TPKBevel::TPKBevel()
{
    // Brings m_inset in line with the initial fields; with spacing 5, width 2 and blNone it stays
    // 7, the same as its initialiser.
    update();
}

void TPKBevel::update()
{
    // Example: spacing 2, width 1 and blBoth give 2 + 1 + 2 = 5; a line value other than the three
    // named adds nothing.
    m_inset = m_spacing + m_width;
    if (m_bevelLine == blOuter || m_bevelLine == blInner)
        m_inset += 1;
    else if (m_bevelLine == blBoth)
        m_inset += 2;
    changed();
}

void TPKBevel::SetStyle(qint32 style)
{
    m_style = style;
    update();
}

void TPKBevel::SetSpacing(qint32 spacing)
{
    m_spacing = spacing;
    update();
}

void TPKBevel::SetBevelLine(qint32 line)
{
    m_bevelLine = line;
    update();
}

void TPKBevel::SetWidth(qint32 width)
{
    if (width >= 0 && width <= 5)
        m_width = width;
    update();
}

void TPKBevel::SetColor(TColor color)
{
    m_color = color;
    update();
}

void TPKBevel::SetPenColor(TColor color)
{
    m_penColor = color;
    update();
}

namespace Gauges {

// Walks inward from rect: one pixel for the outer line, Width rings of edge, one pixel for the
// inner line, then Spacing. With blBoth, width 2 and spacing 5, inside is shrunk by 1 + 2 + 1 + 5
// = 9, which equals inset().
FlatBevel flatBevel(const QRect &rect, const TPKBevel &bevel)
{
    FlatBevel result;
    result.face = rect;
    QRect r = rect;
    if (bevel.outerLine())
        r = shrink(r, 1);
    // With Width 0 the edge stays an empty rect, edgeWidth stays 0 and raised keeps its default.
    if (bevel.Width() > 0) {
        result.edge = r;
        result.edgeWidth = bevel.Width();
        result.raised = bevel.Style() == bsRaised;
        r = shrink(r, bevel.Width());
    }
    if (bevel.innerLine()) {
        result.inner = r;
        r = shrink(r, 1);
    }
    if (bevel.outerLine())
        result.outer = rect;
    result.inside = shrink(r, bevel.Spacing());
    return result;
}

std::optional<RoundBevel> roundBevel(const QRect &rect, const TPKBevel &bevel)
{
    if (rect.width() < 5)
        return std::nullopt;
    RoundBevel result;
    // Both sides take the rect's width, so in a rect taller than wide the circle covers only its
    // top part, while inside still shrinks the whole rect.
    result.square = QRect(rect.topLeft(), QSize(rect.width(), rect.width()));
    if (bevel.outerLine())
        result.outer = result.square;
    // Unlike flatBevel, the face is shrunk by Width only; the outer line's pixel is not taken off
    // first.
    result.face = shrink(result.square, bevel.Width());
    result.faceOutlined = bevel.innerLine();
    result.inside = shrink(rect, bevel.inset());
    return result;
}

QImage roundBevelGradient(bool raised)
{
    constexpr int side = 30;
    const int start = round(0.28 * side);
    constexpr int steps = (side - 8) * 2;
    const QColor white(255, 255, 255);
    const QColor gray(128, 128, 128);
    const QColor from = raised ? white : gray;
    const QColor to = raised ? gray : white;
    const auto channel = [](int a, int b, int step) { return a + (b - a) * step / steps; };
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Each pixel's step is x + y - 8 clamped to 0..44; at (20, 10) the step is 22, and
            // raised red is 255 + (128 - 255) * 22 / 44 = 255 - 63 = 192 with integer division.
            const int step = std::clamp(x + y - start, 0, steps);
            image.setPixel(x, y,
                           qRgb(channel(from.red(), to.red(), step),
                                channel(from.green(), to.green(), step),
                                channel(from.blue(), to.blue(), step)));
        }
    }
    return image;
}

} // namespace Gauges
