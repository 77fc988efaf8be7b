// The settings objects the instruments nest: bevel, bar, signal range, sectors, tank.

#include "gauges/barsettings.h"
#include "gauges/pkbevel.h"
#include "gauges/signalsettings.h"
#include "gauges/tanksettings.h"
#include "page/classinfo.h"

#include <gtest/gtest.h>

using namespace Gauges;

// Checks what a fresh bevel holds against what its class info declares as defaults, which differ
// for BevelLine.
TEST(PKBevel, ConstructorValuesAndDeclaredDefaults)
{
    TPKBevel bevel;
    EXPECT_EQ(bevel.Style(), bsRaised);
    EXPECT_EQ(bevel.Spacing(), 5);
    EXPECT_EQ(bevel.BevelLine(), blNone) << "the constructor leaves the line off";
    EXPECT_EQ(bevel.Width(), 2);
    EXPECT_EQ(bevel.Color(), clSilver);
    EXPECT_EQ(bevel.PenColor(), clBlack);
    // ...while blOuter is the declared default, so a stored page never holds blOuter.
    const PropInfo *line = bevel.classInfo().findProperty("BevelLine");
    ASSERT_TRUE(line);
    // defaultValue is an optional, so this comparison also fails when the property declares no
    // default at all.
    EXPECT_EQ(line->defaultValue, std::optional<qint64>(blOuter));
}

// The expected insets fit spacing plus width plus one per drawn line: with spacing 5 and width 2,
// blNone gives 7, blOuter or blInner gives 8 and blBoth gives 9.
TEST(PKBevel, InsetFollowsEverySetterAndWidthTakesZeroToFive)
{
    TPKBevel bevel;
    int changes = 0;
    // The handler is set before any setter runs, so every report in this test is counted.
    bevel.OnChange = [&] { ++changes; };
    const struct
    {
        qint32 line;
        int inset;
    } cases[] = {{blNone, 7}, {blOuter, 8}, {blInner, 8}, {blBoth, 9}};
    for (const auto &c : cases) {
        bevel.SetBevelLine(c.line);
        EXPECT_EQ(bevel.inset(), c.inset) << "line " << c.line;
    }
    // Widths outside 0..5 are refused, so both 6 and -1 leave the width at 2.
    bevel.SetWidth(6);
    EXPECT_EQ(bevel.Width(), 2) << "6 is ignored";
    bevel.SetWidth(-1);
    EXPECT_EQ(bevel.Width(), 2);
    bevel.SetWidth(0);
    bevel.SetSpacing(1);
    // Still blBoth from the loop, so width 0, spacing 1 and two lines give an inset of 3.
    EXPECT_EQ(bevel.inset(), 3);
    // The four line setters plus SetWidth(6), SetWidth(-1), SetWidth(0) and SetSpacing(1) make 8,
    // so both refused widths still raise OnChange.
    EXPECT_EQ(changes, 4 + 4) << "every setter reports, also a refused width";
}

// flatBevel returns one rectangle per painting step.
TEST(PKBevel, FlatPaintingSteps)
{
    TPKBevel bevel;
    bevel.SetBevelLine(blBoth);
    bevel.SetStyle(bsLowered);
    const FlatBevel both = flatBevel(QRect(0, 0, 40, 30), bevel);
    EXPECT_EQ(both.face, QRect(0, 0, 40, 30));
    EXPECT_EQ(both.outer, QRect(0, 0, 40, 30)) << "the outer line runs along the whole rect";
    // With blBoth, width 2 and spacing 5 on 40x30, the edge starts one pixel in, leaving 38x28.
    EXPECT_EQ(both.edge, QRect(1, 1, 38, 28));
    EXPECT_EQ(both.edgeWidth, 2);
    EXPECT_FALSE(both.raised);
    // The inner line sits 3 px in, past the outer line and the 2-px edge: 40 - 6 = 34 and 30 - 6 =
    // 24.
    EXPECT_EQ(both.inner, QRect(3, 3, 34, 24));
    // Shrinking by 9 on each side gives 40 - 18 = 22 and 30 - 18 = 12.
    EXPECT_EQ(both.inside, QRect(9, 9, 22, 12)) << "shrunk by the inset, 9";

    TPKBevel plain;
    plain.SetWidth(0);
    plain.SetSpacing(0);
    // Default line blNone plus zero width and spacing means no line rects and an inside equal to
    // the rect.
    const FlatBevel none = flatBevel(QRect(5, 5, 10, 10), plain);
    EXPECT_EQ(none.edgeWidth, 0);
    EXPECT_FALSE(none.inner);
    EXPECT_FALSE(none.outer);
    EXPECT_EQ(none.inside, QRect(5, 5, 10, 10));
}

