#pragma once

#include <QString>

class DiskType;

// The alarm box as the alarm evaluation sees it: a window of its own that pops up when an
// alarm is raised and whose visibility drives the A-alarm output.
class AlarmBox
{
public:
    virtual ~AlarmBox() = default;

    // Sets the type line ("A-Alarm" or "B-Alarm") and shows the box.
    virtual void showAlarm(const QString &type) = 0;
    virtual bool isAlarmShown() const = 0;
};

// The program's one alarm store and alarm box, both belonging to the alarm/log window, which
// installs them while it lives. Without them (a tool that runs a page, a test) the alarm
// evaluation goes on and writes no alarm lines.
DiskType *alarmStore();
void setAlarmStore(DiskType *store);
AlarmBox *alarmBox();
void setAlarmBox(AlarmBox *box);
