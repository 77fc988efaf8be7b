// The meters and the dial: pointer and needle geometry, sectors, sizes, overflow blinking, the
// dial's knob and turning, and the dial writing its parameter.

#include "gaugepage.h"
#include "gauges/drawing.h"
#include "gauges/flashservice.h"
#include "gauges/meterlayout.h"
#include "gauges/pkdial.h"
#include "gauges/pkmeter.h"
#include "gauges/pkrmeter.h"

#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace Gauges;

namespace {

// There is one module, group 0 and station 1, with RAM values 50, 150 and 20 at addresses 30, 31
// and 32. The tests use 31 to overflow, 30 to stay in range and 32 for the dial.
const char *const Plant = R"({ "modules": [
    { "group": 0, "station": 1, "ram": { "30": 50, "31": 150, "32": 20 } } ] })";

QByteArray instrument(const char *name, const char *cls, const QByteArray &extra)
{
    // Each object is placed at 0, 0 on KivoBus1. Each line in extra must end with a newline,
    // because "  end" is appended straight after it.
    return QByteArray("  object ") + name + ": " + cls +
           "\n"
           "    Left = 0\n"
           "    Top = 0\n"
           "    KivoBus = KivoBus1\n" +
           extra + "  end\n";
}

// The angle of a point about a centre, clockwise from straight up.
double angleOf(QPoint p, QPoint centre)
{
    // atan2 gets dx and -dy, so the angle is 0 straight up and grows clockwise on screen
    // coordinates, where y runs down. A point to the right gives 90; negative results are wrapped
    // into 0..360.
    const double a = std::atan2(p.x() - centre.x(), centre.y() - p.y()) * 180.0 / M_PI;
    return a < 0 ? a + 360 : a;
}

} // namespace

TEST(MeterLayout, LinearPointer)
{
    // With 210 and 10, positions run from 0 to 200, so 500 per mille lands at 100.
    EXPECT_EQ(horizontalPointerPos(210, 10, 0), 0);
    EXPECT_EQ(horizontalPointerPos(210, 10, 500), 100);
    EXPECT_EQ(horizontalPointerPos(210, 10, 1000), 200);
    // The vertical position is reversed: 1000 per mille is at 0 and 0 per mille is at 200.
    EXPECT_EQ(verticalPointerPos(211, 10, 1000), 0) << "the top of the strip is the range's end";
    EXPECT_EQ(verticalPointerPos(211, 10, 0), 200);
    // The flag chooses which way the apex points. With true, the base lies on y 9 and the apex on
    // y 0; with false, the other way round.
    EXPECT_EQ(horizontalPointer(20, 10, 10, true),
              QPolygon({QPoint(20, 9), QPoint(30, 9), QPoint(25, 0)}));
    EXPECT_EQ(horizontalPointer(20, 10, 10, false),
              QPolygon({QPoint(20, 0), QPoint(30, 0), QPoint(25, 9)}));
    EXPECT_EQ(verticalPointer(20, 10, 10, true),
              QPolygon({QPoint(9, 20), QPoint(9, 30), QPoint(0, 25)}));
}

TEST(MeterLayout, Sectors)
{
    struct Case
    {
        int from, to;
        bool linear, round;
    };
    // A sector of 4 per mille or less is drawn on a linear meter only.
    for (const Case c : {Case{0, 333, true, true}, Case{500, 504, true, false},
                         Case{500, 505, true, true}, Case{-50, 0, false, false},
                         Case{1000, 1200, false, false}, Case{600, 500, false, false}}) {
        EXPECT_EQ(linearSector(c.from, c.to, 10, 200, false).has_value(), c.linear) << c.from;
        EXPECT_EQ(roundSector(c.from, c.to, 225, 270).has_value(), c.round) << c.from;
    }
    const SectorSpan band = *linearSector(334, 666, 10, 200, false);
    // 334 x 200 / 1000 = 66.8 rounds to 67, and 666 gives 133.2, which rounds to 133. The end gets
    // + 1.
    EXPECT_EQ(band.from, 10 + 67);
    EXPECT_EQ(band.to, 10 + 133 + 1);
    const SectorSpan up = *linearSector(-100, 500, 210, 200, true);
    // With the final flag set, positions run upward from 210: -100 clamps to 0 and stays at 210,
    // while 500 lands at 210 - 100 = 110.
    EXPECT_EQ(up.from, 210);
    EXPECT_EQ(up.to, 110);
    const SectorPie pie = *roundSector(334, 666, 225, 270);
    // 334..666 of a 270-degree sweep is a third, 90 degrees, starting 90 degrees after the start
    // angle of 225.
    EXPECT_EQ(pie.start, 225 + 90);
    EXPECT_EQ(pie.extent, 90);
    const SectorPie below = *roundSector(-100, 500, 225, 270);
    EXPECT_EQ(below.start, 225);
    // -100 is clamped to 0, so the pie starts at 225 and spans half of 270, which is 135.
    EXPECT_EQ(below.extent, 135);
}

