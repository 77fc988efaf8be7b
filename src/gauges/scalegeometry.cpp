/*
 * Computes the tick lines and label anchors of horizontal, vertical and round scales as drawing
 * data, without painting anything. Each function splits its extent into steps times subSteps minor
 * intervals in floating point and rounds each position separately, so rounding errors do not build
 * up along the scale. Every scale gets steps + 1 major ticks, and major tick i takes label i.
 * steps and subSteps are expected to be positive, because both are divisors.
 */
#include "gauges/scalegeometry.h"

#include "gauges/drawing.h"

#include <algorithm>

namespace Gauges {

namespace {

// When there are fewer labels than major ticks, the extra ticks get an empty label.
QString label(const ScaleMetrics &m, int i)
{
    return i < m.labels.size() ? m.labels.at(i) : QString();
}

// Returns x + width, one past the last pixel, unlike QRect::right(), so steps span the full width.
int rightOf(const QRect &r)
{
    return r.x() + r.width();
}

int bottomOf(const QRect &r)
{
    return r.y() + r.height();
}

} // namespace

ScaleDrawing horizontalScale(const QRect &rect, const ScaleMetrics &m, const ScaleOptions &o)
{
    ScaleDrawing d;
    const int l = rect.x();
    const int t = rect.y();
    // For example, a rect 100 wide with 4 steps of 5 substeps gives a minorStep of 5.0 and a
    // majorStep of 25.0.
    const double minorStep = double(rightOf(rect) - l) / (o.steps * o.subSteps);
    const double majorStep = o.subSteps * minorStep;
    const auto x = [&](int i) { return round(i * majorStep + l); };
    const bool labelsAbove = o.posLeftTop;
    // With labels above, the baseline moves down by half the label height plus the gap and the
    // major tick, and the ticks point upward (dir is -1).
    const int y = labelsAbove ? t + m.labelHeight / 2 + m.gap + m.majorTick : t;
    const int dir = labelsAbove ? -1 : 1;
    if (o.drawLine)
        d.lines.append({QPoint(l, y), QPoint(round(o.steps * majorStep + l), y), m.majorPen});
    const auto major = [&](int i) {
        d.lines.append({QPoint(x(i), y), QPoint(x(i), y + dir * m.majorTick), m.majorPen});
        if (labelsAbove)
            d.labels.append({QPoint(x(i), t), 4, label(m, i)});
        else
            d.labels.append({QPoint(x(i), t + m.majorTick + m.gap), 1, label(m, i)});
    };
    for (int i = 0; i < o.steps; ++i) {
        major(i);
        // j starts at 0, so a minor tick is also drawn under each major tick.
        for (int j = 0; j < o.subSteps; ++j) {
            const int xm = round(j * minorStep + l + i * majorStep);
            d.lines.append({QPoint(xm, y), QPoint(xm, y + dir * m.minorTick), m.minorPen});
        }
    }
    // The closing major tick at the right edge is added after the loop, which makes steps + 1
    // major ticks in total.
    major(o.steps);
    return d;
}

ScaleDrawing verticalScale(const QRect &rect, const ScaleMetrics &m, const ScaleOptions &o)
{
    ScaleDrawing d;
    const int t = rect.y();
    const double minorStep = double(bottomOf(rect) - t) / (o.steps * o.subSteps);
    const double majorStep = o.subSteps * minorStep;
    const auto y = [&](int i) { return round(i * majorStep + t); };
    const bool labelsLeft = o.posLeftTop;
    // With labels on the left, the ticks hang from the rect's right edge and point left.
    const int x = labelsLeft ? rightOf(rect) : rect.x();
    const int dir = labelsLeft ? -1 : 1;
    if (o.drawLine)
        d.lines.append({QPoint(x, t), QPoint(x, round(o.steps * majorStep + t)), m.majorPen});
    const auto major = [&](int i) {
        d.lines.append({QPoint(x, y(i)), QPoint(x + dir * m.majorTick, y(i)), m.majorPen});
        d.labels.append(
            {QPoint(x + dir * (m.majorTick + m.gap), y(i)), labelsLeft ? 5 : 3, label(m, i)});
    };
    for (int i = 0; i < o.steps; ++i) {
        major(i);
        for (int j = 0; j < o.subSteps; ++j) {
            const int ym = round(j * minorStep + t + i * majorStep);
            d.lines.append({QPoint(x, ym), QPoint(x + dir * m.minorTick, ym), m.minorPen});
        }
    }
    major(o.steps);
    return d;
}

int minorTickAngle(int i, int j, int sweep, int steps, int subSteps)
{
    // For example, a sweep of 270 with 9 steps of 5 substeps gives 6 degrees per minor tick and 30
    // per major tick. i = 2, j = 3 then gives 78.
    const double minorAngle = double(sweep) / (steps * subSteps);
    const double majorAngle = subSteps * minorAngle;
    return round(i * majorAngle + j * minorAngle);
}

RoundScale roundScale(const QRect &rect, const ScaleMetrics &m, const ScaleOptions &o, int start,
                      int sweep, bool dial)
{
    RoundScale s;
    const int l = rect.x();
    const int t = rect.y();
    const int w = rect.width();
    const int g = m.gap;
    const int wl = m.widestLabel;
    const int h = m.labelHeight;
    // d is the radius. For example, width 100, gap 4 and widest label 20 give 4 + 46 - 10 = 40.
    const int d = g + (w - 2 * g) / 2 - wl / 2;
    // A dial's major tick is at least 3 pixels. Otherwise it is d / 8, so a radius of 40 gives 5.
    s.majorTick = dial ? std::max(3, d / 7) : d / 8;
    // With a 1-pixel major pen the minor tick is half the major tick. Otherwise it is 5/7 of it,
    // rounded, so a major tick of 7 gives 5.
    s.minorTick = m.majorPen == 1 ? s.majorTick / 2 : round(s.majorTick * 5.0 / 7.0);
    if (dial)
        s.minorTick = std::max(1, s.minorTick);
    const QPoint c(l + w / 2, t + h / 2 + d);
    s.centre = c;
    const int p = m.majorPen / 2;
    s.square = edges(c.x() - d + wl / 2 + p, c.y() - d + wl / 2 + p, c.x() + d - wl / 2 + p - 1,
                     c.y() + d - wl / 2 + p - 1);
    const double minorAngle = double(sweep) / (o.steps * o.subSteps);
    const double majorAngle = o.subSteps * minorAngle;
    const auto above = [&](int radius) { return rotate(QPoint(c.x(), c.y() - radius), c, start); };
    // Reference points on the ray at the start angle: po is at radius d - g, pi is majorTick
    // further in, pm is minorTick back out from pi, and pl is at radius d.
    const QPoint po = above(d - g);
    const QPoint pi = above(d - g - s.majorTick);
    const QPoint pm = above(d - g - s.majorTick + s.minorTick);
    const QPoint pl = above(d);
    const auto major = [&](int i, double a) {
        s.drawing.lines.append({rotate(po, c, a), rotate(pi, c, a), m.majorPen});
        s.drawing.labels.append({rotate(pl, c, a), 4, label(m, i)});
    };
    for (int i = 0; i < o.steps; ++i) {
        major(i, i * majorAngle);
        // j starts at 1 here, so no minor tick lands on a major tick.
        for (int j = 1; j < o.subSteps; ++j) {
            const int a = minorTickAngle(i, j, sweep, o.steps, o.subSteps);
            s.drawing.lines.append({rotate(pi, c, a), rotate(pm, c, a), 1});
        }
    }
    // The last major tick is placed at the full sweep, not at a rounded multiple of majorAngle.
    major(o.steps, sweep);
    QRect box = s.square.adjusted(s.majorTick, s.majorTick, -s.majorTick, -s.majorTick + 1);
    s.arc = {box, rotate(pi, c, sweep), po};
    if (m.majorPen == 1)
        s.square.adjust(1, 1, 0, 0);
    return s;
}

} // namespace Gauges
