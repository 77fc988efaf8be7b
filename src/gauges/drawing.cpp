/*
 * Implements the shared integer geometry helpers: saturating half-even rounding, text anchoring,
 * rotation about a centre and shrinking a rectangle.
 */
#include "gauges/drawing.h"

#include "core/rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Gauges {

int round(double x)
{
    // The half-even result is held as qint64 and clamped to the int range before the cast.
    return int(std::clamp<qint64>(roundHalfEven(x), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

QPoint anchorTopLeft(QPoint at, QSize text, int anchor)
{
    if (anchor < 0 || anchor > 8)
        anchor = 0;
    const int w = text.width();
    const int h = text.height();
    // Anchor 5 with a 40 by 10 text at (100, 50) is column 2, row 1, so dx is 40, dy is 5 and the
    // text starts at (60, 45).
    const int column = anchor % 3;
    const int row = anchor / 3;
    const int dx = column == 0 ? 0 : column == 1 ? w / 2 : w;
    const int dy = row == 0 ? 0 : row == 1 ? h / 2 : h;
    return {at.x() - dx, at.y() - dy};
}

QPoint rotate(QPoint p, QPoint centre, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double dx = p.x() - centre.x();
    const double dy = p.y() - centre.y();
    // Offsets from the centre are rotated and rounded half-even, then added back to the centre.
    return {centre.x() + round(dx * c - dy * s), centre.y() + round(dy * c + dx * s)};
}

QRect shrink(const QRect &rect, int n)
{
    return QRect(rect.x() + n, rect.y() + n, rect.width() - 2 * n, rect.height() - 2 * n);
}

} // namespace Gauges
