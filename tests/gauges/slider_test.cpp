// The sliders: geometry, the write handler on the simulated bus (keys, drags, masks, CommType),
// and what a silent module does to the trench.

#include "gaugepage.h"
#include "gauges/drawing.h"
#include "gauges/pkslider.h"
#include "gauges/sliderlayout.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Gauges;

namespace {

// One module at group 0, station 1, with RAM word 20 = 40, word 21 = 0x1234 (4660) and word 22 =
// 0.
const char *const Plant = R"({ "modules": [
    { "group": 0, "station": 1, "ram": { "20": 40, "21": 4660, "22": 0 } } ] })";

// Builds one object block in the page text format at 10,10 on KivoBus1, with the caller's extra
// property lines before "end".
QByteArray slider(const char *name, const char *cls, const QByteArray &extra)
{
    return QByteArray("  object ") + name + ": " + cls +
           "\n"
           "    Left = 10\n"
           "    Top = 10\n"
           "    KivoBus = KivoBus1\n" +
           extra + "  end\n";
}

// A bus value word as the module holds it.
quint16 ram(LivePage &page, quint16 parameter)
{
    // Reads the word straight from the simulated driver, so it shows what was written, not what
    // the slider displays.
    return page.driver.ramValue(0, 1, parameter);
}

} // namespace

// clampButtonSize keeps the button between 18 and the control's width, and the 18 floor wins even
// when the control is only 10 wide.
TEST(SliderLayout, ButtonSizeAndKnob)
{
    EXPECT_EQ(clampButtonSize(10, 105), 18);
    EXPECT_EQ(clampButtonSize(500, 105), 105);
    EXPECT_EQ(clampButtonSize(30, 105), 30);
    EXPECT_EQ(clampButtonSize(30, 10), 18) << "at least 18, even wider than a narrow control";
    EXPECT_EQ(knobAlong(30), 12);

    SliderInput in;
    in.client = QSize(105, 289);
    in.outer = {8, 5};
    in.value = {2, 0};
    in.text.value = QSize(30, 16);
    in.text.unit = QSize(10, 16);
    in.nameHeight = 13;
    in.labelWidth = 14;
    in.labelHeight = 13;
    in.scaleWidth = 14 + 9 + 4;
    in.majorTick = 9;
    in.gap = 4;
    const SliderGeometry v = verticalSlider(in);
    EXPECT_EQ(v.trench.width(), 5);
    EXPECT_EQ(v.travel.width(), 30);
    EXPECT_NEAR(v.travel.center().x(), v.trench.center().x(), 1) << "the knob over the trench";
    // The knob's centre runs over the trench: DigitalFrom at its bottom, DigitalTo at its top.
    const QPoint low = knobCentre(v, true, 0, 0, 1000) + v.travel.topLeft();
    const QPoint high = knobCentre(v, true, 1000, 0, 1000) + v.travel.topLeft();
    EXPECT_EQ(low.y(), v.trench.bottom());
    EXPECT_EQ(high.y(), v.trench.bottom() - v.trench.height());
    // slideOffset clamps: any point at or above the trench top gives DigitalTo 1000, and any point
    // below its bottom gives 0.
    EXPECT_EQ(slideOffset(v, true, QPoint(0, v.trench.top()), 1000), 1000);
    EXPECT_EQ(slideOffset(v, true, QPoint(0, v.trench.top() - 50), 1000), 1000);
    EXPECT_EQ(slideOffset(v, true, QPoint(0, v.trench.bottom() + 50), 1000), 0);
    // The knob is 30 wide around x 15 and knobAlong(30) = 12 tall around y 40, which gives 34..46.
    EXPECT_EQ(knobRect(QPoint(15, 40), true, 30), QRect(QPoint(0, 34), QPoint(30, 46)));

    in.client = QSize(313, 105);
    in.showValue = false;
    const SliderGeometry h = horizontalSlider(in);
    EXPECT_EQ(h.trench.height(), 5);
    EXPECT_EQ(h.travel.height(), 31);
    EXPECT_EQ(knobCentre(h, false, 0, 0, 1000).x() + h.travel.x(), h.trench.x());
    EXPECT_EQ(knobCentre(h, false, 1000, 0, 1000).x() + h.travel.x(),
              h.trench.x() + h.trench.width());
    // Horizontally the offset is linear: 1000 / trench width per pixel times the pixel distance,
    // rounded.
    EXPECT_EQ(slideOffset(h, false, QPoint(h.trench.x() + h.trench.width() / 2, 0), 1000),
              Gauges::round(1000.0 / h.trench.width() * (h.trench.width() / 2)));
}

