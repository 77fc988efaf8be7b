#pragma once

#include "bus/moduleenums.h"

#include <QByteArray>
#include <QString>

// Heat-meter telegrams: decoding a meter's record into its values, and the texts the displays
// and the heat-meter logs show for them. Pure functions: the logging uses them as well.

// Record kinds of DecodeHeatRecord.
constexpr int HeatRecordKind820 = 0;
constexpr int HeatRecordKind840 = 1;
// The length of each kind's record.
constexpr int HeatRecordLength820 = 67;
constexpr int HeatRecordLength840 = 75;

// The values of one record, unscaled: the decimals and unit flags tell how to show them.
struct HeatRecord
{
    qint32 version = 0;
    qint32 errorCode = 0;
    qint32 unitFlags = 0;
    // Energy decimals in bits 0-1, volume decimals in bits 2-3.
    qint32 energyVolumeDecimals = 0;
    // Power decimals in bits 0-1, flow decimals in bits 2-3.
    qint32 powerFlowDecimals = 0;
    double energy = 0;
    double power = 0;
    double volume = 0;
    double flow = 0;
    double forwardTemp = 0;
    double returnTemp = 0;
    double tempDiff = 0;

    bool operator==(const HeatRecord &) const = default;
};

// Decodes record as kind 0 (an 820 record: every character counts with its low four bits) or
// kind 1 (an 840 record of bytes). Another kind, or a record shorter than its kind's length,
// gives zero in every value; characters past the kind's length are not read.
HeatRecord DecodeHeatRecord(int kind, const QByteArray &record);

// The nine values as the displays show them: numbers right-aligned in six characters (two for
// the version and the error code) with the decimals the flags give, the decimal point as
// decimalSeparator, temperatures in "°C", energy and power with their units.
struct HeatTexts
{
    QString version;
    QString errorCode;
    QString forwardTemp;
    QString returnTemp;
    QString tempDiff;
    QString flow;
    QString volume;
    QString energy;
    QString power;

    // The text of one quantity.
    QString text(TKvHeatDataType type) const;
};
HeatTexts formatHeatRecord(const HeatRecord &record, const QString &decimalSeparator);
// With the decimal separator of the default locale.
HeatTexts formatHeatRecord(const HeatRecord &record);

// A meter's raw count with decimals places: value / 10^decimals.
double heatValue(double value, int decimals);
// value right-aligned in at least six characters with decimals places, the point as
// decimalSeparator: the meters' number format, in the displays and the logs alike.
QString heatValueText(double value, int decimals, const QString &decimalSeparator);
