#pragma once

#include "gauges/scalesettings.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// Where the ticks and labels of a scale go: plain functions of the rectangle, the metrics of
// the last layout and the settings, so that every position can be checked without painting.
// Rectangles are given by their edges as a page stores them (right and bottom one past the
// last pixel: QRect::x() + width()).
namespace Gauges {

struct ScaleLine
{
    QPoint from;
    QPoint to;
    int width = 1;
};

struct ScaleLabel
{
    QPoint at;
    int anchor = 4; // text anchor 0-8 (drawing.h)
    QString text;
};

struct ScaleDrawing
{
    QList<ScaleLine> lines;
    QList<ScaleLabel> labels;
};

struct ScaleOptions
{
    int steps = 5;
    int subSteps = 2;
    bool posLeftTop = false;
    bool drawLine = true;
};

ScaleDrawing horizontalScale(const QRect &rect, const ScaleMetrics &m, const ScaleOptions &o);
ScaleDrawing verticalScale(const QRect &rect, const ScaleMetrics &m, const ScaleOptions &o);

// A round scale with Start and Sweep in whole degrees (Start clockwise from straight up). The
// meter and the dial differ in their tick lengths.
struct RoundScale
{
    ScaleDrawing drawing;
    QRect square; // inside the ticks: the needle area or the dial face
    QPoint centre;
    int majorTick = 0;
    int minorTick = 0;
    ScaleArc arc;
};
RoundScale roundScale(const QRect &rect, const ScaleMetrics &m, const ScaleOptions &o, int start,
                      int sweep, bool dial);

// The angle of minor tick j of major step i, in whole degrees past the start.
int minorTickAngle(int i, int j, int sweep, int steps, int subSteps);

// A rectangle from its four edges (right and bottom one past the last pixel).
inline QRect edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

} // namespace Gauges
