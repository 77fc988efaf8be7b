// The trend recorder: its time base, registration, reset, ticks, the two bindings, and Flow
// after loading.

#include "core/clock.h"
#include "gaugepage.h"
#include "gauges/drawing.h"
#include "gauges/flashservice.h"
#include "gauges/pktrend.h"
#include "gauges/trendtimebase.h"

#include <gtest/gtest.h>

using namespace Gauges;

namespace {

// With Scale1 = 0.1, word 40 = 250 reads as 25 on channel 1, and word 41 = 75 feeds channel 2
// unscaled.
const char *const Plant = R"({ "modules": [
    { "group": 0, "station": 1, "ram": { "40": 250, "41": 75 } } ] })";

// Where the flash service would send this trend its next message: its entry's code.
qint32 registeredCode(const FlashReceiver *receiver)
{
    for (const FlashTable::Entry &e : flashTable().entries()) {
        if (e.receiver == receiver)
            return e.code;
    }
    return -1;
}

// One flash message, as the service delivers it.
void tick(FlashReceiver &receiver)
{
    receiver.flashMessage(0, 0);
}

// A 320x220 trend, with channel 1 on parameter 40 scaled by 0.1 and channel 2 on parameter 41,
// plus the caller's lines.
QByteArray trendPage(const QByteArray &extra)
{
    return "  object Trend: TPKTrend\n"
           "    Left = 0\n"
           "    Top = 0\n"
           "    Width = 320\n"
           "    Height = 220\n"
           "    KivoBus1 = KivoBus1\n"
           "    ParameterNr1 = 40\n"
           "    Scale1 = 0.1\n"
           "    KivoBus2 = KivoBus1\n"
           "    ParameterNr2 = 41\n" +
           extra + "  end\n";
}

} // namespace

// shift is pixels per tick, division is pixels per grid division and a multiple of shift, and
// period is milliseconds per tick. The text is division / shift ticks times the period: 30 * 1 s =
// 30s, 15 * 0.4 s = 6s, 60 * 1.5 s = 1min30s and 10 * 360 s = 1h. A 5-px plot gets 0s and only
// "/div".
TEST(TrendTimeBase, Table)
{
    struct Case
    {
        int width, timeScale, shift, division, period;
        const char *text;
    };
    for (const Case c :
         {Case{300, 5, 1, 30, 1000, "30s/div"}, Case{300, 1, 2, 30, 400, "6s/div"},
          Case{301, 1, 2, 30, 400, "6s/div"}, Case{600, 15, 1, 60, 1500, "1min30s/div"},
          Case{100, 600, 1, 10, 360000, "1h/div"}, Case{5, 5, 1, 0, 0, "/div"}}) {
        const TrendTimeBase t = trendTimeBase(c.width, c.timeScale);
        EXPECT_EQ(t.shift, c.shift) << c.width << " " << c.timeScale;
        EXPECT_EQ(t.division, c.division) << c.width << " " << c.timeScale;
        EXPECT_EQ(t.division % t.shift, 0);
        EXPECT_EQ(t.period, c.period) << c.width << " " << c.timeScale;
        EXPECT_EQ(t.text, QString::fromLatin1(c.text)) << c.width << " " << c.timeScale;
    }
    // 3723 s = 1 h + 2 min + 3 s.
    EXPECT_EQ(divisionText(3723), QStringLiteral("1h2min3s/div"));
}

// trendRow(height, value, from, to) puts from on row height - 1 and to on row 0, clamps
// out-of-range values to one row beyond either edge, and puts a zero span on the bottom row.
TEST(TrendTimeBase, Rows)
{
    EXPECT_EQ(trendRow(101, 0, 0, 100), 100) << "the range's start on the bottom row";
    EXPECT_EQ(trendRow(101, 100, 0, 100), 0) << "its end on the top row";
    EXPECT_EQ(trendRow(101, 50, 0, 100), 50);
    EXPECT_EQ(trendRow(101, 1e30f, 0, 100), -1) << "above the plot, drawn as far as its edge";
    EXPECT_EQ(trendRow(101, -1e30f, 0, 100), 101);
    EXPECT_EQ(trendRow(101, 5, 5, 0), 100) << "no span: the bottom row";
}

// The defaults 70 and 30 fit a 0..100 range over 0..1000 digits, so 70 becomes 700. Flow is on, so
// the constructor already registers with the flash table.
TEST(Trend, ConstructorValuesAndSetters)
{
    TPKTrend trend;
    EXPECT_FLOAT_EQ(trend.ValueCh1(), 70);
    EXPECT_FLOAT_EQ(trend.ValueCh2(), 30);
    EXPECT_EQ(trend.digitalValue(0), 700);
    EXPECT_EQ(trend.TimeScale(), 5);
    EXPECT_TRUE(trend.Flow());
    EXPECT_EQ(trend.Options(), 0x1FF);
    EXPECT_EQ(trend.SignalSettingsCh1()->Name1(), QStringLiteral("Name1"));
    EXPECT_EQ(trend.SignalSettingsCh2()->ValueFormat(), QStringLiteral("#####0"));
    EXPECT_EQ(trend.CaptionFont()->Size(), 14);
    EXPECT_TRUE(flashTable().contains(&trend)) << "Flow registers at once";
    // A TimeScale of 0 or below is refused, keeping 5.
    trend.SetTimeScale(0);
    trend.SetTimeScale(-3);
    EXPECT_EQ(trend.TimeScale(), 5);
    trend.SetTimeScale(1);
    EXPECT_EQ(trend.timeBase().shift, 2);
    EXPECT_EQ(trend.timeBase().division % 2, 0);
    trend.SetFlow(false);
    EXPECT_FALSE(flashTable().contains(&trend));
    trend.SetName(QStringLiteral("Recorder"));
    EXPECT_EQ(trend.Caption(), QStringLiteral("Recorder")) << "the caption follows the name";
    // Each channel publishes its own numbered bus, mask, scaling and memory properties.
    for (const char *name : {"NumericType1", "Scale1", "Decimals1", "Offset1", "KivoBus2",
                             "ParamMaskStr2", "MainMemType2", "ValueCh1", "Flow"})
        EXPECT_TRUE(TPKTrend::staticClassInfo().findProperty(name)) << name;
    EXPECT_FALSE(TPKTrend::staticClassInfo().findProperty("SilentColor"));
}

