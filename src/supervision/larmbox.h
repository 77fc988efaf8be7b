#pragma once

#include "supervision/alarmcontext.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The alarm box: a window of its own (not a message box) that pops up when an alarm is raised,
// with the alarm's type and an OK button, and sounds the beep each time it becomes the active
// window. Its visibility is an input of the A-alarm output: OK hides it and so switches the
// output off even while alarms wait for their receipt.
//
// When messages go to standard error (PANO_MESSAGES=stderr) the box is still shown, and its type
// line is also printed there ("Alarm: A-Alarm").
class TLarmBox : public QWidget, public AlarmBox
{
public:
    static constexpr const char *InitialText = "Check Alarm";

    explicit TLarmBox(QWidget *parent = nullptr);

    QLabel *TypeLabel;
    QPushButton *OKButton;

    void showAlarm(const QString &type) override;
    bool isAlarmShown() const override { return isVisible(); }

    // Empties the type line and hides the box.
    void OKButtonClick();

protected:
    bool event(QEvent *event) override;

private:
    bool m_placed = false;
};
