// The value model of the analog instruments: per-mille, sectors, minimum/maximum, overflow.

#include "gauges/analogvalue.h"
#include "support/testseams.h"

#include <gtest/gtest.h>

using namespace Gauges;

namespace {

// value is declared after the three settings it is built from, so those are constructed first. The
// lists and counters record each event that value raises.
struct Model
{
    TSignalSettings signal;
    TSectorSettings sectors;
    TMinMax minMax;
    AnalogValue value{signal, sectors, minMax};
    QList<int> overflows;
    QList<std::pair<int, bool>> sectorChanges;
    int minMaxChanges = 0;
    int valueChanges = 0;

    Model()
    {
        value.events.overflow = [this](int p) { overflows.append(p); };
        value.events.sectorChange = [this](int s, bool enter) { sectorChanges.append({s, enter}); };
        value.events.minMaxChange = [this] { ++minMaxChanges; };
        value.events.valueChange = [this] { ++valueChanges; };
    }

    // update runs only when setValue reports a change, so events follow only real changes.
    void set(float x)
    {
        if (value.setValue(x))
            value.update();
    }
};

} // namespace

TEST(AnalogValue, PermillePositions)
{
    const struct
    {
        float from;
        float to;
        float value;
        // Per-mille is (value - from) * 1000 / span, rounded: 33.36 gives 333.6, then 334. Halves
        // do not all go up: 2.5 gives 2 and 3.5 gives 4. In the reversed range, (25 - 100) * 1000
        // / -100 = 750.
        int permille; // unclamped
    } cases[] = {
        {0, 100, 50, 500},   {0, 100, 33.36f, 334}, {0, 1000, 2.5f, 2}, {0, 1000, 3.5f, 4},
        {0, 100, 150, 1500}, {0, 100, -1, -10},     {-50, 50, 0, 500},  {-50, 50, -50, 0},
        {20, 30, 25, 500},   {-30, -10, -20, 500},  {100, 0, 25, 750}, // reversed range: the span
                                                                       // is negative
    };
    for (const auto &c : cases) {
        TSignalSettings s;
        s.SetValueTo(c.to);
        s.SetValueFrom(c.from);
        EXPECT_EQ(unclampedPermille(c.value, s.ValueFrom(), s.valueSpan()), c.permille)
            << c.value << " in " << c.from << ".." << c.to;
    }
    // A range without a span has no inside: only the side matters.
    EXPECT_EQ(unclampedPermille(5, 5, 0), 0);
    EXPECT_EQ(unclampedPermille(4, 5, 0), -1);
    EXPECT_EQ(unclampedPermille(6, 5, 0), 1001);
    // 1e30 over a span of 0.0001 stops at 1000000000 instead of overflowing an int.
    EXPECT_EQ(unclampedPermille(1e30, 0, 0.0001), 1000000000) << "far outside stays an int";
}

TEST(AnalogValue, OverflowReportedOnLeavingAndOnReturning)
{
    Model m;
    // The default range is 0 to 100, so -5 reports its unclamped -50 while permille() is clamped
    // to 0.
    m.set(-5); // below the range
    EXPECT_EQ(m.overflows, QList<int>({-50}));
    EXPECT_EQ(m.value.permille(), 0);
    EXPECT_TRUE(m.value.underflowed());
    m.set(-8); // still below: nothing more
    EXPECT_EQ(m.overflows.size(), 1);
    m.set(40); // back in range: once, with the per-mille in range
    EXPECT_EQ(m.overflows, QList<int>({-50, 400}));
    EXPECT_FALSE(m.value.underflowed());
    m.set(60);
    EXPECT_EQ(m.overflows.size(), 2) << "moving inside the range raises nothing";
    m.set(120);
    m.set(130);
    EXPECT_EQ(m.overflows, QList<int>({-50, 400, 1200}));
    EXPECT_EQ(m.value.permille(), 1000);
    EXPECT_TRUE(m.value.overflowed());
    m.set(-1); // from above straight to below
    EXPECT_EQ(m.overflows, QList<int>({-50, 400, 1200, -10}));
    EXPECT_FALSE(m.value.overflowed());
    EXPECT_TRUE(m.value.underflowed());
    // Each of the seven sets changed the value.
    EXPECT_EQ(m.valueChanges, 7);
}

TEST(AnalogValue, SectorsEnteredAndLeftOnTheUnclampedPermille)
{
    Model m;
    // Moving from 100 to 500 reports leaving sector 1 before entering sector 2; 501 stays in
    // sector 2 and raises nothing.
    m.set(10); // 100: sector 1
    m.set(50); // 500: sector 2
    m.set(50.1f);
    m.set(200); // 2000: outside every sector
    using P = std::pair<int, bool>;
    EXPECT_EQ(m.sectorChanges, QList<P>({P{1, true}, P{1, false}, P{2, true}, P{2, false}}));
    EXPECT_TRUE(!m.value.inSector(1) && !m.value.inSector(2) && !m.value.inSector(3));
    // 1000 lies inside sector 3 because its upper bound is inclusive.
    m.set(100); // 1000: the inclusive upper bound of sector 3
    EXPECT_EQ(m.sectorChanges.last(), P(3, true));
}

TEST(AnalogValue, MinimumAndMaximumStartAtZero)
{
    // The ManualClock fixes the time stamps compared below.
    ManualClock clock;
    Model m;
    m.set(30);
    EXPECT_EQ(m.minMax.Max(), 30.0f);
    // Min starts at 0, so a value of 30 moves only the maximum.
    EXPECT_EQ(m.minMax.Min(), 0.0f) << "a range that never crosses 0 keeps one end at 0";
    EXPECT_EQ(m.value.maxPermille(), 300);
    clock.advance(60000);
    m.set(-20);
    EXPECT_EQ(m.minMax.Min(), -20.0f);
    EXPECT_EQ(m.minMax.MinDateTime(), clock.current);
    // A minimum of -20 is stored as is, but its per-mille is clamped to 0.
    EXPECT_EQ(m.value.minPermille(), 0) << "clamped";
    m.set(10);
    // 10 is neither a new minimum nor a new maximum, so the count stays at two.
    EXPECT_EQ(m.minMaxChanges, 2);
}

TEST(AnalogValue, DigitalValueAndTexts)
{
    Model m;
    m.signal.SetValueFormat(QStringLiteral("#####0"));
    // The digital value is in tenths: 50 gives 5.0, per-mille 50 and the text "5" under format
    // "#####0".
    EXPECT_TRUE(m.value.setDigitalValue(50));
    m.value.update();
    EXPECT_FLOAT_EQ(m.value.value(), 5.0f);
    EXPECT_EQ(m.value.permille(), 50);
    EXPECT_EQ(m.value.valueText(), QStringLiteral("5"));
    EXPECT_EQ(m.value.digitalText(), QStringLiteral("50"));
    EXPECT_FALSE(m.value.setDigitalValue(50)) << "an equal value changes nothing";
    // 42.06 is 420.6 tenths, rounded to 421.
    EXPECT_TRUE(m.value.setValue(42.06f));
    EXPECT_EQ(m.value.digitalValue(), 421);
    EXPECT_FALSE(m.value.setValue(42.06f));
    // 1e9 would need far more than 16 bits, so the digital value saturates at 32767.
    EXPECT_TRUE(m.value.setValue(1e9f));
    EXPECT_EQ(m.value.digitalValue(), 32767) << "the digital value saturates";
}
