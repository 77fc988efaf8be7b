/*
 * Computes pixel layouts for the value display, the bars and the clock from text sizes, bevel
 * insets and part flags. Each instrument has a size function giving the smallest client size for
 * its parts. It also has a geometry function that carves a given client rectangle from the outside
 * in: the outer bevel, then the names from the bottom up, the inner bevel, the value box at the
 * top and the bar band in what remains. Geometry fills only the fields of the parts shown; the
 * rest keep their default values.
 */
#include "gauges/gaugelayout.h"

#include "gauges/drawing.h"

#include <algorithm>

namespace Gauges {

namespace {

// Counts the bevel's inset on both sides, or zero when the outer bevel is not shown.
int outerPart(BevelSpace outer, const Parts &parts)
{
    return parts.bevelOuter ? 2 * outer.inset : 0;
}

int innerPart(BevelSpace inner, const Parts &parts)
{
    return parts.bevelInner ? 2 * inner.inset : 0;
}

int bottom(const QRect &r)
{
    return r.y() + r.height();
}

int right(const QRect &r)
{
    return r.x() + r.width();
}

// Outer bevel, then the names at the bottom (Name2 lowest): R is what is left.
QRect framesAndNames(QSize client, const TextSizes &text, BevelSpace outer, const Parts &parts,
                     BoxGeometry &g)
{
    // For example, with r at x 2 and 96 wide and a name 40 wide, the name starts at x 2 + 28 = 30.
    // Its top is just below the reduced r.
    QRect r(QPoint(0, 0), client);
    int a = 0;
    if (parts.bevelOuter) {
        g.outerBevel = r;
        r = shrink(r, outer.inset);
        // Half the outer spacing pushes the names down from the remaining area. It stays zero
        // without an outer bevel.
        a = outer.spacing / 2;
    }
    if (parts.name2) {
        r.setHeight(r.height() - text.name2.height());
        g.name2 = QPoint(r.x() + (r.width() - text.name2.width()) / 2, bottom(r) + a);
    }
    // Name1 is removed after Name2, so it sits directly above it.
    if (parts.name1) {
        r.setHeight(r.height() - text.name1.height());
        g.name1 = QPoint(r.x() + (r.width() - text.name1.width()) / 2, bottom(r) + a);
    }
    return r;
}

QRect innerBevel(const QRect &r, BevelSpace inner, const Parts &parts, BoxGeometry &g)
{
    if (!parts.bevelInner)
        return r;
    g.innerBevel = r;
    return shrink(r, inner.inset);
}

} // namespace

void valueBox(const QRect &r, const TextSizes &text, BevelSpace value, int m, BoxGeometry &g)
{
    const int wv = text.value.width();
    const int hv = text.value.height();
    const int wu = text.unit.width();
    // Centres value, margin and unit across r, then steps back one margin. For example, with r at
    // x 0 and 100 wide, wv 40, wu 20 and m 4, left = (100 - 40 - 20 - 4) / 2 - 4 = 14.
    const int left = r.x() + (r.width() - wv - wu - m) / 2 - m;
    // The box holds only the value text with a margin on each side; the unit lies outside it.
    g.valueBox = QRect(left, r.y(), wv + 2 * value.inset + 2 * m, 2 * value.inset + hv);
    const QRect painted = shrink(g.valueBox, value.inset);
    // The unit goes one margin to the right of the painted box, level with its top.
    g.unit = QPoint(right(painted) + m, painted.y());
    g.textArea = QRect(painted.x() + m, painted.y(), painted.width() - 2 * m, painted.height());
}

namespace {

// The triangles stand 3 px before the band and 2 px past its end. Their base spans the band's rows
// and their tip points outward. For example, with y 10 and height 9, k is 8 and o is 4, so the low
// triangle's edge runs from y 10 to 18 and its tip is at (x0 - 4, 14).
OverflowMarks horizontalMarks(const QRect &band)
{
    const int y0 = band.y();
    const int k = band.height() - 1;
    const int o = k / 2;
    const int x0 = band.x() - 3;
    const int x1 = right(band) + 2;
    return {QPolygon({QPoint(x0, y0), QPoint(x0, y0 + k), QPoint(x0 - o, y0 + o)}),
            QPolygon({QPoint(x1, y0), QPoint(x1, y0 + k), QPoint(x1 + o, y0 + o)})};
}

// Same shape turned on its side: low sits below the band and points down, high sits above it and
// points up.
OverflowMarks verticalMarks(const QRect &band)
{
    const int bx = band.x();
    const int k = band.width() - 1;
    const int o = k / 2;
    const int y0 = band.y() - 3;
    const int y1 = bottom(band) + 2;
    return {QPolygon({QPoint(bx, y1), QPoint(bx + k, y1), QPoint(bx + o, y1 + o)}),
            QPolygon({QPoint(bx, y0), QPoint(bx + k, y0), QPoint(bx + o, y0 - o)})};
}

} // namespace

// Height stacks the outer bevel, names, inner bevel and value box. Width is the largest of the
// parts' needs.
QSize valueDisplaySize(const TextSizes &text, BevelSpace outer, BevelSpace inner, BevelSpace value,
                       const Parts &parts)
{
    const int o = outerPart(outer, parts);
    int height = o;
    int width = o;
    bool names = false;
    if (parts.name1) {
        height += text.name1.height();
        width = std::max(width, o + text.name1.width());
        names = true;
    }
    if (parts.name2) {
        height += text.name2.height();
        width = std::max(width, o + text.name2.width());
        names = true;
    }
    if (parts.bevelInner) {
        height += 2 * inner.inset;
        // Here the inner bevel adds the outer bevel's width only when a name is shown.
        width = std::max(width, (names ? o : 0) + 2 * inner.inset);
    }
    const int hv = text.value.height();
    height += hv + 2 * value.inset;
    // The extra hv is room for the three margins of hv / 3 that the geometry places around the
    // value and unit.
    width = std::max(width, o + innerPart(inner, parts) + text.value.width() + text.unit.width() +
                                2 * value.inset + hv);
    return {width, height};
}

BoxGeometry valueDisplayGeometry(QSize client, const TextSizes &text, BevelSpace outer,
                                 BevelSpace inner, BevelSpace value, const Parts &parts)
{
    BoxGeometry g;
    QRect r = framesAndNames(client, text, outer, parts, g);
    r = innerBevel(r, inner, parts, g);
    // The margin is a third of the value text height, matching the hv reserved by
    // valueDisplaySize.
    valueBox(r, text, value, text.value.height() / 3, g);
    g.rest = r;
    return g;
}

QSize horizontalBarSize(const TextSizes &text, BevelSpace outer, BevelSpace inner, BevelSpace value,
                        int barInset, QSize minimum, const Parts &parts)
{
    const int o = outerPart(outer, parts);
    const int i = innerPart(inner, parts);
    // The band is the bar's minimum height plus its own bevel on both sides.
    const int hb = 2 * barInset + minimum.height();
    int width = minimum.width() + o;
    if (parts.overflow)
        width = minimum.height() + width + 6;
    int height = hb + o;
    if (parts.name1) {
        height += text.name1.height();
        width = std::max(width, o + i + text.name1.width());
    }
    if (parts.name2) {
        height += text.name2.height();
        width = std::max(width, o + i + text.name2.width());
    }
    if (parts.bevelInner) {
        height += 2 * inner.inset;
        width = std::max(width, o + 2 * inner.inset);
    }
    if (parts.value) {
        const int hv = text.value.height();
        // The value box gets the smaller margin hv / 6, so the height takes off hv / 6.
        height += hv + 2 * value.inset + inner.inset - hv / 6;
        width = std::max(width,
                         o + i + text.value.width() + text.unit.width() + 2 * value.inset + hv / 3);
    }
    return {width, height};
}

BarGeometry horizontalBarGeometry(QSize client, const TextSizes &text, BevelSpace outer,
                                  BevelSpace inner, BevelSpace value, int barInset, QSize minimum,
                                  const Parts &parts)
{
    BarGeometry g;
    QRect r = framesAndNames(client, text, outer, parts, g.box);
    r = innerBevel(r, inner, parts, g.box);
    if (parts.value) {
        valueBox(r, text, value, text.value.height() / 6, g.box);
        // The band is then centred in what is left below the value box and the inner spacing.
        r.setTop(r.top() + g.box.valueBox.height() + inner.spacing);
    }
    g.box.rest = r;
    const int hb = 2 * barInset + minimum.height();
    // For example, with r at y 20 and 40 high and hb 12, the band's top is 20 + 14 = 34. It spans
    // the full width of r.
    QRect band(r.x(), r.y() + (r.height() - hb) / 2, r.width(), hb);
    if (parts.overflow) {
        // Each end loses (hb + 5) / 2, for example 8 px when hb is 12, and the triangles are drawn
        // in that space.
        const int cut = (hb + 5) / 2;
        band.adjust(cut, 0, -cut, 0);
        g.marks = horizontalMarks(band);
    }
    g.band = band;
    return g;
}

QSize verticalBarSize(const TextSizes &text, BevelSpace outer, BevelSpace inner, BevelSpace value,
                      int barInset, QSize minimum, const Parts &parts)
{
    const int o = outerPart(outer, parts);
    const int bevels = o + innerPart(inner, parts);
    int height = minimum.height() + 2 * barInset + o;
    // Overflow marks need half the minimum width in extra height.
    if (parts.overflow)
        height += minimum.width() / 2;
    int width = std::max(minimum.width() + o, bevels + 2 * barInset + minimum.width());
    if (parts.name1) {
        height += text.name1.height();
        width = std::max(width, bevels + text.name1.width());
    }
    if (parts.name2) {
        height += text.name2.height();
        width = std::max(width, bevels + text.name2.width());
    }
    if (parts.bevelInner)
        height += 2 * inner.inset;
    if (parts.value) {
        const int hv = text.value.height();
        height += hv + 2 * value.inset + inner.inset;
        width =
            std::max(width, bevels + text.value.width() + text.unit.width() + 2 * value.inset + hv);
    }
    return {width, height};
}

BarGeometry verticalBarGeometry(QSize client, const TextSizes &text, BevelSpace outer,
                                BevelSpace inner, BevelSpace value, int barInset, QSize minimum,
                                const Parts &parts)
{
    BarGeometry g;
    QRect r = framesAndNames(client, text, outer, parts, g.box);
    // Unlike the horizontal bar, the value box lies inside the outer bevel but outside the inner
    // one. The inner bevel wraps only the bar area below it, separated by the outer spacing.
    if (parts.value) {
        valueBox(r, text, value, text.value.height() / 3, g.box);
        r.setTop(r.top() + g.box.valueBox.height() + outer.spacing);
    }
    r = innerBevel(r, inner, parts, g.box);
    g.box.rest = r;
    const int wb = 2 * barInset + minimum.width();
    // The band is centred on the whole client width, not on r. For example, with client width 50
    // and wb 10, x is 20.
    QRect band((client.width() - wb) / 2, r.y(), wb, r.height());
    if (parts.overflow) {
        const int cut = (wb + 5) / 2;
        band.adjust(0, cut, 0, -cut);
        g.marks = verticalMarks(band);
    }
    g.band = band;
    return g;
}

QSize plainBarMinimum(int outerInset, int barInset, QSize minimum)
{
    return {2 * outerInset + minimum.width(), 2 * barInset + 2 * outerInset + minimum.height()};
}

QSize grown(QSize current, QSize needed)
{
    // Takes the larger value per dimension. For example, current 100x20 and needed 80x30 give
    // 100x30.
    return current.expandedTo(needed);
}

QSize clockSize(QSize text, int outerInset, int innerInset)
{
    // The extra third of the text height is horizontal room beside the time text.
    return {2 * outerInset + text.width() + 2 * innerInset + text.height() / 3,
            2 * outerInset + text.height() + 2 * innerInset};
}

QPoint centredText(const QRect &area, QSize text)
{
    // Integer division rounds down. For example, with area width 100 and text width 41, the offset
    // is 29.
    return {area.x() + (area.width() - text.width()) / 2,
            area.y() + (area.height() - text.height()) / 2};
}

} // namespace Gauges
