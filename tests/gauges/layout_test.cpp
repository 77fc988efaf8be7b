// The layouts of the value display, the bars and the clock, from measured text sizes.

#include "gauges/gaugelayout.h"

#include <gtest/gtest.h>

using namespace Gauges;

namespace {

const TextSizes texts{{60, 13}, {50, 13}, {40, 16}, {10, 16}};
// The constructors' bevels: outer and inner 8 (spacing 5, width 2, one line), value box 2.
const BevelSpace outer{8, 5};
const BevelSpace inner{8, 5};
const BevelSpace value{2, 0};

// Both bevels, both names and the unit are on; the value and overflow parts stay off.
Parts everything()
{
    Parts p;
    p.bevelOuter = p.bevelInner = p.name1 = p.name2 = p.unit = true;
    return p;
}

// These parts match the option bits that the horizontal bar's constructor sets.
Parts barDefaults()
{
    Parts p;
    p.name1 = p.name2 = p.unit = p.value = p.overflow = true;
    return p;
}

} // namespace

TEST(GaugeLayout, ValueDisplaySize)
{
    // With every part on and these sizes, the display needs 102 x 78, which is the size
    // ValueDisplayParts lays out.
    EXPECT_EQ(valueDisplaySize(texts, outer, inner, value, everything()), QSize(102, 78));
    // With every option off the value box is still there.
    EXPECT_EQ(
        valueDisplaySize({{60, 13}, {50, 13}, {40, 16}, {0, 0}}, outer, inner, value, Parts{}),
        QSize(40 + 4 + 16, 16 + 4));
    // Without names the inner bevel's width ignores the outer one.
    Parts innerOnly;
    innerOnly.bevelInner = true;
    EXPECT_EQ(valueDisplaySize({{0, 0}, {0, 0}, {2, 3}, {0, 0}}, outer, inner, value, innerOnly),
              QSize(16 + 2 + 4 + 3, 16 + 3 + 4));
}

TEST(GaugeLayout, ValueDisplayParts)
{
    const BoxGeometry g =
        valueDisplayGeometry(QSize(102, 78), texts, outer, inner, value, everything());
    EXPECT_EQ(g.outerBevel, QRect(0, 0, 102, 78));
    EXPECT_EQ(g.name2, QPoint(26, 59)) << "Name2 lowest, moved down by half the outer spacing";
    EXPECT_EQ(g.name1, QPoint(21, 46));
    // The inner bevel starts at 8, the outer bevel's inset, inside the 102 x 78 outer rect.
    EXPECT_EQ(g.innerBevel, QRect(8, 8, 86, 36));
    EXPECT_EQ(g.valueBox, QRect(18, 16, 54, 20));
    EXPECT_EQ(g.textArea, QRect(25, 18, 40, 16));
    EXPECT_EQ(g.unit, QPoint(75, 18)) << "a margin right of the painted box";
}

TEST(GaugeLayout, HorizontalBar)
{
    const QSize minimum(100, 9);
    EXPECT_EQ(horizontalBarSize(texts, outer, inner, value, 2, minimum, barDefaults()),
              QSize(115, 65));
    const BarGeometry g = horizontalBarGeometry(QSize(115, 65), texts, outer, inner, value, 2,
                                                minimum, barDefaults());
    EXPECT_EQ(g.box.name2, QPoint(32, 52));
    EXPECT_EQ(g.box.name1, QPoint(27, 39));
    EXPECT_EQ(g.box.valueBox, QRect(29, 0, 48, 20));
    // The band runs from x 9 to 105, leaving x 0..6 and 108..114 for the low and high triangles.
    EXPECT_EQ(g.band, QRect(9, 25, 97, 13)) << "narrowed for the triangles";
    EXPECT_EQ(g.marks.low, QPolygon({QPoint(6, 25), QPoint(6, 37), QPoint(0, 31)}));
    EXPECT_EQ(g.marks.high, QPolygon({QPoint(108, 25), QPoint(108, 37), QPoint(114, 31)}));

    Parts plain = barDefaults();
    plain.overflow = false;
    // Without overflow marks the width falls back to the minimum of 100, and the band fills the
    // whole 115.
    EXPECT_EQ(horizontalBarSize(texts, outer, inner, value, 2, minimum, plain).width(), 100);
    EXPECT_EQ(
        horizontalBarGeometry(QSize(115, 65), texts, outer, inner, value, 2, minimum, plain).band,
        QRect(0, 25, 115, 13));
}

TEST(GaugeLayout, VerticalBar)
{
    const QSize minimum(9, 100);
    EXPECT_EQ(verticalBarSize(texts, outer, inner, value, 2, minimum, barDefaults()),
              QSize(70, 162));
    const BarGeometry g =
        verticalBarGeometry(QSize(70, 162), texts, outer, inner, value, 2, minimum, barDefaults());
    EXPECT_EQ(g.box.valueBox, QRect(2, 0, 54, 20));
    // The band's top at 34 and bottom at 126 leave room for the high triangle above it and the low
    // triangle below it.
    EXPECT_EQ(g.band, QRect(28, 34, 13, 93));
    EXPECT_EQ(g.marks.high, QPolygon({QPoint(28, 31), QPoint(40, 31), QPoint(34, 25)}))
        << "above the band, pointing up";
    EXPECT_EQ(g.marks.low, QPolygon({QPoint(28, 129), QPoint(40, 129), QPoint(34, 135)}));
}

TEST(GaugeLayout, PlainBarGrowsOnlyAndTheClock)
{
    // Outer inset 7, bar bevel inset 1 and a minimum of 25 x 12 give 2 x 7 + 25 = 39 and 2 x 1 + 2
    // x 7 + 12 = 28.
    const QSize minimum = plainBarMinimum(7, 1, QSize(25, 12));
    EXPECT_EQ(minimum, QSize(39, 28));
    // grown takes the larger value in each dimension, so a 300 x 10 request becomes 300 x 28.
    EXPECT_EQ(grown(QSize(20, 10), minimum), QSize(39, 28));
    EXPECT_EQ(grown(QSize(164, 28), minimum), QSize(164, 28));
    EXPECT_EQ(grown(QSize(300, 10), minimum), QSize(300, 28));

    EXPECT_EQ(clockSize(QSize(60, 16), 3, 1), QSize(73, 24));
    // The text is centred in the rect: x = 3 + (67 - 60) / 2 = 6 and y = 3 + (18 - 16) / 2 = 4.
    EXPECT_EQ(centredText(QRect(3, 3, 67, 18), QSize(60, 16)), QPoint(6, 4));
}
