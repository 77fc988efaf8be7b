// The scale settings and the geometry of the four scales: label lists, metrics, tick and label
// positions, the arc of a round meter scale.

#include "gauges/drawing.h"
#include "gauges/scalegeometry.h"
#include "gauges/scalesettings.h"
#include "page/classinfo.h"

#include <gtest/gtest.h>

using namespace Gauges;

namespace {

ScaleMetrics measured(ScaleKind kind, int widest, int height, int steps)
{
    ScaleMetrics m;
    layoutMetrics(m, kind, widest, height, steps);
    return m;
}

} // namespace

TEST(ScaleSettings, ConstructorValuesAndRanges)
{
    TScaleSettings s;
    int changes = 0;
    s.OnChange = [&] { ++changes; };
    EXPECT_EQ(s.Steps(), 5) << "the constructor value, not the declared default 10";
    EXPECT_EQ(s.SubSteps(), 2);
    EXPECT_EQ(s.Color(), clBlack);
    EXPECT_EQ(s.PointerColor(), clLime);
    EXPECT_TRUE(s.DrawLine());
    EXPECT_FALSE(s.PosLeftTop());
    EXPECT_EQ(s.Font()->Name(), QStringLiteral("Arial"));
    EXPECT_EQ(s.Font()->Size(), 14);
    EXPECT_EQ(s.labelFormat, QStringLiteral("##0"));

    struct Case
    {
        int steps;
        int subSteps;
        int expectSteps;
        int expectSubSteps;
    };
    for (const Case c : {Case{21, 11, 5, 2}, Case{0, 0, 5, 2}, Case{20, 10, 20, 10},
                         Case{1, 1, 1, 1}, Case{-3, -1, 5, 2}}) {
        TScaleSettings t;
        t.SetSteps(c.steps);
        t.SetSubSteps(c.subSteps);
        EXPECT_EQ(t.Steps(), c.expectSteps) << c.steps;
        EXPECT_EQ(t.SubSteps(), c.expectSubSteps) << c.subSteps;
    }
    s.SetSteps(0);
    s.Font()->SetSize(8);
    EXPECT_EQ(changes, 2) << "every setter reports, a change of the font too";

    const ClassInfo &info = TScaleSettings::staticClassInfo();
    EXPECT_EQ(info.findProperty("Steps")->defaultValue, 10);
    EXPECT_EQ(info.findProperty("SubSteps")->defaultValue, 2);
}

TEST(ScaleSettings, LabelLists)
{
    EXPECT_EQ(scaleLabels(QStringLiteral("#####0"), 0, 100, 5),
              QStringList({"0", "20", "40", "60", "80", "100"}));
    EXPECT_EQ(scaleLabels(QStringLiteral("#####0"), 100, 0, 5),
              QStringList({"100", "80", "60", "40", "20", "0"}));
    EXPECT_EQ(scaleLabels(QStringLiteral("##0.0"), -1, 1, 4),
              QStringList({"-1.0", "-0.5", "0.0", "0.5", "1.0"}));

    TScaleSettings s;
    s.labelFormat = QStringLiteral("#####0");
    const auto size = [](const QString &text) { return QSize(7 * int(text.size()), 14); };
    s.layout(ScaleKind::Vertical, 0, 100, size);
    EXPECT_EQ(s.metrics.labels.first(), QStringLiteral("100")) << "a vertical scale lists down";
    EXPECT_EQ(s.metrics.widestLabel, 21);
    s.layout(ScaleKind::Horizontal, 0, 100, size);
    EXPECT_EQ(s.metrics.labels.first(), QStringLiteral("0"));
}