// The round bevel works on the largest square at the rect's top-left, and it yields nothing for a
// rect under 5 px wide.
TEST(PKBevel, RoundBevel)
{
    TPKBevel bevel;
    bevel.SetBevelLine(blOuter);
    bevel.SetSpacing(1);
    EXPECT_FALSE(roundBevel(QRect(0, 0, 4, 40), bevel)) << "narrower than 5: nothing";
    const auto round = roundBevel(QRect(10, 10, 50, 70), bevel);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->square, QRect(10, 10, 50, 50));
    EXPECT_EQ(round->outer, QRect(10, 10, 50, 50));
    // With blOuter, width 2 and spacing 1, the face is the square shrunk by 2 on each side: 50 - 4
    // = 46.
    EXPECT_EQ(round->face, QRect(12, 12, 46, 46));
    EXPECT_FALSE(round->faceOutlined);
    // The inside is taken from the whole 50x70 rect, not the square, shrunk by the inset 4: 42x62
    // at (14,14).
    EXPECT_EQ(round->inside, QRect(14, 14, 42, 62));

    // The gradient image is 30x30, white at the top-left and 128 grey at the bottom-right when
    // raised, and starting grey when lowered.
    const QImage raised = roundBevelGradient(true);
    ASSERT_EQ(raised.size(), QSize(30, 30));
    EXPECT_EQ(raised.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(raised.pixel(4, 4), qRgb(255, 255, 255)) << "band 8 is still the first colour";
    EXPECT_EQ(raised.pixel(29, 29), qRgb(128, 128, 128));
    // Both points have x + y = 30, so a band runs along one anti-diagonal.
    EXPECT_EQ(raised.pixel(15, 15), raised.pixel(10, 20)) << "diagonal bands";
    EXPECT_EQ(roundBevelGradient(false).pixel(0, 0), qRgb(128, 128, 128));
}

// Besides the defaults, the min-size setters clamp up to 5: 0 and -3 both give 5.
TEST(BarSettings, ConstructorValues)
{
    TBarSettings bar;
    EXPECT_EQ(bar.Style(), bsBar);
    EXPECT_EQ(bar.Font()->Color(), clWhite);
    EXPECT_FALSE(bar.showValue());
    EXPECT_TRUE(bar.showUnit());
    EXPECT_EQ(bar.Color(), clLime);
    EXPECT_EQ(bar.BkColor(), clBlack);
    EXPECT_EQ(bar.Bevel()->Style(), bsLowered);
    EXPECT_EQ(bar.Bevel()->Spacing(), 0);
    EXPECT_EQ(bar.Bevel()->Width(), 1);
    // The inset of 1 fits spacing 0 plus width 1 with no line counted.
    EXPECT_EQ(bar.Bevel()->inset(), 1);
    int changes = 0;
    bar.OnChange = [&] { ++changes; };
    bar.SetminHeight(0);
    bar.SetminWidth(-3);
    EXPECT_EQ(bar.minHeight(), 5);
    EXPECT_EQ(bar.minWidth(), 5);
    bar.Font()->SetSize(12);
    bar.Bevel()->SetWidth(2);
    // Two clamped size setters plus the nested font's and bevel's changes make 4, so the nested
    // objects report through the bar's OnChange, and a clamped value still reports.
    EXPECT_EQ(changes, 4) << "the font and the bevel report through the bar";
}

