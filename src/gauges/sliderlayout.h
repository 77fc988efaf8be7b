#pragma once

#include "gauges/gaugelayout.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// The geometry of the sliders: where the value box, names, scales, trench and knob travel go,
// where the knob stands for a digital value, and which digital value a mouse position means.
// Rectangles are pixel areas; a rectangle's right and bottom edge are x() + width() and
// y() + height().
namespace Gauges {

struct SliderInput
{
    QSize client;
    BevelSpace outer;
    BevelSpace value;   // the value box's bevel (vertical slider)
    TextSizes text;     // value: the widest format part, unit (vertical slider)
    int nameHeight = 0; // the height of "X" in the names' font
    bool bevelOuter = true;
    bool showValue = true; // vertical slider only
    bool name1 = true;
    bool name2 = true;
    int labelWidth = 0;  // widest label (0 without labels)
    int labelHeight = 0; // label height (0 without labels)
    int scaleWidth = 0;  // vertical scale: widest label + major tick + gap
    int majorTick = 0;
    int gap = 0;
    int buttonSize = 30;
};

struct SliderGeometry
{
    QRect inside;    // within the outer bevel (filled when there is none)
    BoxGeometry box; // value box of the vertical slider
    QPoint name1;    // anchor 7 (centre bottom) of the names
    QPoint name2;
    QRect scaleLabelsFirst;  // left scale (vertical) or upper scale (horizontal): labels out
    QRect scaleLabelsSecond; // right or lower scale
    QRect trench;
    QRect travel;  // knob travel strip, also the knob's hit area
    int along = 0; // knob extent along the trench
};

// ButtonSize kept within the control's width and at least 18.
int clampButtonSize(int buttonSize, int controlWidth);
// The knob's extent along the trench.
int knobAlong(int buttonSize);

SliderGeometry verticalSlider(const SliderInput &in);
SliderGeometry horizontalSlider(const SliderInput &in);

// The knob's centre in the travel strip's own coordinates.
QPoint knobCentre(const SliderGeometry &g, bool vertical, int digital, int digitalFrom,
                  int digitalSpan);
// The knob's box around its centre.
QRect knobRect(QPoint centre, bool vertical, int buttonSize);
// The digital offset from DigitalFrom a mouse position on the slider means.
int slideOffset(const SliderGeometry &g, bool vertical, QPoint p, int digitalSpan);

} // namespace Gauges