TEST(ScaleSettings, Metrics)
{
    // H = 14, Wl = 21, 5 steps.
    const ScaleMetrics h = measured(ScaleKind::Horizontal, 21, 14, 5);
    EXPECT_EQ(h.majorPen, 1);
    EXPECT_EQ(h.gap, 2);
    EXPECT_EQ(h.majorTick, 10);
    EXPECT_EQ(h.minorTick, 5) << "half the major with a one-pixel pen";
    EXPECT_EQ(h.endCap, 3);
    EXPECT_EQ(h.width, 147);
    EXPECT_EQ(h.height, 7 + 10 + 2);

    const ScaleMetrics v = measured(ScaleKind::Vertical, 21, 14, 5);
    EXPECT_EQ(v.gap, 4);
    EXPECT_EQ(v.width, 21 + 10 + 4);
    EXPECT_EQ(v.height, 98);

    // H = 35: a pen of Round(2.5) = 2 (ties to even), minor ticks 5/7 of the major.
    const ScaleMetrics wide = measured(ScaleKind::Horizontal, 40, 35, 5);
    EXPECT_EQ(wide.majorPen, 2);
    EXPECT_EQ(wide.majorTick, 25);
    EXPECT_EQ(wide.minorTick, 18);
    EXPECT_EQ(wide.endCap, 4);

    ScaleMetrics r = measured(ScaleKind::Round, 21, 14, 5);
    EXPECT_EQ(r.gap, 21 / 2 + 1) << "the margin of a round scale";
    EXPECT_EQ(r.majorTick, 14) << "left to the round painter";
    noLabels(r);
    EXPECT_EQ(r.majorPen, 2);
    EXPECT_EQ(r.gap, 0);
    EXPECT_TRUE(r.labels.isEmpty());
}

TEST(ScaleGeometry, HorizontalTicksAndLabels)
{
    ScaleMetrics m = measured(ScaleKind::Horizontal, 21, 14, 5);
    m.labels = scaleLabels(QStringLiteral("#####0"), 0, 100, 5);
    const QRect r = edges(10, 20, 110, 60);

    ScaleOptions below{5, 2, false, true};
    const ScaleDrawing d = horizontalScale(r, m, below);
    // The base line, then per step a major and two minor ticks, the last major at the end.
    ASSERT_EQ(d.lines.size(), 1 + 5 * 3 + 1);
    EXPECT_EQ(d.lines[0].from, QPoint(10, 20));
    EXPECT_EQ(d.lines[0].to, QPoint(110, 20));
    EXPECT_EQ(d.lines[1].from, QPoint(10, 20));
    EXPECT_EQ(d.lines[1].to, QPoint(10, 30));
    EXPECT_EQ(d.lines[3].from, QPoint(20, 20)) << "the second minor tick of the first step";
    EXPECT_EQ(d.lines[3].to, QPoint(20, 25));
    EXPECT_EQ(d.lines.last().from, QPoint(110, 20));
    ASSERT_EQ(d.labels.size(), 6);
    EXPECT_EQ(d.labels[1].at, QPoint(30, 20 + 10 + 2));
    EXPECT_EQ(d.labels[1].anchor, 1);
    EXPECT_EQ(d.labels[5].text, QStringLiteral("100"));

    ScaleOptions above{5, 2, true, false};
    const ScaleDrawing u = horizontalScale(r, m, above);
    ASSERT_EQ(u.lines.size(), 5 * 3 + 1) << "no base line";
    const int base = 20 + 7 + 2 + 10;
    EXPECT_EQ(u.lines[0].from, QPoint(10, base));
    EXPECT_EQ(u.lines[0].to, QPoint(10, base - 10));
    EXPECT_EQ(u.labels[2].at, QPoint(50, 20));
    EXPECT_EQ(u.labels[2].anchor, 4);
}

TEST(ScaleGeometry, VerticalTicksAndLabels)
{
    ScaleMetrics m = measured(ScaleKind::Vertical, 21, 14, 4);
    m.labels = scaleLabels(QStringLiteral("#####0"), 100, 0, 4);
    const QRect r = edges(0, 10, 40, 90);

    const ScaleDrawing left = verticalScale(r, m, {4, 1, true, true});
    // SubSteps 1: the minor tick falls on the major one.
    ASSERT_EQ(left.lines.size(), 1 + 4 * 2 + 1);
    EXPECT_EQ(left.lines[0].from, QPoint(40, 10));
    EXPECT_EQ(left.lines[0].to, QPoint(40, 90));
    EXPECT_EQ(left.lines[1].to, QPoint(30, 10));
    EXPECT_EQ(left.lines[2].to, QPoint(35, 10));
    EXPECT_EQ(left.labels[1].at, QPoint(40 - 10 - 4, 30));
    EXPECT_EQ(left.labels[1].anchor, 5);
    EXPECT_EQ(left.labels[0].text, QStringLiteral("100"));

    const ScaleDrawing right = verticalScale(r, m, {4, 1, false, true});
    EXPECT_EQ(right.lines[1].from, QPoint(0, 10));
    EXPECT_EQ(right.lines[1].to, QPoint(10, 10));
    EXPECT_EQ(right.labels[4].at, QPoint(14, 90));
    EXPECT_EQ(right.labels[4].anchor, 3);
}