TEST(MeterLayout, NeedleAngles)
{
    const QRect area(0, 0, 201, 201);
    const QPoint c = needlePivot(area);
    EXPECT_EQ(c, QPoint(100, 100));
    const QPolygon start = startNeedle(area, 225);
    struct Case
    {
        int permille;
        double angle;
    };
    // The 270 meter: 0 lower left, 500 straight up, 1000 lower right; beyond the range clamped.
    for (const Case k :
         {Case{0, 225}, Case{500, 0}, Case{1000, 135}, Case{1200, 135}, Case{-10, 225}}) {
        const QPolygon n = turnedNeedle(start, c, needleAngle(270, k.permille));
        // The fmod expression wraps the difference into -180..180, so an angle of 359 against 0
        // still passes.
        EXPECT_NEAR(std::fmod(angleOf(n[2], c) + 360 - k.angle + 180, 360) - 180, 0, 1.0)
            << k.permille;
    }
    // The 180 meter at 250 per mille: 315 degrees, the upper left.
    const QPolygon n = turnedNeedle(startNeedle(area, 270), c, needleAngle(180, 250));
    // Starting at 270 and turning 250 per mille of 180 degrees gives 270 + 45 = 315.
    EXPECT_NEAR(angleOf(n[2], c), 315, 1.0);
}

TEST(MeterLayout, RoundMeterSizeFollowsTheLabelFont)
{
    RoundMeterInput in;
    in.labelWidth = 24;
    in.labelHeight = 16;
    in.factor = 1.18;
    in.bevelOuter = in.bevelInner = false;
    // The width is 160, ten label heights of 16. The height is (160 - 24) / 1.18 + 16, rounded.
    EXPECT_EQ(roundMeterSize(in), QSize(160, Gauges::round((160 - 24) / 1.18 + 16)));
    in.labelHeight = 22;
    // A label height of 22 gives a width of 220, again ten label heights.
    EXPECT_EQ(roundMeterSize(in).width(), 220);
    in.bevelOuter = in.bevelInner = true;
    in.outer = {8, 5};
    in.inner = {8, 5};
    in.name1 = QSize(300, 13);
    // The name's width plus 16 gives 316, which exceeds 220, and the inner bevel then adds 16
    // more.
    EXPECT_EQ(roundMeterSize(in).width(), 316 + 16) << "at least the name, then the inner bevel";
}

TEST(MeterLayout, DialTurning)
{
    // The knob radius grows with the dial's size: 2, 3 and 6 for 13, 40 and 200.
    EXPECT_EQ(dialKnobRadius(13), 2);
    EXPECT_EQ(dialKnobRadius(40), 3);
    EXPECT_EQ(dialKnobRadius(200), 6);
    const int w = 101;
    const QPoint c(50, 50);
    // DigitalFrom at 225 degrees (lower left), DigitalTo at 135 (lower right).
    EXPECT_NEAR(angleOf(dialKnobCentre(w, 4, dialAngle(0, 0, 1000)), c), 225, 2);
    EXPECT_NEAR(angleOf(dialKnobCentre(w, 4, dialAngle(1000, 0, 1000)), c), 135, 2);
    EXPECT_NEAR(angleOf(dialKnobCentre(w, 4, dialAngle(500, 0, 1000)), c), 0, 2);
    struct Case
    {
        QPoint p;
        int offset;
    };
    for (const Case k :
         {Case{{0, 50}, 167}, Case{{50, 0}, 500}, Case{{100, 50}, 833}, Case{{45, 100}, 0},
          Case{{55, 100}, 1000}, Case{{0, 100}, 0}, Case{{100, 100}, 1000}}) {
        // Points on the left, top and right map to 167, 500 and 833. Points below the centre snap
        // to 0 or 1000, depending on which side of x 50 they lie.
        EXPECT_EQ(dialOffset(k.p, w, 1000), k.offset) << k.p.x() << "," << k.p.y();
    }
}

