/*
 * Evaluates a schedule point: timeOf parses window texts, contains tests one window, and wanted
 * combines the mode with the active windows of the requested day type.
 */
#include "supervision/timechanneltype.h"

std::optional<QTime> TTimeChannelType::timeOf(const QString &text)
{
    if (text.size() != 5)
        return std::nullopt;
    for (int i : {0, 1, 3, 4}) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    const int hours = text.left(2).toInt();
    const int minutes = text.mid(3, 2).toInt();
    if (hours >= 24 || minutes >= 60)
        return std::nullopt;
    return QTime(hours, minutes);
}

bool TTimeChannelType::Window::contains(const QTime &time) const
{
    if (!on || !off)
        return false;
    if (*off > *on)
        return *on <= time && time <= *off;
    // Wrapping window: on 22:00 and off 06:00 holds 23:00 and 05:00 but not 12:00.
    return time >= *on || time <= *off;
}

bool TTimeChannelType::wanted(int dayIndex, const QTime &time) const
{
    if (timerMode == On)
        return true;
    // Any mode value other than On or Off is scheduled by the windows.
    if (timerMode == Off || dayIndex < 1 || dayIndex > DayCount)
        return false;
    for (const Window &w : days[dayIndex - 1]) {
        if (w.active && w.contains(time))
            return true;
    }
    return false;
}