TEST(ScaleGeometry, RoundMeterScale)
{
    ScaleMetrics m = measured(ScaleKind::Round, 20, 14, 10);
    m.labels = scaleLabels(QStringLiteral("#####0"), 0, 100, 10);
    // W = 200, g = 11, Wl = 20: d = 11 + 89 - 10 = 90; major 11, minor 5 (pen 1).
    const RoundScale s =
        roundScale(edges(0, 0, 200, 200), m, {10, 2, false, true}, 225, 270, false);
    EXPECT_EQ(s.majorTick, 11);
    EXPECT_EQ(s.minorTick, 5);
    EXPECT_EQ(s.centre, QPoint(100, 7 + 90));
    // p = 0; right and bottom one past; the pen of 1 moves left and top in by one.
    EXPECT_EQ(s.square, edges(21, 18, 179, 176));
    // The first label sits at the start angle on the circle of radius d.
    EXPECT_EQ(s.drawing.labels.first().at, rotate(QPoint(100, 7), s.centre, 225));
    EXPECT_EQ(s.drawing.labels.first().text, QStringLiteral("0"));
    // The points are turned to the start first, then by each step: the rounding of both turns
    // stays in the positions.
    const QPoint up = s.drawing.labels[5].at;
    EXPECT_EQ(up, rotate(rotate(QPoint(100, 7), s.centre, 225), s.centre, 135));
    EXPECT_EQ(up.x(), 100) << "the middle label straight up";
    EXPECT_NEAR(up.y(), 7, 1);
    EXPECT_EQ(s.drawing.labels.last().text, QStringLiteral("100"));
    // The outer end of the first tick at radius d - g, the arc from the inner end of the last.
    const QPoint po = rotate(QPoint(100, 97 - 79), s.centre, 225);
    EXPECT_EQ(s.drawing.lines.first().from, po);
    EXPECT_EQ(s.arc.start, po);
    EXPECT_EQ(s.arc.end, rotate(rotate(QPoint(100, 97 - 68), s.centre, 225), s.centre, 270));
    EXPECT_EQ(s.arc.box, edges(20 + 11, 17 + 11, 179 - 11, 176 - 11 + 1));
}

TEST(ScaleGeometry, MinorTicksFallOnWholeDegrees)
{
    EXPECT_EQ(minorTickAngle(0, 1, 270, 10, 2), 14);
    EXPECT_EQ(minorTickAngle(1, 1, 270, 10, 2), 40);
    EXPECT_EQ(minorTickAngle(2, 1, 270, 10, 2), 68);

    ScaleMetrics m = measured(ScaleKind::Round, 20, 14, 10);
    const RoundScale s =
        roundScale(edges(0, 0, 200, 200), m, {10, 1, false, true}, 225, 270, false);
    EXPECT_EQ(s.drawing.lines.size(), 11) << "SubSteps 1: no minor ticks on a round scale";
}

TEST(ScaleGeometry, SmallDialKeepsVisibleTicks)
{
    ScaleMetrics m;
    noLabels(m);
    // W = 30: d = 15 < 21, and still 3-pixel major and at least 1-pixel minor ticks.
    const RoundScale s = roundScale(edges(0, 0, 30, 30), m, {5, 2, false, true}, 225, 270, true);
    EXPECT_EQ(s.majorTick, 3);
    EXPECT_EQ(s.minorTick, 2);
    const RoundScale tiny = roundScale(edges(0, 0, 4, 4), m, {5, 2, false, true}, 225, 270, true);
    EXPECT_EQ(tiny.majorTick, 3);
    EXPECT_GE(tiny.minorTick, 1);
}