TEST(Meters, ConstructorValues)
{
    TPKHMeter h;
    TPKVMeter v;
    TPK120Meter m120;
    TPK180Meter m180;
    TPK270Meter m270;
    EXPECT_EQ(m120.ScaleSettings()->Steps(), 5);
    EXPECT_EQ(m180.ScaleSettings()->Steps(), 5);
    EXPECT_EQ(m270.ScaleSettings()->Steps(), 10);
    EXPECT_EQ(m270.startAngle(), 225);
    EXPECT_EQ(m180.sweep(), 180);
    EXPECT_EQ(h.Options(), 0x7F);
    EXPECT_EQ(v.Options(), 0xFF);
    EXPECT_EQ(h.SignalSettings()->ValueFormat(), QStringLiteral("##0.0"));
    EXPECT_EQ(v.SignalSettings()->ValueFormat(), QStringLiteral("#####0"));
    EXPECT_EQ(h.DigitalValue(), 50);
    EXPECT_EQ(h.ScaleSettings()->labelFormat, QStringLiteral("#####0"));
    EXPECT_EQ(h.FontUnit()->Name(), QStringLiteral("System"));
    // The horizontal meter publishes FontUnit in place of FontValue.
    EXPECT_TRUE(TPKHMeter::staticClassInfo().findProperty("FontUnit"));
    EXPECT_FALSE(TPKHMeter::staticClassInfo().findProperty("FontValue"));
    EXPECT_TRUE(TPKVMeter::staticClassInfo().findProperty("BevelValue"));
    EXPECT_TRUE(TPK270Meter::staticClassInfo().findProperty("SectorSettings"));
    EXPECT_FALSE(TPK270Meter::staticClassInfo().findProperty("MaxColor"));
    EXPECT_FALSE(TPK270Meter::staticClassInfo().findProperty("CommType"));

    // A round meter's width is ten label heights of its scale font.
    const int before = m270.Width();
    m270.ScaleSettings()->Font()->SetSize(20);
    EXPECT_GT(m270.Width(), before);
    // After the bevel insets are taken off, the width is exactly ten label heights.
    EXPECT_EQ(m270.Width() - 2 * m270.BevelOuter()->inset() - 2 * m270.BevelInner()->inset(),
              10 * m270.ScaleSettings()->metrics.labelHeight);
}

TEST(Meters, StepsOmittedInThePageGiveTheConstructorValue)
{
    LivePage page(Plant);
    ASSERT_TRUE(loadInstruments(page, instrument("Half", "TPK180Meter", "") +
                                          instrument("Full", "TPK270Meter", "")))
        << page.readErrors.join(u'\n').toStdString();
    // No Steps line is given, so each meter keeps its constructor value of 5 or 10.
    EXPECT_EQ(page.find<TPK180Meter>("Half")->ScaleSettings()->Steps(), 5);
    EXPECT_EQ(page.find<TPK270Meter>("Full")->ScaleSettings()->Steps(), 10);
}

