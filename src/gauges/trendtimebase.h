#pragma once

#include <QString>

// The pace of the trend recorder: how far its chart moves per tick, how wide a division is,
// how often it ticks, and the division text, from the plot width and the minutes per chart
// width. And where a channel's value lies on the plot.
namespace Gauges {

struct TrendTimeBase
{
    int shift = 1;    // pixels per tick
    int division = 0; // pixels per division (ten divisions per chart)
    int period = 0;   // milliseconds per tick; 0 when the plot is too narrow to run
    int seconds = 0;  // seconds per division
    QString text;     // "30s/div", "1min30s/div", "1h/div"
};
TrendTimeBase trendTimeBase(int plotWidth, int timeScale);

// "1h2min3s/div" from seconds per division; the parts that are 0 are left out.
QString divisionText(int seconds);

// The shortest period the trend asks of the flash service: smaller numbers are blink codes
// there (1-16, 32).
constexpr int ShortestTrendPeriod = 33;

// The row of a value on a plot of the given height: the range's start on the bottom row, its
// end on the top row; values outside fall outside the plot (kept within a row of it, which
// draws the same). A range without span draws at the bottom.
int trendRow(int plotHeight, float value, float from, double span);

} // namespace Gauges
