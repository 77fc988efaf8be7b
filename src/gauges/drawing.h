#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The drawing conventions every instrument shares: rounding, text anchors, rotation about a
// centre, shrinking. Plain functions of plain values, so that layouts built on them can be
// checked without painting.
namespace Gauges {

// roundHalfEven (2.5 -> 2, 3.5 -> 4) as an int: values beyond the int range saturate; a value
// that is not a number gives 0.
int round(double x);

// Where a text of the given size must start (its top-left corner) so that the point of its box
// named by anchor lies at at:
//   0 left top      1 centre top      2 right top
//   3 left middle   4 centre middle   5 right middle
//   6 left bottom   7 centre bottom   8 right bottom
// Halves are taken with integer division. An anchor outside 0-8 is taken as 0.
QPoint anchorTopLeft(QPoint at, QSize text, int anchor);

// p turned about centre by degrees; on the screen (y down) a positive angle turns clockwise.
QPoint rotate(QPoint p, QPoint centre, double degrees);

// rect with all four edges moved inwards by n (outwards for a negative n).
QRect shrink(const QRect &rect, int n);

// The two colours overflow marks blink between (0x00BBGGRR).
constexpr qint32 FirstFlashColor = 0x00FFFF;  // yellow
constexpr qint32 SecondFlashColor = 0x0000FF; // red

} // namespace Gauges