TEST(Meters, OverflowBlinksThePointerAndTheNeedle)
{
    LivePage page(Plant);
    ASSERT_TRUE(loadInstruments(page, instrument("H", "TPKHMeter", "    ParameterNr = 31\n") +
                                          instrument("R", "TPK270Meter", "    ParameterNr = 31\n")))
        << page.readErrors.join(u'\n').toStdString();
    // settle() lets the page read the plant, so parameter 31, with value 150, reaches both meters.
    page.settle();
    auto *h = page.find<TPKHMeter>("H");
    auto *r = page.find<TPK270Meter>("R");
    EXPECT_EQ(h->Permille(), 1000);
    EXPECT_TRUE(flashTable().contains(h));
    EXPECT_TRUE(flashTable().contains(r));
    (void)h->picture();
    (void)r->picture();
    // Ticks until the phase bit of code 4 turns on: the marks show the second colour.
    do
        flashTable().tick(0);
    while ((flashTable().counter() & 4) != 0);
    // The first loop waits for the phase bit to be clear, and the second for it to be set. The
    // check therefore starts at a fresh switch to the second colour.
    do
        flashTable().tick(0);
    while ((flashTable().counter() & 4) == 0);
    EXPECT_EQ(h->markColor(), clRed);
    // The pointer's bounding-rect centre lies inside the triangle, so the pixel sampled there
    // shows the pointer's colour.
    const QPoint inside = h->pointer().boundingRect().center();
    EXPECT_EQ(pageColorAt(h->picture(), inside.x(), inside.y()), clRed);
    EXPECT_EQ(r->markColor(), clRed);

    // Setting RAM 31 back to 50 brings both meters into range, which removes them from the table
    // and restores lime.
    page.driver.setRamValue(0, 1, 31, 50);
    page.settle();
    EXPECT_FALSE(flashTable().contains(h));
    EXPECT_FALSE(flashTable().contains(r));
    EXPECT_EQ(h->markColor(), clLime);
    const QPoint back = h->pointer().boundingRect().center();
    EXPECT_EQ(pageColorAt(h->picture(), back.x(), back.y()), clLime);
}

TEST(Meters, SilentPointerKeepsItsPlace)
{
    LivePage page(Plant);
    ASSERT_TRUE(loadInstruments(page, instrument("R", "TPK120Meter", "    ParameterNr = 30\n")))
        << page.readErrors.join(u'\n').toStdString();
    page.settle();
    auto *r = page.find<TPK120Meter>("R");
    (void)r->picture();
    const QPolygon needle = r->needle();
    // A silent station turns the pointer colour red, but the needle keeps the position it had
    // before.
    page.driver.setSilent(0, 1, true);
    page.settle();
    EXPECT_EQ(r->ScaleSettings()->PointerColor(), clRed);
    (void)r->picture();
    EXPECT_EQ(r->needle(), needle);
    page.driver.setSilent(0, 1, false);
    page.settle();
    EXPECT_EQ(r->ScaleSettings()->PointerColor(), clLime);
}

TEST(Dial, KeysAndDragWriteTheParameter)
{
    LivePage page(Plant);
    ASSERT_TRUE(loadInstruments(page, instrument("Dial", "TPKDial", "    ParameterNr = 32\n")))
        << page.readErrors.join(u'\n').toStdString();
    // The form is shown so that the key and mouse events sent by QTest reach the dial.
    page.form<TKIVOForm>()->show();
    page.settle();
    auto *dial = page.find<TPKDial>("Dial");
    EXPECT_FLOAT_EQ(dial->Value(), 20);
    (void)dial->picture();
    ASSERT_TRUE(dial->hasFace());
    // Home writes 0 and End writes 100, and the knob moves to 225 and 135 degrees.
    QTest::keyClick(dial, Qt::Key_Home);
    EXPECT_EQ(page.driver.ramValue(0, 1, 32), 0);
    const QRect d = dial->dialRect();
    // The face is square, so its width gives the centre's offset in both axes.
    const QPoint c = d.topLeft() + QPoint(d.width() / 2, d.width() / 2);
    EXPECT_NEAR(angleOf(dial->knobCentre(), c), 225, 3);
    QTest::keyClick(dial, Qt::Key_End);
    EXPECT_EQ(page.driver.ramValue(0, 1, 32), 100);
    EXPECT_NEAR(angleOf(dial->knobCentre(), c), 135, 3);

    // Straight up is the middle of the range; below the centre the dead zone snaps to an end.
    QTest::mousePress(dial, Qt::LeftButton, {}, QPoint(c.x(), d.y() + 2));
    EXPECT_EQ(page.driver.ramValue(0, 1, 32), 50);
    // A point below the centre and 1 pixel to its left falls in the dead zone and snaps to the
    // lower end, 0.
    QTest::mouseMove(dial, QPoint(c.x() - 1, d.bottom() - 2));
    EXPECT_EQ(page.driver.ramValue(0, 1, 32), 0);
    QTest::mouseRelease(dial, Qt::LeftButton, {}, QPoint(c.x() - 1, d.bottom() - 2));
}

