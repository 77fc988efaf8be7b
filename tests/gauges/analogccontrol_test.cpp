// The focusable base of the dial and the sliders: keys, mouse, focus.

#include "gauges/analogccontrol.h"
#include "page/classinfo.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A knob over the whole control, its position the value across the width.
class Knob : public TGaAnalogCControl
{
public:
    // 101 pixels wide, so x from 0 to 100 maps through slideToPoint to digital values 0 to 1000.
    // The bounds are set before ready().
    Knob()
    {
        SetBounds(0, 0, 101, 20);
        ready();
    }

    // steps counts userStep calls; slides records each point handed to slideToPoint.
    int steps = 0;
    QList<QPoint> slides;

protected:
    // The hit area covers the whole control, so every point is on the knob.
    void layout() override { setHitArea(QRect(0, 0, Width(), Height()), false); }
    void paintAll(QPainter &painter) override { painter.fillRect(rect(), Qt::white); }
    void userStep() override { ++steps; }
    // The digital value is the value in tenths (SetValue(95) gives 950), so x * 10 makes x the
    // value: x = 30 gives 300.
    void slideToPoint(QPoint p) override
    {
        slides.append(p);
        SetDigitalValue(qint16(p.x() * 10));
    }
};

} // namespace

TEST(AnalogCControl, ConstructorValuesAndPublishedProperties)
{
    Knob knob;
    EXPECT_EQ(knob.ChangeLarge(), 10);
    EXPECT_EQ(knob.ChangeSmall(), 1);
    EXPECT_EQ(knob.ColorFocus(), clLime);
    EXPECT_EQ(knob.ColorNonFocus(), clGreen);
    EXPECT_EQ(knob.CursorSlide(), TGaAnalogCControl::crHand);
    EXPECT_TRUE(knob.EnableKeyboard());
    EXPECT_TRUE(knob.TabStop());
    EXPECT_EQ(knob.Font()->Name(), QStringLiteral("MS Sans Serif"));
    const ClassInfo &info = TGaAnalogCControl::staticClassInfo();
    // CursorSlide has no default, so it is always written to the form.
    EXPECT_FALSE(info.findProperty("CursorSlide")->defaultValue) << "always stored";
    EXPECT_TRUE(info.findProperty("OnValueChanged"));
    EXPECT_TRUE(knob.SignalSettings()->classInfo().findProperty("Name1"))
        << "the whole signal is published";
}

TEST(AnalogCControl, KeysStepWithinTheRange)
{
    Knob knob;
    knob.show();
    // A value set from outside changes the digital value but counts no user step.
    knob.SetValue(95);
    EXPECT_EQ(knob.DigitalValue(), 950);
    EXPECT_EQ(knob.steps, 0) << "a value from the bus is no user step";

    // Arrows move by ChangeSmall 1, Page keys by ChangeLarge 10, Home and End go to 0 and 100.
    // PageUp from 95 would reach 105 and stops at 100.
    const struct
    {
        Qt::Key key;
        float value;
        qint16 digital;
    } presses[] = {
        {Qt::Key_PageUp, 100, 1000}, // 105 clamps at ValueTo
        {Qt::Key_Down, 99, 990},     {Qt::Key_Left, 98, 980},     {Qt::Key_Up, 99, 990},
        {Qt::Key_Right, 100, 1000},  {Qt::Key_PageDown, 90, 900}, {Qt::Key_Home, 0, 0},
        {Qt::Key_Down, 0, 0}, // clamps at ValueFrom
        {Qt::Key_End, 100, 1000},
    };
    knob.SetValue(94); // a value from the bus: the next key up finishes no change of the user
    knob.SetValue(95);
    // A key-up with no key press before it.
    QTest::keyRelease(&knob, Qt::Key_Shift);
    for (const auto &p : presses) {
        const float before = knob.Value();
        QTest::keyPress(&knob, p.key);
        EXPECT_FLOAT_EQ(knob.Value(), p.value) << QTest::toString(p.key);
        EXPECT_EQ(knob.DigitalValue(), p.digital) << QTest::toString(p.key);
        // changedByUser is set only when the key really moved the value, so Down at 0 leaves it
        // false, and the key-up clears it.
        EXPECT_EQ(knob.changedByUser(), knob.Value() != before) << QTest::toString(p.key);
        QTest::keyRelease(&knob, p.key);
        EXPECT_FALSE(knob.changedByUser()) << "finished at key up";
    }
    // Nine presses give nine steps, counting the Down at 0 that changed nothing.
    EXPECT_EQ(knob.steps, 9);
    EXPECT_EQ(knob.ValueText(), QStringLiteral("100.0"));

    // With the keyboard disabled, Home leaves the value at 100.
    knob.SetEnableKeyboard(false);
    QTest::keyPress(&knob, Qt::Key_Home);
    EXPECT_FLOAT_EQ(knob.Value(), 100);
}

TEST(AnalogCControl, MouseOnTheKnobSlides)
{
    Knob knob;
    knob.show();
    // A left press on the hit area starts a drag and jumps at once: x = 30 gives 300.
    QTest::mousePress(&knob, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_TRUE(knob.dragging());
    EXPECT_EQ(knob.DigitalValue(), 300) << "a click on the track jumps there";
    QTest::mouseMove(&knob, QPoint(40, 10));
    EXPECT_EQ(knob.DigitalValue(), 400);
    // Release ends the drag and the user's change.
    QTest::mouseRelease(&knob, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_FALSE(knob.dragging());
    EXPECT_FALSE(knob.changedByUser());
    // The right button neither drags nor moves the value.
    QTest::mousePress(&knob, Qt::RightButton, {}, QPoint(70, 10));
    EXPECT_FALSE(knob.dragging()) << "other buttons only take the focus";
    EXPECT_EQ(knob.DigitalValue(), 400);
}

TEST(AnalogCControl, KnobColourFollowsFocusAndEnabled)
{
    Knob knob;
    // An unfocused knob uses ColorNonFocus; a disabled one is gray.
    EXPECT_EQ(knob.knobColor(), clGreen);
    knob.SetEnabled(false);
    EXPECT_EQ(knob.knobColor(), clGray);
}
