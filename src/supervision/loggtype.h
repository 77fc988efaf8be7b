#pragma once

#include "supervision/alarmaddress.h"

#include <QString>
#include <optional>

struct EnumInfo;

// The kind of every point of a log component.
enum class TKvLoggType
{
    Parameter,
    Heatmeter
};

// Where a log goes: a text file (name + ".logg") or a local table (name + ".db").
enum class TKvLoggFileType
{
    Text,
    Paradox5
};

// When a log is written.
enum class TKvLoggTimeType
{
    EachMonth,
    EachDay,
    EachHour,
    EachMinute,
    BySecond
};

const EnumInfo &loggTypeEnum();
const EnumInfo &loggFileTypeEnum();
const EnumInfo &loggTimeTypeEnum();

// One log point: a module's RAM parameter with mask and scaling, or the heat meter behind a
// module.
struct TLoggType
{
    // How the meter's record is read: learnt on the first read of a heat-meter point.
    enum MeterType : quint8
    {
        Record67 = 0,
        Record75 = 1,
        Undetermined = 2
    };

    quint16 groupAddress = 0;
    quint16 stationAddress = 1;
    quint16 parameterNumber = 0;
    QString parameterMask = QStringLiteral("FFFF");
    bool isSigned = false;
    double scale = 1.0;
    qint32 offset = 0;
    QString text;
    QString customerNumber;
    QString unit;
    quint8 meterType = Undetermined;
    // The field of parameterMask; none when the mask is no hexadecimal number.
    std::optional<AlarmMask::Field> field;
};
