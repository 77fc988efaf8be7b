#pragma once

#include <QString>

// The live status groups of the point editors as the evaluations see them. An editor installs
// itself while it is open; the evaluation of its kind updates it when the editor's current
// record is the point being evaluated.
class PointStatusView
{
public:
    virtual ~PointStatusView() = default;

    // True when the current record has this address and mask text.
    virtual bool showsPoint(quint16 group, quint16 station, quint16 parameter,
                            const QString &mask) const = 0;
};

class AlarmStatusView : public PointStatusView
{
public:
    // valueText: the value of an analogue point, empty for the other kinds.
    virtual void setAlarmStatus(bool active, const QString &valueText) = 0;
};

class TimerStatusView : public PointStatusView
{
public:
    virtual void setTimerStatus(bool on) = 0;
};

AlarmStatusView *alarmStatusView();
void setAlarmStatusView(AlarmStatusView *view);
TimerStatusView *timerStatusView();
void setTimerStatusView(TimerStatusView *view);
