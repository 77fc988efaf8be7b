#pragma once

#include "supervision/alarmaddress.h"
#include "supervision/ttimer.h"

#include <QString>
#include <optional>

// One alarm point: a module's RAM parameter with a bit mask, and the rule that decides when it
// is in alarm. The width of the mask chooses the kind: one bit a digital alarm, two or more an
// analogue alarm (scaled, with limits and a dead band), none ("0000") a silent-module alarm.
struct TLarmType
{
    // AlarmType values.
    enum Type : quint16
    {
        NoAlarm = 0,
        AAlarm = 1,
        BAlarm = 2
    };

    // What every poll reads comes first, so that a walk over many points touches little
    // memory; the texts follow.
    quint16 groupAddress = 0;
    quint16 stationAddress = 1;
    quint16 parameterNumber = 0;
    quint16 alarmType = NoAlarm;
    // The field of parameterMask; none when the mask is not a hexadecimal number, which leaves
    // the point unevaluated.
    std::optional<AlarmMask::Field> field;
    // The current alarm state.
    bool active = false;
    // The word and error word of the last poll's read (-1: none yet). A poll that reads the
    // same again with no delay being counted cannot change anything.
    qint32 lastWord = -1;
    quint16 lastError = 0;
    // Digital alarms: true = alarm while the bit is 1 ("To True"), false = while it is 0.
    bool alarmState = true;
    // The value is a signed 16-bit number (with the whole word as field only).
    bool isSigned = false;
    // Seconds the condition must last before the alarm is raised; 0 = at once.
    quint16 timeDelay = 0;
    qint32 offset = 0;
    double scale = 1.0;
    double max = 0;
    double min = 0;
    // Hysteresis for leaving an analogue alarm; its absolute value is used.
    double deadBand = 0;
    TTimer delayTimer;

    QString parameterMask = QStringLiteral("FFFF");
    QString alarmText;
    // Program or page started when the alarm is raised; empty = none.
    QString command;

    // "A-Alarm", "B-Alarm", or empty for NoAlarm.
    QString typeText() const;
    // The alarm key of the point's lines in the report files.
    QString key(const QString &tableName) const;
};