// The expected cells are 4 px each: the count rounds length / 4 (102 gives 25.5, so 26), and lit
// rounds length * permille / 4000 (103 at 300 gives 7.725, so 8). Every half in the table rounds
// to the even number, e.g. 12.5 to 12 and 7.5 to 8. The offset centres the cells: horizontally
// (length + 1 - 4n) div 2, so 101 gives 1; vertically (length - 4n) div 2, so 30 gives (30 - 32)
// div 2 = -1.
TEST(BarSettings, LedCells)
{
    const struct
    {
        int length;
        int permille;
        bool horizontal;
        int count;
        int offset;
        int lit;
    } cases[] = {
        {100, 0, true, 25, 0, 0},      {100, 500, true, 25, 0, 12}, // 12.5 -> 12
        {100, 1000, true, 25, 0, 25},  {101, 1000, true, 25, 1, 25},
        {102, 1000, true, 26, 0, 26},  // 25.5 -> 26 cells; (103 - 104) div 2 is 0
        {103, 300, true, 26, 0, 8},    // 7.725 -> 8
        {101, 1000, false, 25, 0, 25}, // vertical: (h - 4n) div 2
        {30, 900, false, 8, -1, 7},    // 7.5 -> 8 cells; 6.75 -> 7 lit
    };
    for (const auto &c : cases) {
        const LedCells cells = ledCells(c.length, c.permille, c.horizontal);
        EXPECT_EQ(cells.count, c.count) << c.length << " at " << c.permille;
        EXPECT_EQ(cells.offset, c.offset) << c.length << " at " << c.permille;
        EXPECT_EQ(cells.lit, c.lit) << c.length << " at " << c.permille;
    }
}

// barFill treats a bar as horizontal only when it is wider than tall: 333 permille of 100 lights
// 33 px from the left, and 0 lights nothing.
TEST(BarSettings, BarFillByStyleAndDirection)
{
    const BarFill bar = barFill(QSize(100, 10), 333, bsBar);
    EXPECT_TRUE(bar.horizontal);
    EXPECT_EQ(bar.lit, QList<QRect>({QRect(0, 0, 33, 10)}));
    EXPECT_TRUE(barFill(QSize(100, 10), 0, bsBar).lit.isEmpty());

    const BarFill up = barFill(QSize(10, 100), 250, bsBar);
    EXPECT_FALSE(up.horizontal) << "a square or taller bar is vertical";
    // Vertical fill is measured from the bottom: 250 permille of 100 rows starts at y = 100 - 25 =
    // 75.
    EXPECT_EQ(up.lit, QList<QRect>({QRect(0, 75, 10, 25)})) << "grows up from the bottom";

    // bsPoint lights a 3-px marker: at 500 permille on 103 it starts at x = 50, and at 1000
    // permille vertically it sits on row 0.
    EXPECT_EQ(barFill(QSize(103, 8), 500, bsPoint).lit, QList<QRect>({QRect(50, 0, 3, 8)}));
    EXPECT_EQ(barFill(QSize(8, 103), 1000, bsPoint).lit, QList<QRect>({QRect(0, 0, 8, 3)}));

    // For 41 px there are 10 cells, offset (42 - 40) div 2 = 1, and 500 permille lights 5 cells,
    // 20 px from x = 1.
    const BarFill led = barFill(QSize(41, 6), 500, bsLED_Bar);
    // 10 cells from x = 1; 5 lit, each with its last pixel as a separator.
    EXPECT_EQ(led.lit, QList<QRect>({QRect(1, 0, 20, 6)}));
    ASSERT_EQ(led.separators.size(), 5);
    // The separators sit at the last pixel of each lit cell: the first at 1 + 3 = 4 and the fifth
    // at 1 + 4*4 + 3 = 20.
    EXPECT_EQ(led.separators.first(), QRect(4, 0, 1, 6));
    EXPECT_EQ(led.separators.last(), QRect(20, 0, 1, 6));

    const BarFill ledUp = barFill(QSize(6, 40), 300, bsLED_Bar);
    // For 40 rows, 300 permille gives 40 * 0.3 / 4 = 3 cells, 12 rows from y = 28 down to the
    // bottom.
    EXPECT_EQ(ledUp.lit, QList<QRect>({QRect(0, 28, 6, 12)})) << "3 cells from the bottom";
    // The bottom cell covers rows 36..39, and its separator takes the top row, 36.
    EXPECT_EQ(ledUp.separators.first(), QRect(0, 36, 6, 1)) << "the top row of the first cell";
}

