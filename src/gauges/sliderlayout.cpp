/*
 * Lays out the sliders from a SliderInput. verticalSlider and horizontalSlider take the outer
 * bevel, the optional value box and the names off the client area, then place the two scale-label
 * strips, the trench and the knob's travel strip in what is left. knobCentre and slideOffset
 * convert between digital values and positions, using the trench length for the whole digital
 * span, and knobRect boxes the knob around a centre.
 */
#include "gauges/sliderlayout.h"

#include "gauges/drawing.h"

#include <algorithm>

namespace Gauges {

namespace {

int rightOf(const QRect &r)
{
    return r.x() + r.width();
}

int bottomOf(const QRect &r)
{
    return r.y() + r.height();
}

QRect fromEdges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// Outer bevel; names at the bottom (Name2 lowest). Returns what is left.
QRect framesAndNames(const SliderInput &in, SliderGeometry &g, QRect r)
{
    if (in.name2) {
        // Name2 is anchored at the bottom edge first, so it lies lowest, with name1 above it. x is
        // half the client width, not the centre of r.
        g.name2 = QPoint(in.client.width() / 2, bottomOf(r));
        r.setBottom(r.bottom() - in.nameHeight);
    }
    if (in.name1) {
        g.name1 = QPoint(in.client.width() / 2, bottomOf(r));
        r.setBottom(r.bottom() - in.nameHeight);
    }
    // One spacing separates the names from what lies above them.
    if (in.name1 || in.name2)
        r.setBottom(r.bottom() - in.outer.spacing);
    return r;
}

QRect outerInside(const SliderInput &in)
{
    const QRect client(QPoint(0, 0), in.client);
    return in.bevelOuter ? shrink(client, in.outer.inset) : client;
}

} // namespace

int clampButtonSize(int buttonSize, int controlWidth)
{
    // (40, 25) gives 25, and (40, 10) gives 18: the minimum wins even over a narrower control.
    return std::max(18, std::min(buttonSize, controlWidth));
}

int knobAlong(int buttonSize)
{
    // A buttonSize of 30 gives 12.
    return round(0.4 * buttonSize);
}

SliderGeometry verticalSlider(const SliderInput &in)
{
    SliderGeometry g;
    g.along = knobAlong(in.buttonSize);
    QRect r = outerInside(in);
    g.inside = r;
    if (in.showValue) {
        valueBox(r, in.text, in.value, in.text.value.height() / 3, g.box);
        r.setTop(r.top() + g.box.valueBox.height() + in.outer.spacing);
    }
    r = framesAndNames(in, g, r);
    // Each end is kept clear by k so the knob or a label fits beyond the trench. With buttonSize
    // 30 and labelHeight 24, k = max(8, 6) = 8.
    const int k = std::max(in.labelHeight / 3, g.along / 2);
    r.setTop(r.top() + k);
    r.setBottom(r.bottom() - k);
    const int half = g.along / 2;
    const int knobLeft = r.x() + (r.width() - in.buttonSize) / 2;
    // The strip reaches half the knob past each trench end, so a knob centred on an end stays
    // inside.
    g.travel = fromEdges(knobLeft, r.y() - half, knobLeft + in.buttonSize, bottomOf(r) + half);
    const int sw = in.scaleWidth;
    // With width 100 and sw 30, h is 18 and trenchLeft is x+48. The first labels then span
    // x+13..x+43, the trench x+48..x+53 and the second labels x+57..x+87.
    const int h = (r.width() - 2 * sw - 4) / 2;
    const int trenchLeft = r.x() + h + sw;
    g.scaleLabelsFirst = fromEdges(trenchLeft - 5 - sw, r.y() + 1, trenchLeft - 5, bottomOf(r) - 1);
    g.trench = fromEdges(trenchLeft, r.y(), trenchLeft + 5, bottomOf(r));
    g.scaleLabelsSecond =
        fromEdges(trenchLeft + 9, r.y() + 1, trenchLeft + 9 + sw, bottomOf(r) - 1);
    return g;
}

SliderGeometry horizontalSlider(const SliderInput &in)
{
    SliderGeometry g;
    g.along = knobAlong(in.buttonSize);
    QRect r = outerInside(in);
    g.inside = r;
    r = framesAndNames(in, g, r);
    // The ends are inset by at least half the widest label, so the first and last labels fit.
    const int m = std::max(in.labelWidth / 2, g.along / 2);
    r.setLeft(r.left() + m);
    r.setRight(r.right() - m);
    const int upperTop = r.y() + in.labelHeight / 3;
    g.scaleLabelsFirst = fromEdges(r.x(), upperTop, rightOf(r), bottomOf(r));
    // The trench lies below the upper scale: a third of the label height, half a label, the gap,
    // the major tick and 4 more.
    const int trenchTop = upperTop + in.labelHeight / 2 + in.gap + in.majorTick + 4;
    g.trench = fromEdges(r.x() - 1, trenchTop, rightOf(r) + 1, trenchTop + 5);
    const int half = g.along / 2;
    // The knob's middle sits 2 pixels into the 5-pixel trench.
    const int knobTop = trenchTop + 2 - in.buttonSize / 2;
    g.travel =
        fromEdges(r.x() - half - 1, knobTop, rightOf(r) + 1 + half, knobTop + in.buttonSize + 1);
    g.scaleLabelsSecond = fromEdges(r.x(), bottomOf(g.trench) + 4, rightOf(r), bottomOf(r));
    return g;
}

QPoint knobCentre(const SliderGeometry &g, bool vertical, int digital, int digitalFrom,
                  int digitalSpan)
{
    // A span of at least 1 keeps the division defined.
    const int span = std::max(1, digitalSpan);
    const int half = g.along / 2;
    if (vertical) {
        // DigitalFrom sits at the bottom, and the knob rises with the value. A 200-pixel trench
        // over a span of 1000 puts 500 at 100 pixels up.
        const int y = (g.travel.height() - half - 1) -
                      round(double(g.trench.height()) / span * (digital - digitalFrom));
        return {g.travel.width() / 2, y};
    }
    // The half offset matches the travel strip, which starts half + 1 left of the trench.
    const int x = round(double(g.trench.width()) / span * (digital - digitalFrom) + half);
    return {x, g.travel.height() / 2};
}

QRect knobRect(QPoint centre, bool vertical, int buttonSize)
{
    const int across = buttonSize / 2;
    const int along = round(0.2 * buttonSize);
    const int hx = vertical ? across : along;
    const int hy = vertical ? along : across;
    // The +1 on the right and bottom makes each side 2h + 1 pixels, centred on centre.
    return fromEdges(centre.x() - hx, centre.y() - hy, centre.x() + hx + 1, centre.y() + hy + 1);
}

int slideOffset(const SliderGeometry &g, bool vertical, QPoint p, int digitalSpan)
{
    if (vertical) {
        const int length = std::max(1, g.trench.height());
        // Points above the trench give the full span and points below it give 0. With the trench
        // at 10..210, y 60 and span 1000, the result is 150 × 5 = 750.
        const int y = std::max(p.y(), g.trench.y());
        const int bottom = bottomOf(g.trench);
        return round(double(digitalSpan) / length * (bottom - std::min(bottom, y)));
    }
    const int length = std::max(1, g.trench.width());
    const int x = std::max(p.x(), g.trench.x());
    // Points left of the trench give 0 and points right of it give the full span.
    return round(double(digitalSpan) / length * (std::min(rightOf(g.trench), x) - g.trench.x()));
}

} // namespace Gauges
