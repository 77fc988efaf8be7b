/*
 * Derives the trend recorder's tick size, division width, tick period and division label from the
 * plot width and the minutes per chart, and maps channel values to plot rows.
 */
#include "gauges/trendtimebase.h"

#include "gauges/drawing.h"

#include <algorithm>

namespace Gauges {

QString divisionText(int n)
{
    const int hours = n / 3600;
    const int minutes = n / 60 - hours * 60;
    const int seconds = n % 60;
    QString text;
    if (hours > 0)
        text += QString::number(hours) + QStringLiteral("h");
    if (minutes > 0)
        text += QString::number(minutes) + QStringLiteral("min");
    if (seconds > 0)
        text += QString::number(seconds) + QStringLiteral("s");
    return text + QStringLiteral("/div");
}

TrendTimeBase trendTimeBase(int plotWidth, int timeScale)
{
    TrendTimeBase t;
    t.shift = timeScale == 1 ? 2 : 1;
    const int s = t.shift;
    // Division is always a multiple of shift. For example, width 405 and timeScale 1 give shift 2,
    // and 405/20 - 0.49 = 19.76 rounds to 20, so division is 40, period is 300 ms and seconds is
    // 6.
    t.division = round(plotWidth / (10.0 * s) - 0.49) * s;
    if (t.division > 0)
        t.period = round(double(s) * timeScale * 60000.0 / (10.0 * t.division));
    t.seconds = round(double(t.division) * t.period * 0.001 / s);
    t.text = divisionText(t.seconds);
    return t;
}

int trendRow(int plotHeight, float value, float from, double span)
{
    if (span == 0)
        return plotHeight - 1;
    const double rise = (plotHeight - 1) * 0.001 * (1000.0 / span * (double(value) - from));
    // The negated test also catches a rise that is NaN.
    if (!(rise > -2.0 * plotHeight))
        return plotHeight; // far below, or not a number
    if (rise > 2.0 * plotHeight)
        return -1;
    return std::clamp(plotHeight - round(rise) - 1, -1, plotHeight);
}

} // namespace Gauges