// A range of 0..100 over 0..1000 digits gives 0.1 value per digit, 10 digits per value and 10
// permille per value.
TEST(SignalSettings, ConstructorValuesAndFactors)
{
    TSignalSettings s;
    EXPECT_EQ(s.DigitalFrom(), 0);
    EXPECT_EQ(s.DigitalTo(), 1000);
    EXPECT_EQ(s.Name1(), QStringLiteral("SignalName1"));
    EXPECT_EQ(s.Name2(), QStringLiteral("SignalName2"));
    EXPECT_EQ(s.ValueFormat(), QStringLiteral("##0.0"));
    EXPECT_EQ(s.ValueFrom(), 0.0f);
    EXPECT_EQ(s.ValueTo(), 100.0f);
    EXPECT_EQ(s.ValueUnit(), QStringLiteral("%"));
    EXPECT_DOUBLE_EQ(s.valueSpan(), 100);
    EXPECT_EQ(s.digitalSpan(), 1000);
    EXPECT_DOUBLE_EQ(s.valuePerDigit(), 0.1);
    EXPECT_DOUBLE_EQ(s.digitsPerValue(), 10);
    EXPECT_DOUBLE_EQ(s.permillePerValue(), 10);
}

// rangeSpan picks its formula by the signs of From and To rather than taking To - From, and it
// returns the previous span it is given when From is not negative and To is not positive.
TEST(SignalSettings, SpanCaseRule)
{
    const struct
    {
        double from;
        double to;
        double span;
    } cases[] = {
        {-50, -10, 40},                 // both negative: |From| - |To|
        {-10, -50, -40}, {-20, 30, 50}, // From negative, To not: |To| + |From|
        {-20, 0, 20},    {10, 30, 20},  // From not negative, To positive: |To| - |From|
        {30, 10, -20},   {0, 100, 100},
        {10, -5, 77}, // From not negative, To not positive: the previous span
        {0, 0, 77},
    };
    // The third argument, 77, is the previous span, so it comes back in the last two cases.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(rangeSpan(c.from, c.to, 77), c.span) << c.from << ".." << c.to;
}

// Setting ValueTo to 0 stores 0.0001, so the span stays positive.
TEST(SignalSettings, ValueToZeroAndFactorsOfAnInvalidRange)
{
    TSignalSettings s;
    s.SetValueTo(0);
    EXPECT_FLOAT_EQ(s.ValueTo(), 0.0001f) << "the range never ends at 0";
    EXPECT_GT(s.valueSpan(), 0);

    s.SetValueTo(50);
    s.SetValueFrom(20);
    // 20..50 spans 30, so there are 1000 / 30 digits per value.
    EXPECT_DOUBLE_EQ(s.digitsPerValue(), 1000.0 / 30);
    // From above To: the span is negative and the factors of 20..50 stay.
    s.SetValueFrom(80);
    // |To| - |From| = 50 - 80 = -30, and no factor is recomputed from a negative span.
    EXPECT_DOUBLE_EQ(s.valueSpan(), -30);
    EXPECT_DOUBLE_EQ(s.digitsPerValue(), 1000.0 / 30);
    EXPECT_DOUBLE_EQ(s.permillePerValue(), 1000.0 / 30);
}

// The setters compare before reporting, so writing back the constructor values raises nothing.
TEST(SignalSettings, ChangesReportedOnlyWhenTheValueChanges)
{
    TSignalSettings s;
    int changes = 0;
    s.OnChange = [&] { ++changes; };
    s.SetName1(QStringLiteral("SignalName1"));
    s.SetValueFrom(0);
    s.SetValueTo(100);
    s.SetValueFormat(QStringLiteral("##0.0"));
    EXPECT_EQ(changes, 0);
    s.SetValueUnit(QStringLiteral("bar"));
    s.SetValueFormat(QStringLiteral("0.00;-0.000"));
    EXPECT_EQ(changes, 2);
    // Of the format's two ';'-separated parts, "-0.000" is chosen over "0.00".
    EXPECT_EQ(s.widestFormatPart(), QStringLiteral("-0.000"));
}

