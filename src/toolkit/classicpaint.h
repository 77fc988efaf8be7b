#pragma once

#include "page/colors.h"

#include <QColor>
#include <QLine>
#include <QList>
#include <QRect>
#include <initializer_list>

class QFrame;
class QPainter;

// The classic 3D look, drawn with one-pixel lines. The geometry functions are what the tests
// check; the paint functions only draw what they return.

// One ring of a 3D frame along the edge of a rectangle, as inclusive pixel lines. The top and
// left lines take the first colour, the right and bottom lines the second colour, which also
// owns the top-right and bottom-left corner pixels.
struct FrameRing
{
    QLine top;
    QLine left;
    QLine right;
    QLine bottom;
};
FrameRing frameRing(const QRect &rect);
// width rings from the edge of rect inwards.
QList<FrameRing> frame3D(const QRect &rect, int width);

// The two colours of one ring.
struct BevelColors
{
    TColor topLeft;
    TColor bottomRight;
};

namespace Edges {
constexpr BevelColors raisedOuter{cl3DLight, cl3DDkShadow};
constexpr BevelColors raisedInner{clBtnHighlight, clBtnShadow};
constexpr BevelColors sunkenOuter{clBtnShadow, clBtnHighlight};
constexpr BevelColors sunkenInner{cl3DDkShadow, cl3DLight};
constexpr BevelColors buttonOuter{clBtnHighlight, cl3DDkShadow};
constexpr BevelColors buttonInner{cl3DLight, clBtnShadow};
} // namespace Edges

// Draws width rings in the two colours; returns the rectangle inside them.
QRect paintFrame3D(QPainter &painter, const QRect &rect, const QColor &topLeft,
                   const QColor &bottomRight, int width);
// Draws one ring per entry, from the edge inwards; returns the rectangle inside them.
QRect paintRings(QPainter &painter, const QRect &rect, std::initializer_list<BevelColors> rings);

// A push button's face and frame, raised or pressed; returns the face inside the frame.
QRect paintButtonFrame(QPainter &painter, const QRect &rect, bool down, const QColor &face);
// The sunken two-pixel edge of a field in 3D style; returns the rectangle inside it.
QRect paintClientEdge(QPainter &painter, const QRect &rect);

// A caption in the given colour, or engraved (highlight below right, shadow on top) when the
// control is disabled.
void paintClassicCaption(QPainter &painter, const QRect &rect, int flags, const QString &text,
                         bool enabled, const QColor &color);

// Gives a scrolling control the frame of its border style: the sunken 3D edge, a plain line
// without 3D, or none.
void setClassicFrame(QFrame *frame, bool border, bool ctl3D);