// Both sliders share the scale and bevel defaults, but the vertical one has Options 0x1F, the
// horizontal 0x0F, and only the vertical publishes BevelValue.
TEST(Sliders, ConstructorValues)
{
    TPKVSlider v;
    TPKHSlider h;
    EXPECT_EQ(v.Width(), 105);
    EXPECT_EQ(v.Height(), 289);
    EXPECT_EQ(h.Width(), 313);
    EXPECT_EQ(h.Height(), 105);
    for (TPKCustomSlider *s :
         {static_cast<TPKCustomSlider *>(&v), static_cast<TPKCustomSlider *>(&h)}) {
        EXPECT_EQ(s->ButtonSize(), 30);
        EXPECT_EQ(s->ColorTrench(), clGreen);
        EXPECT_FALSE(s->ScaleSettings()->DrawLine());
        EXPECT_EQ(s->ScaleSettings()->SubSteps(), 5);
        EXPECT_EQ(s->ScaleSettings()->Font()->Size(), 8);
        EXPECT_EQ(s->ScaleSettings()->labelFormat, QStringLiteral("#####0"));
        EXPECT_EQ(s->BevelOuter()->BevelLine(), blOuter);
    }
    EXPECT_EQ(v.Options(), 0x1F);
    EXPECT_EQ(h.Options(), 0x0F);
    EXPECT_EQ(v.SignalSettings()->ValueFormat(), QStringLiteral("#####0"));
    EXPECT_EQ(h.SignalSettings()->ValueFormat(), QStringLiteral("##0.0"));
    EXPECT_TRUE(TPKVSlider::staticClassInfo().findProperty("CommType"));
    EXPECT_TRUE(TPKVSlider::staticClassInfo().findProperty("BevelValue"));
    EXPECT_FALSE(TPKHSlider::staticClassInfo().findProperty("BevelValue"));
    // SetButtonSize applies the same 18..width clamp, here with the 105-px width.
    v.SetButtonSize(10);
    EXPECT_EQ(v.ButtonSize(), 18);
    v.SetButtonSize(500);
    EXPECT_EQ(v.ButtonSize(), 105);
}

TEST(Sliders, KeysWriteEachStep)
{
    LivePage page(Plant);
    ASSERT_TRUE(loadInstruments(page, slider("Slider", "TPKVSlider", "    ParameterNr = 20\n")))
        << page.readErrors.join(u'\n').toStdString();
    page.settle();
    auto *s = page.find<TPKVSlider>("Slider");
    // Loading and settling shows the bus value 40 without writing it back.
    EXPECT_FLOAT_EQ(s->Value(), 40) << "the bus value, not written back";
    EXPECT_EQ(ram(page, 20), 40);

    // PageUp adds 10 and Down subtracts 1, and each writes at once. End and Home jump to 100 and
    // 0, and a PageUp past the end stays at 100.
    QTest::keyClick(s, Qt::Key_PageUp);
    EXPECT_FLOAT_EQ(s->Value(), 50);
    EXPECT_EQ(ram(page, 20), 50) << "Page Up writes ChangeLarge at once";
    QTest::keyClick(s, Qt::Key_Down);
    EXPECT_EQ(ram(page, 20), 49);
    QTest::keyClick(s, Qt::Key_End);
    EXPECT_EQ(ram(page, 20), 100) << "End: DigitalTo, the value ValueTo";
    QTest::keyClick(s, Qt::Key_PageUp);
    EXPECT_EQ(ram(page, 20), 100) << "kept within the range";
    QTest::keyClick(s, Qt::Key_Home);
    EXPECT_EQ(ram(page, 20), 0);
    page.settle();
    EXPECT_FLOAT_EQ(s->Value(), 0);
}

TEST(Sliders, MaskedWriteKeepsTheOtherBits)
{
    // Captures the message boxes, so the refusal text can be checked without a dialog.
    ScriptedMessages messages;
    LivePage page(Plant);
    ASSERT_TRUE(loadInstruments(
        page, slider("Slider", "TPKHSlider", "    ParameterNr = 21\n    ParamMaskStr = '00F0'\n")))
        << page.readErrors.join(u'\n').toStdString();
    page.settle();
    auto *s = page.find<TPKHSlider>("Slider");
    // Mask 00F0 selects bits 4..7 of 0x1234, a field holding 3.
    EXPECT_FLOAT_EQ(s->Value(), 3) << "0x1234: the field 00F0 holds 3";
    QTest::keyClick(s, Qt::Key_Up);
    // Up puts 4 into the field: 0x1234 becomes 0x1244.
    EXPECT_EQ(ram(page, 21), 0x1244);
    QTest::keyClick(s, Qt::Key_PageUp);
    EXPECT_EQ(ram(page, 21), 0x12E4) << "14 in the field, the other bits as read";
    EXPECT_TRUE(messages.shown.isEmpty());
    // 14 + 10 = 24 does not fit in four bits, so a message is shown instead of a write.
    QTest::keyClick(s, Qt::Key_PageUp);
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("Value above max value")});
    EXPECT_EQ(ram(page, 21), 0x12E4) << "nothing written";
    EXPECT_FLOAT_EQ(s->Value(), 14) << "the knob went back to the bus value";
}