// The Publishing argument given to the constructor decides which properties that instance's class
// info lists. OnChange is in every set, and All lists the same as NamesRange.
TEST(SignalSettings, EachCopyPublishesItsPart)
{
    const auto published = [](TSignalSettings::Publishing p) {
        QList<QByteArray> names;
        for (const PropInfo *prop : TSignalSettings(p).classInfo().properties())
            names.append(prop->name);
        return names;
    };
    using P = TSignalSettings::Publishing;
    EXPECT_EQ(published(P::Names), QList<QByteArray>({"Name1", "Name2", "ValueUnit", "OnChange"}));
    EXPECT_EQ(published(P::NamesRange), QList<QByteArray>({"Name1", "Name2", "ValueFrom", "ValueTo",
                                                           "ValueUnit", "OnChange"}));
    EXPECT_EQ(published(P::Range),
              QList<QByteArray>({"ValueFrom", "ValueTo", "ValueUnit", "OnChange"}));
    EXPECT_EQ(published(P::All), published(P::NamesRange));
}

// The defaults pair 0..333, 334..666 and 667 upward. A From above its To, or a To below its From,
// is dropped without raising OnChange.
TEST(SectorSettings, BoundsThatCrossAreRefusedSilently)
{
    TSectorSettings s;
    int changes = 0;
    s.OnChange = [&] { ++changes; };
    s.SetSector1From(400); // above its To (333)
    EXPECT_EQ(s.Sector1From(), 0);
    s.SetSector2To(300); // below its From (334)
    EXPECT_EQ(s.Sector2To(), 666);
    s.SetSector3From(667); // unchanged
    EXPECT_EQ(changes, 0) << "a refused or equal bound raises nothing";
    s.SetSector1From(333); // equal to its To: taken
    s.SetSector3To(900);
    s.SetSector2Color(clBlue);
    EXPECT_EQ(s.Sector1From(), 333);
    EXPECT_EQ(s.Sector3To(), 900);
    // Sector1From, Sector3To and Sector2Color each raise one report.
    EXPECT_EQ(changes, 3);
    // A stored pair moved wholly above the old To is only partly taken, in stored order.
    s.SetSector2From(700);
    s.SetSector2To(800);
    // SetSector2From(700) runs first while To is still 666, so it is refused, and then To 800 is
    // taken, leaving 334..800.
    EXPECT_EQ(s.Sector2From(), 334);
    EXPECT_EQ(s.Sector2To(), 800);
}

// Unlike the sectors, a refused tank value still raises OnChange: CraterWidth 60 and 0 keep 20,
// PenWidth 11 keeps 2, PenWidth 0 is taken, and that makes 4 reports.
TEST(TankSettings, RefusedValuesKeepTheOldOneAndStillReport)
{
    TTankSettings tank;
    int changes = 0;
    tank.OnChange = [&] { ++changes; };
    tank.SetCraterWidth(60);
    EXPECT_EQ(tank.CraterWidth(), 20);
    tank.SetCraterWidth(0);
    EXPECT_EQ(tank.CraterWidth(), 20);
    tank.SetPenWidth(11);
    EXPECT_EQ(tank.PenWidth(), 2);
    tank.SetPenWidth(0);
    EXPECT_EQ(tank.PenWidth(), 0);
    EXPECT_EQ(changes, 4);
}

TEST(TankSettings, Shapes)
{
    EXPECT_EQ(tankShape(QSize(164, 81), tsHorizontal, 20).corner, QSize(54, 81));
    EXPECT_EQ(tankShape(QSize(164, 81), tsVertical, 20).corner, QSize(164, 27));
    EXPECT_EQ(tankShape(QSize(164, 81), tsRoundRect, 20).corner, QSize(27, 27));
    // With CraterWidth 20 on a 100-wide tank, the spout runs from x 40 to 60, centred on 50, and
    // straight for its last 10 rows.
    EXPECT_EQ(tankShape(QSize(100, 80), tsCrater, 20).funnel,
              QPolygon({QPoint(0, 0), QPoint(100, 0), QPoint(60, 70), QPoint(60, 80),
                        QPoint(40, 80), QPoint(40, 70)}));
    // liquidTop(81, 2, permille) has 77 rows between the pens: 0 gives 81 - 2 = 79, 1000 gives 2,
    // and 500 gives 79 - 38 = 41.
    EXPECT_EQ(liquidTop(81, 2, 0), 79);
    EXPECT_EQ(liquidTop(81, 2, 1000), 2);
    EXPECT_EQ(liquidTop(81, 2, 500), 41) << "Round(38.5) = 38 rows above the pen";
}
