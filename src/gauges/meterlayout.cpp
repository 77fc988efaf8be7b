/*
 * Turns per-mille positions and degree angles into pixel geometry for linear meters, round meters
 * and the dial. Positions map linearly onto a strip length or an angular sweep, and sectors are
 * clipped to 0..1000 or dropped.
 */
#include "gauges/meterlayout.h"

#include "gauges/drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Gauges {

int horizontalPointerPos(int stripWidth, int m, int permille)
{
    // The pointer travels stripWidth - m, so its m-wide triangle stays inside the strip: width
    // 210, m 10 and 500 per mille give 100.
    return round((stripWidth - m) * 0.001 * permille);
}

int verticalPointerPos(int stripHeight, int m, int permille)
{
    // Inverted so that 1000 is at the top: height 211, m 10 and 250 per mille give round(200 x
    // 0.75) = 150.
    return round((stripHeight - m - 1) * 0.001 * (1000 - permille));
}

QPolygon horizontalPointer(int p, int m, int h, bool labelsAbove)
{
    if (labelsAbove)
        return QPolygon({QPoint(p, h - 1), QPoint(p + m, h - 1), QPoint(p + m / 2, 0)});
    return QPolygon({QPoint(p, 0), QPoint(p + m, 0), QPoint(p + m / 2, h - 1)});
}

QPolygon verticalPointer(int p, int m, int w, bool labelsLeft)
{
    if (labelsLeft)
        return QPolygon({QPoint(w - 1, p), QPoint(w - 1, p + m), QPoint(0, p + m / 2)});
    return QPolygon({QPoint(0, p), QPoint(0, p + m), QPoint(w - 1, p + m / 2)});
}

std::optional<SectorSpan> linearSector(int from, int to, int start, int length, bool upwards)
{
    if (!(from < to && to > 0 && from < 1000))
        return std::nullopt;
    const double k = length * 0.001;
    if (upwards)
        return SectorSpan{start - round(k * std::max(0, from)),
                          start - round(k * std::min(1000, to))};
    // Growing right, the end gets one extra pixel: from 200 to 500 over length 100 from start 10
    // gives 30..61.
    return SectorSpan{start + round(std::max(0, from) * k),
                      start + round(k * std::min(1000, to)) + 1};
}

QSize roundMeterSize(const RoundMeterInput &in)
{
    int w = 10 * in.labelHeight;
    // The height follows the width through the variant's factor: labels 30 wide and 12 high give w
    // 120 and h round(90 / 2 + 12) = 57.
    int h = round((w - in.labelWidth) / in.factor + in.labelHeight);
    const int outer = in.bevelOuter ? 2 * in.outer.inset : 0;
    w += outer;
    h += outer;
    for (const QSize &name : {in.name1, in.name2}) {
        if (name.isEmpty())
            continue;
        h += name.height();
        w = std::max(w, outer + name.width());
    }
    if (in.bevelInner) {
        w += 2 * in.inner.inset;
        h += 2 * in.inner.inset;
    }
    return {w, h};
}

QPoint needlePivot(const QRect &area)
{
    const int n = area.width() / 2;
    return area.topLeft() + QPoint(n, n);
}

QPolygon startNeedle(const QRect &area, int start)
{
    const int n = area.width() / 2;
    const int e = n / 10;
    const QPoint c = needlePivot(area);
    QPolygon needle(
        {QPoint(c.x() - e, c.y() + e), QPoint(c.x() + e, c.y() + e), QPoint(c.x(), c.y() - n)});
    return turnedNeedle(needle, c, start);
}

double needleAngle(int sweep, int permille)
{
    return sweep * 0.001 * std::clamp(permille, 0, 1000);
}

QPolygon turnedNeedle(const QPolygon &atStart, QPoint pivot, double angle)
{
    QPolygon turned;
    for (const QPoint &p : atStart)
        turned.append(rotate(p, pivot, angle));
    return turned;
}

std::optional<SectorPie> roundSector(int from, int to, int start, int sweep)
{
    if (!(to - from > 4 && to > 0 && from < 1000))
        return std::nullopt;
    const double k = sweep * 0.001;
    // With sweep 270, from 100 to 400 gives start + 27 and extent 81; a sector starting below 0
    // begins at the start angle.
    if (from < 0)
        return SectorPie{start, round(std::min(1000, to) * k)};
    return SectorPie{start + round(from * k), round((std::min(1000, to) - from) * k)};
}

int dialKnobRadius(int dialWidth)
{
    // A dial 52 wide gets radius 4; widths up to 38 give 2, and 78 or more give 6.
    return std::clamp(dialWidth / 13, 2, 6);
}

QPoint dialKnobCentre(int w, int radius, double angle)
{
    const QPoint centre(w / 2, w / 2);
    // The knob starts radius pixels below the top centre and is turned 225 degrees to the range's
    // start, then by angle.
    const QPoint base = rotate(QPoint(w / 2, radius), centre, 225);
    return rotate(base, centre, angle);
}

double dialAngle(int digital, int digitalFrom, int digitalSpan)
{
    if (digitalSpan == 0)
        return 0;
    // A span of 0 gives angle 0 instead of dividing by zero; span 100 from 0 with value 50 gives
    // 135 degrees.
    return 270.0 / digitalSpan * (digital - digitalFrom);
}

int dialOffset(QPoint p, int w, int digitalSpan)
{
    const double dx = p.x() - w / 2;
    double dy = p.y() - w / 2;
    // A point level with the centre gets a tiny dy so that the division stays finite.
    if (dy == 0)
        dy = 0.0001;
    // Clockwise from straight down: down 0, left 90, up 180, right 270.
    double angle = std::atan(-dx / dy) * 180.0 / std::numbers::pi;
    if (dy < 0)
        angle += 180;
    else if (angle < 0)
        angle += 360;
    // The dead zone within 45 degrees of straight down clamps to the nearer end; straight up (180)
    // with span 100 gives 50.
    angle = std::clamp(angle, 45.0, 315.0);
    return round((angle - 45) * digitalSpan / 270.0);
}

} // namespace Gauges
