#pragma once

#include "gauges/gaugelayout.h"

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <optional>

// The geometry of the pointer instruments: linear meters (pointer strip, pointer triangle,
// sector bands), round meters (size, needle, sector pies) and the dial (knob, turning). Angles
// are degrees clockwise from straight up; rectangles are pixel areas.
namespace Gauges {

// --- linear meters ---

// The pointer's offset along its strip for a per-mille position (0-1000); m the major tick.
int horizontalPointerPos(int stripWidth, int m, int permille);
int verticalPointerPos(int stripHeight, int m, int permille);
// The pointer triangle in the strip's own coordinates (apex towards the scale).
QPolygon horizontalPointer(int pos, int m, int stripHeight, bool labelsAbove);
QPolygon verticalPointer(int pos, int m, int stripWidth, bool labelsLeft);

// A sector's band along a linear scale: From..To per mille over length pixels from start
// (growing right, or up from start for a vertical scale); nothing when the sector is empty or
// lies wholly outside the range.
struct SectorSpan
{
    int from = 0;
    int to = 0;
};
std::optional<SectorSpan> linearSector(int from, int to, int start, int length, bool upwards);

// --- round meters ---

// The size a round meter takes: width 10 label heights, height from the variant's factor.
struct RoundMeterInput
{
    int labelWidth = 0;
    int labelHeight = 0;
    double factor = 2.0;
    BevelSpace outer;
    BevelSpace inner;
    bool bevelOuter = true;
    bool bevelInner = true;
    QSize name1; // empty when not shown
    QSize name2;
};
QSize roundMeterSize(const RoundMeterInput &in);

// The needle at the start angle about the centre of the needle area's top square; turned by
// the per-mille share of the sweep.
QPoint needlePivot(const QRect &needleArea);
QPolygon startNeedle(const QRect &needleArea, int start);
double needleAngle(int sweep, int permille);
QPolygon turnedNeedle(const QPolygon &atStart, QPoint pivot, double angle);

// A sector of a round meter as a pie: start and extent in degrees (clockwise); nothing for a
// sector of 4 per mille or less, or one outside the range.
struct SectorPie
{
    int start = 0;
    int extent = 0;
};
std::optional<SectorPie> roundSector(int from, int to, int start, int sweep);

// --- dial ---

// The knob radius for a dial rectangle width.
int dialKnobRadius(int dialWidth);
// The knob's centre on a face of width w, at the angle (degrees past the 225 degrees of the
// range's start).
QPoint dialKnobCentre(int faceWidth, int radius, double angle);
// The knob's angle for a digital value.
double dialAngle(int digital, int digitalFrom, int digitalSpan);
// The digital offset from DigitalFrom that a point (relative to the face) means: its angle
// clockwise from straight down, the dead zone at the bottom mapped to the nearer end.
int dialOffset(QPoint p, int faceWidth, int digitalSpan);

} // namespace Gauges