// With ctRead a key moves nothing on the bus, and the shown value follows only what the module
// reports.
TEST(Sliders, ReadOnlyCommTypeWritesNothing)
{
    LivePage page(Plant);
    ASSERT_TRUE(loadInstruments(
        page, slider("Slider", "TPKVSlider", "    ParameterNr = 20\n    CommType = ctRead\n")))
        << page.readErrors.join(u'\n').toStdString();
    page.settle();
    auto *s = page.find<TPKVSlider>("Slider");
    QTest::keyClick(s, Qt::Key_PageUp);
    EXPECT_EQ(ram(page, 20), 40) << "nothing reaches the bus";
    // The source reads the module where it would write: the knob is back at once.
    EXPECT_FLOAT_EQ(s->Value(), 40);
    page.driver.setRamValue(0, 1, 20, 41);
    page.settle();
    EXPECT_FLOAT_EQ(s->Value(), 41) << "the next report moves the knob back";
}

TEST(Sliders, VerticalWritesOnEveryDragEventHorizontalOnlyOnChange)
{
    LivePage page(Plant);
    ASSERT_TRUE(loadInstruments(page, slider("V", "TPKVSlider", "    ParameterNr = 20\n") +
                                          slider("H", "TPKHSlider", "    ParameterNr = 22\n")))
        << page.readErrors.join(u'\n').toStdString();
    page.form<TKIVOForm>()->show();
    page.settle();
    auto *v = page.find<TPKVSlider>("V");
    auto *h = page.find<TPKHSlider>("H");

    const QRect vt = v->geometry().trench;
    // Halfway along a 0..1000 trench gives 500 digits, shown as 50.
    const QPoint vAt(v->geometry().travel.center().x(), vt.y() + vt.height() / 2);
    QTest::mousePress(v, Qt::LeftButton, {}, vAt);
    EXPECT_EQ(ram(page, 20), 50) << "a click on the track jumps there and writes";
    // Overwriting the word with 7 makes any further write visible.
    page.driver.setRamValue(0, 1, 20, 7);
    QTest::mouseMove(v, vAt);
    EXPECT_EQ(ram(page, 20), 50) << "a move that keeps the value still writes";
    QTest::mouseRelease(v, Qt::LeftButton, {}, vAt);

    const QRect ht = h->geometry().trench;
    // A quarter of the way along the trench gives about 250 digits, shown as 25, within 1.
    const QPoint hAt(ht.x() + ht.width() / 4, h->geometry().travel.center().y());
    QTest::mousePress(h, Qt::LeftButton, {}, hAt);
    const quint16 written = ram(page, 22);
    EXPECT_NEAR(written, 25, 1);
    page.driver.setRamValue(0, 1, 22, 7);
    QTest::mouseMove(h, hAt);
    EXPECT_EQ(ram(page, 22), 7) << "the horizontal slider writes only a change";
    QTest::mouseRelease(h, Qt::LeftButton, {}, hAt);
}

// When the module goes silent, the trench turns red and the last value stays, yet keys still move
// the knob. The trench turns green again once the module answers.
TEST(Sliders, SilentTrenchAndKnobFollowingTheUser)
{
    LivePage page(Plant);
    ASSERT_TRUE(loadInstruments(page, slider("Slider", "TPKVSlider", "    ParameterNr = 20\n")))
        << page.readErrors.join(u'\n').toStdString();
    page.settle();
    auto *s = page.find<TPKVSlider>("Slider");
    EXPECT_EQ(s->ColorTrench(), clGreen);
    page.driver.setSilent(0, 1, true);
    page.settle();
    EXPECT_EQ(s->ColorTrench(), clRed);
    EXPECT_FLOAT_EQ(s->Value(), 40) << "the value shown last stays";
    QTest::keyClick(s, Qt::Key_Up);
    EXPECT_FLOAT_EQ(s->Value(), 41) << "the knob still follows the user";
    const QRect trench = s->geometry().trench;
    // Three rows above the trench bottom lies inside the drawn trench, so the red shows in the
    // painted picture itself, not only in the property.
    EXPECT_EQ(pageColorAt(s->picture(), trench.center().x(), trench.bottom() - 3), clRed);
    page.driver.setSilent(0, 1, false);
    page.settle();
    EXPECT_EQ(s->ColorTrench(), clGreen);
}
