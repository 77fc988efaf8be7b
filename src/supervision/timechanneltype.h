#pragma once

#include "supervision/alarmaddress.h"

#include <QString>
#include <QTime>
#include <array>
#include <optional>

// One schedule point: a module's output bit, its mode, and for each of the nine day types
// (Sunday to Saturday, special types 1 and 2) three on/off time windows.
struct TTimeChannelType
{
    // TimerMode values.
    enum Mode : quint16
    {
        Timer = 0,
        On = 1,
        Off = 2
    };

    struct Window
    {
        bool active = false;
        QString onText = QStringLiteral("00:00");
        QString offText = QStringLiteral("00:00");
        // The times read from the texts; none when a text is no time hh:mm.
        std::optional<QTime> on;
        std::optional<QTime> off;

        // True when time lies in the window: from on to off, both inclusive, across midnight
        // when off is not after on (equal times: all day). A window whose texts are no times
        // contains nothing.
        bool contains(const QTime &time) const;
    };

    static constexpr int DayCount = 9;
    static constexpr int WindowCount = 3;

    quint16 groupAddress = 0;
    quint16 stationAddress = 1;
    quint16 parameterNumber = 0;
    QString parameterMask = QStringLiteral("0001");
    QString timerText;
    quint16 timerMode = Timer;
    // days[d - 1][t - 1]: day d = 1..9, window t = 1..3.
    std::array<std::array<Window, WindowCount>, DayCount> days;
    // The field of parameterMask; none when the mask is no hexadecimal number.
    std::optional<AlarmMask::Field> field;
    // parameterMask as a number.
    quint16 mask = 0;

    // The wanted state on day dayIndex (1..9) at time.
    bool wanted(int dayIndex, const QTime &time) const;

    // hh:mm with any character in the middle; none for anything else.
    static std::optional<QTime> timeOf(const QString &text);
};
