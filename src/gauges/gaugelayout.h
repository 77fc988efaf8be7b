#pragma once

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>

// The layouts of the value display, the bars and the clock: where every part goes, computed
// from measured text sizes, bevel insets and options. Painting only draws what these return.
// Rectangles are pixel areas (a bevel painted into one leaves the rectangle shrunk by its
// inset).
namespace Gauges {

// Measured texts: the two names in the names' font, the widest format part and the unit in
// the value font (unit empty when it is not shown).
struct TextSizes
{
    QSize name1;
    QSize name2;
    QSize value;
    QSize unit;
};

// A bevel as far as layouts care.
struct BevelSpace
{
    int inset = 0;
    int spacing = 0;
};

// Which parts a value display or bar shows.
struct Parts
{
    bool bevelOuter = false;
    bool bevelInner = false;
    bool name1 = false;
    bool name2 = false;
    bool unit = false;
    bool value = true;     // bars: the value box
    bool overflow = false; // bars: the overflow triangles
};

// --- the value display ---

QSize valueDisplaySize(const TextSizes &text, BevelSpace outer, BevelSpace inner, BevelSpace value,
                       const Parts &parts);

// The parts of an instrument with a value box, in painting order.
struct BoxGeometry
{
    QRect outerBevel; // painted with opBevelOuter
    QPoint name1;     // top-left corners of the names
    QPoint name2;
    QRect innerBevel; // painted with opBevelInner
    QRect valueBox;   // the value bevel is painted here
    QRect textArea;   // the value text, right-aligned
    QPoint unit;      // top-left corner of the unit text
    QRect rest;       // bars: what is left below the value box
};
// The value box at the top of r with the margin m (valueBox, textArea and unit of g).
void valueBox(const QRect &r, const TextSizes &text, BevelSpace value, int m, BoxGeometry &g);

BoxGeometry valueDisplayGeometry(QSize client, const TextSizes &text, BevelSpace outer,
                                 BevelSpace inner, BevelSpace value, const Parts &parts);

// --- the bars with a value box ---

// The triangles beside a bar band that blink on overflow: low is at the start of the range
// (left, or bottom for a vertical bar), high at its end.
struct OverflowMarks
{
    QPolygon low;
    QPolygon high;
};

struct BarGeometry
{
    BoxGeometry box;
    QRect band; // the bar's own bevel is painted here; the bar is what it leaves
    OverflowMarks marks;
};

// barInset: the inset of the bar's own bevel; minimum: the bar settings' minWidth/minHeight.
QSize horizontalBarSize(const TextSizes &text, BevelSpace outer, BevelSpace inner, BevelSpace value,
                        int barInset, QSize minimum, const Parts &parts);
BarGeometry horizontalBarGeometry(QSize client, const TextSizes &text, BevelSpace outer,
                                  BevelSpace inner, BevelSpace value, int barInset, QSize minimum,
                                  const Parts &parts);
QSize verticalBarSize(const TextSizes &text, BevelSpace outer, BevelSpace inner, BevelSpace value,
                      int barInset, QSize minimum, const Parts &parts);
BarGeometry verticalBarGeometry(QSize client, const TextSizes &text, BevelSpace outer,
                                BevelSpace inner, BevelSpace value, int barInset, QSize minimum,
                                const Parts &parts);

// --- the plain bar and the clock ---

// What a plain bar needs at least: its outer bevel around its minimum, plus the bar's own
// bevel in height.
QSize plainBarMinimum(int outerInset, int barInset, QSize minimum);
// The size a control grows to: never smaller than it is.
QSize grown(QSize current, QSize needed);

// The clock's size for a time text of the given size.
QSize clockSize(QSize text, int outerInset, int innerInset);
// Where the time text goes inside the text rectangle: centred.
QPoint centredText(const QRect &area, QSize text);

} // namespace Gauges