TEST(Dial, WithoutScaleTheFaceIsTheSquareAtTheTop)
{
    TPKDial dial;
    // With only opBevelOuter, the face is the square of the inner width at the top left inside the
    // bevel.
    dial.SetOptions(bit(TPKDial::opBevelOuter));
    (void)dial.picture();
    const QRect d = dial.dialRect();
    EXPECT_EQ(d.width(), d.height());
    EXPECT_EQ(d.width(), dial.Width() - 2 * dial.BevelOuter()->inset());
    EXPECT_EQ(d.topLeft(), QPoint(dial.BevelOuter()->inset(), dial.BevelOuter()->inset()));
    EXPECT_TRUE(dial.hasFace());
}

TEST(Meters, SizeThemselvesAndDrawNarrowSectorsOnlyWhenLinear)
{
    LivePage page(Plant);
    const QByteArray narrow = "    SectorSettings.Sector2From = 500\n"
                              "    SectorSettings.Sector2To = 503\n"
                              "    SectorSettings.Sector3From = 900\n";
    ASSERT_TRUE(loadInstruments(
        page, instrument("H", "TPKHMeter", "    Width = 10\n    Height = 10\n" + narrow) +
                  instrument("R", "TPK270Meter", "    Width = 10\n" + narrow)))
        << page.readErrors.join(u'\n').toStdString();
    auto *h = page.find<TPKHMeter>("H");
    auto *r = page.find<TPK270Meter>("R");
    EXPECT_GT(h->Width(), 100) << "a meter takes the size of its content";
    EXPECT_GT(h->Height(), 50);
    // Width 10 is overridden: the round meter is ten label heights plus the two bevels' insets.
    EXPECT_EQ(r->Width(), 10 * r->ScaleSettings()->metrics.labelHeight +
                              2 * r->BevelOuter()->inset() + 2 * r->BevelInner()->inset());

    // Sector 2 covers 500-503 per mille: a band on the linear scale, nothing on the round one.
    const QImage &linear = h->picture();
    const QRect scale = h->scaleRect();
    // The band's last pixel column; its first carries the minor tick at 50 %.
    const int x = scale.x() + Gauges::round(scale.width() * 0.001 * 503);
    const int y = scale.y() + 2; // in the band under the base line (labels below)
    EXPECT_EQ(pageColorAt(linear, x, y), clGreen);
    const QImage &round = r->picture();
    const RoundScale &s = r->roundScale();
    // The sampled points lie inside the square shrunk by the major tick length.
    const QRect box = shrink(s.square, s.majorTick);
    // Straight up (500 per mille), inside the ring.
    const QPoint up(box.center().x(), box.y() + box.width() / 40 + 1);
    EXPECT_NE(pageColorAt(round, up.x(), up.y()), clGreen);
    // 9 o'clock on the 270 meter falls in sector 1, which is drawn yellow.
    EXPECT_EQ(pageColorAt(round, box.x() + box.width() / 40 + 2, box.center().y()), clYellow)
        << "sector 1 at 9 o'clock";
}

TEST(Dial, TooSmallForAFaceShowsNoKnob)
{
    TPKDial dial;
    dial.SetOptions(bit(TPKDial::opScale));
    dial.SetBounds(0, 0, 20, 20);
    (void)dial.picture();
    // At 20 x 20 with the scale on, the face would be under 11 pixels wide, so hasFace() is false.
    EXPECT_LT(dial.dialRect().width(), 11);
    EXPECT_FALSE(dial.hasFace());
    // SetValue must still return normally when there is no face to draw on.
    dial.SetValue(50); // no face, nothing to draw on; no failure
}
