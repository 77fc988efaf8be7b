// The demo page's instruments on the demo's simulated bus: dragging the set point slider
// writes the module, and the edit bound to the same parameter shows the new value on the next
// poll.

#include "controls/pkedit.h"
#include "gaugepage.h"
#include "gauges/drawing.h"
#include "gauges/pkslider.h"
#include "gauges/pktrend.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray demoFile(const char *name)
{
    QFile file(testDataPath(QStringLiteral("../../examples/demo/") + QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(DemoPage, DraggingTheSetPointSliderReachesTheEdit)
{
    // The demo's alarm component looks for its table, which the tests do not make.
    ScriptedMessages messages;
    const QByteArray image = demoFile("bus.json");
    ASSERT_FALSE(image.isEmpty());
    LivePage page(image.constData());
    ASSERT_TRUE(page.load(demoFile("demo.txt"))) << page.readErrors.join(u'\n').toStdString();
    page.form<TKIVOForm>()->show();
    page.settle();
    auto *slider = page.find<TPKVSlider>("SetPointSlider");
    auto *edit = page.find<TPKEdit>("SetPointEdit");
    ASSERT_TRUE(slider && edit);
    EXPECT_FLOAT_EQ(slider->Value(), 70.0f) << "the set point as the module holds it";
    EXPECT_EQ(edit->text(), QStringLiteral("70.0"));

    // Drag the knob a quarter of the trench up from the bottom: 60 degrees.
    const QRect trench = slider->geometry().trench;
    const QPoint from = slider->knob().center();
    const QPoint to(from.x(), trench.y() + trench.height() * 3 / 4);
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    QTest::mouseMove(slider, QPoint(from.x(), (from.y() + to.y()) / 2));
    QTest::mouseMove(slider, to);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
    EXPECT_NEAR(slider->Value(), 60.0f, 0.5f);
    const quint16 written = page.driver.eepromValue(0, 1, 300);
    EXPECT_EQ(written, quint16(Gauges::round(slider->Value() / 0.1f)));
    EXPECT_EQ(edit->text(), QStringLiteral("70.0")) << "not before the next poll";

    page.settle();
    EXPECT_EQ(edit->text(), QString::number(written / 10.0, 'f', 1));
    EXPECT_NEAR(slider->Value(), written * 0.1f, 0.05f);
}

TEST(DemoPage, TrendRunsOnTheMovingValues)
{
    ScriptedMessages messages;
    const QByteArray image = demoFile("bus.json");
    LivePage page(image.constData());
    ASSERT_TRUE(page.load(demoFile("demo.txt"))) << page.readErrors.join(u'\n').toStdString();
    page.settle();
    auto *trend = page.find<TPKTrend>("SupplyTrend");
    ASSERT_TRUE(trend);
    EXPECT_TRUE(trend->Flow());
    EXPECT_GE(trend->ValueCh1(), 60.0f);
    EXPECT_LE(trend->ValueCh1(), 80.0f);
}