// ManualClock lets the test drive the tick count. Before the first period, the trend registers
// provisionally with code 200, and it re-registers at its time base's period only once 200 ms have
// passed; 100 ms is not enough.
TEST(Trend, ProvisionalRegistrationThenThePeriod)
{
    ManualClock clock;
    TPKTrend trend;
    trend.SetBounds(0, 0, 320, 220);
    const int period = trend.timeBase().period;
    ASSERT_GT(period, 200);
    EXPECT_TRUE(trend.provisional());
    EXPECT_EQ(registeredCode(&trend), 200);
    const qint64 now = Clock::instance().tickCount();
    flashTable().tick(now + 100);
    EXPECT_TRUE(trend.provisional());
    flashTable().tick(now + 200);
    EXPECT_FALSE(trend.provisional());
    EXPECT_EQ(registeredCode(&trend), period);
}

TEST(Trend, TicksScrollThePlotAndDrawTheChannels)
{
    TPKTrend trend;
    trend.SetBounds(0, 0, 320, 220);
    // With Options 0 the plot holds only the channel traces on the background.
    trend.SetOptions(0); // no grid, no frames: only the channels on the background
    trend.SetValueCh1(0);
    trend.SetValueCh2(100);
    const QImage &plot = trend.plot();
    ASSERT_FALSE(plot.isNull());
    const int wp = plot.width();
    const int hp = plot.height();
    tick(trend);
    tick(trend);
    EXPECT_EQ(pageColorAt(plot, wp - 2, hp - 1), clLime) << "channel 1 at its bottom row";
    EXPECT_EQ(pageColorAt(plot, wp - 2, 0), clYellow) << "channel 2 at its top row";
    for (int i = 0; i < 10; ++i)
        tick(trend);
    EXPECT_EQ(pageColorAt(plot, wp - 11, hp - 1), clLime) << "the history moved left";
    // A background change clears the history drawn so far.
    trend.SetBkColor(clNavy);
    EXPECT_EQ(pageColorAt(plot, wp - 11, hp - 1), clNavy) << "a colour change clears it";
}

TEST(Trend, GridAndTimeLines)
{
    TPKTrend trend;
    trend.SetBounds(0, 0, 320, 220);
    trend.SetOptions(bit(TPKTrend::opGrid) | bit(TPKTrend::opTimeLine));
    const QImage &plot = trend.plot();
    const int wp = plot.width();
    const int hp = plot.height();
    // g is the grid pitch in pixels, one division.
    const int g = trend.timeBase().division;
    // Every fifth division line is drawn as a time line in 0xFF00FF, and the others are grey.
    EXPECT_EQ(pageColorAt(plot, wp - 5 * g, 1), 0xFF00FF) << "the fifth line is the time line";
    EXPECT_EQ(pageColorAt(plot, wp - 4 * g, 1), clGray);
    EXPECT_EQ(pageColorAt(plot, 1, Gauges::round((hp - 1) * 0.5)), clGray) << "a grid row";
    tick(trend);
    // The first tick starts a new division at the right edge as a time line, and after g more
    // ticks a plain one follows.
    EXPECT_EQ(pageColorAt(plot, wp - 1, 1), 0xFF00FF) << "the first division line is a time line";
    for (int i = 0; i < g; ++i)
        tick(trend);
    EXPECT_EQ(pageColorAt(plot, wp - 1, 1), clGray) << "then four plain division lines";

    // Without opGrid, opTimeLine alone draws no division or time lines at all.
    trend.SetOptions(bit(TPKTrend::opTimeLine));
    EXPECT_EQ(pageColorAt(plot, wp - 5 * g, 1), clBlack) << "no grid without opGrid";
    tick(trend);
    EXPECT_EQ(pageColorAt(plot, wp - 1, 1), clBlack);
}

TEST(Trend, BindingsSilenceAndFlowAfterLoading)
{
    LivePage page(Plant);
    ASSERT_TRUE(loadInstruments(page, trendPage("    Flow = False\n")))
        << page.readErrors.join(u'\n').toStdString();
    auto *trend = page.find<TPKTrend>("Trend");
    // Loading forces Flow on even when the page stores False, so the trend registers with the
    // flash table.
    EXPECT_TRUE(trend->Flow()) << "a page stored with Flow False still runs";
    EXPECT_TRUE(flashTable().contains(trend));
    page.settle();
    EXPECT_FLOAT_EQ(trend->ValueCh1(), 25);
    EXPECT_FLOAT_EQ(trend->ValueCh2(), 75);
    page.driver.setSilent(0, 1, true);
    page.settle();
    // A silent module drops both channels to their ValueFrom, 0.
    EXPECT_FLOAT_EQ(trend->ValueCh1(), 0) << "a silent channel drops to its ValueFrom";
    EXPECT_FLOAT_EQ(trend->ValueCh2(), 0);
}
