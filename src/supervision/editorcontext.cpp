/*
 * Holds the one installed alarm status view and the one timer status view; each setter replaces
 * the previous pointer without owning it, and nullptr removes it.
 */
#include "supervision/editorcontext.h"

namespace {

AlarmStatusView *g_alarmView = nullptr;
TimerStatusView *g_timerView = nullptr;

} // namespace

AlarmStatusView *alarmStatusView()
{
    return g_alarmView;
}

void setAlarmStatusView(AlarmStatusView *view)
{
    g_alarmView = view;
}

TimerStatusView *timerStatusView()
{
    return g_timerView;
}

void setTimerStatusView(TimerStatusView *view)
{
    g_timerView = view;
}
