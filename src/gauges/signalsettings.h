#pragma once

#include "gauges/gaugesettings.h"
#include "page/colors.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// The signal of an instrument: its engineering range mapped onto a digital range (0-1000),
// its two names, its unit and the format of its value text.
//
// Every analog base carries the same class and publishes a different part of it (Publishing);
// what a base does not publish is never stored and keeps the constructor's value.
class TSignalSettings : public TGaugeSettings
{
public:
    enum class Publishing
    {
        Names,      // Name1, Name2, ValueUnit (the value display)
        NamesRange, // Name1, Name2, ValueFrom, ValueTo, ValueUnit (bars with a value box)
        Range,      // ValueFrom, ValueTo, ValueUnit (plain bar, tank)
        All         // all five (meters, dial, sliders, trend)
    };

    explicit TSignalSettings(Publishing publishing = Publishing::All);

    static const ClassInfo &staticClassInfo();
    static const ClassInfo &classInfoFor(Publishing publishing);
    const ClassInfo &classInfo() const override { return classInfoFor(m_publishing); }

    qint16 DigitalFrom() const { return m_digitalFrom; }
    qint16 DigitalTo() const { return m_digitalTo; }
    QString Name1() const { return m_name1; }
    void SetName1(const QString &name);
    QString Name2() const { return m_name2; }
    void SetName2(const QString &name);
    QString ValueFormat() const { return m_valueFormat; }
    void SetValueFormat(const QString &format);
    float ValueFrom() const { return m_valueFrom; }
    void SetValueFrom(float value);
    float ValueTo() const { return m_valueTo; }
    // 0 is stored as 0.0001: the range never ends at exactly 0.
    void SetValueTo(float value);
    QString ValueUnit() const { return m_valueUnit; }
    void SetValueUnit(const QString &unit);

    // Derived by every change. The factors are kept from the last range whose span was
    // positive.
    double valueSpan() const { return m_valueSpan; }
    int digitalSpan() const { return m_digitalSpan; }
    double valuePerDigit() const { return m_valuePerDigit; }
    double digitsPerValue() const { return m_digitsPerValue; }
    double permillePerValue() const { return m_permillePerValue; }
    QString widestFormatPart() const { return m_widestFormatPart; }

    // How the widest format part is measured: the width of a text in a default font. Until
    // the widget library installs one, the number of characters.
    static void setFormatMeasure(std::function<int(const QString &)> measure);

private:
    void recompute();

    Publishing m_publishing;
    qint16 m_digitalFrom = 0;
    qint16 m_digitalTo = 1000;
    QString m_name1 = QStringLiteral("SignalName1");
    QString m_name2 = QStringLiteral("SignalName2");
    QString m_valueFormat = QStringLiteral("##0.0");
    float m_valueFrom = 0;
    float m_valueTo = 100.0f;
    QString m_valueUnit = QStringLiteral("%");

    double m_valueSpan = 0;
    int m_digitalSpan = 0;
    double m_valuePerDigit = 0;
    double m_digitsPerValue = 0;
    double m_permillePerValue = 0;
    QString m_widestFormatPart;
};

namespace Gauges {

// To - From by the magnitudes, case by case: both negative |From| - |To|; From negative and To
// not: |To| + |From|; From not negative and To positive: |To| - |From|. From not negative and To
// not positive has no span of its own: previous is kept.
double rangeSpan(double from, double to, double previous);

} // namespace Gauges

// The smallest and largest value an instrument has shown, with their times. Both start at 0
// with the time of construction.
class TMinMax
{
public:
    TMinMax();

    float Max() const { return m_max; }
    void SetMax(float value);
    QDateTime MaxDateTime() const { return m_maxTime; }
    float Min() const { return m_min; }
    void SetMin(float value);
    QDateTime MinDateTime() const { return m_minTime; }

private:
    float m_max = 0;
    float m_min = 0;
    QDateTime m_maxTime;
    QDateTime m_minTime;
};

// Three value sectors of an instrument, in per-mille of its range, each with a colour. A bound
// that would put From above To is ignored silently.
class TSectorSettings : public TGaugeSettings
{
    PAGE_CLASS

public:
    struct Sector
    {
        TColor color;
        qint16 from;
        qint16 to;
    };

    TSectorSettings();

    const Sector &sector(int index) const { return m_sectors[index]; }

    TColor Sector1Color() const { return m_sectors[0].color; }
    void SetSector1Color(TColor color) { setColor(0, color); }
    qint16 Sector1From() const { return m_sectors[0].from; }
    void SetSector1From(qint16 from) { setFrom(0, from); }
    qint16 Sector1To() const { return m_sectors[0].to; }
    void SetSector1To(qint16 to) { setTo(0, to); }
    TColor Sector2Color() const { return m_sectors[1].color; }
    void SetSector2Color(TColor color) { setColor(1, color); }
    qint16 Sector2From() const { return m_sectors[1].from; }
    void SetSector2From(qint16 from) { setFrom(1, from); }
    qint16 Sector2To() const { return m_sectors[1].to; }
    void SetSector2To(qint16 to) { setTo(1, to); }
    TColor Sector3Color() const { return m_sectors[2].color; }
    void SetSector3Color(TColor color) { setColor(2, color); }
    qint16 Sector3From() const { return m_sectors[2].from; }
    void SetSector3From(qint16 from) { setFrom(2, from); }
    qint16 Sector3To() const { return m_sectors[2].to; }
    void SetSector3To(qint16 to) { setTo(2, to); }

private:
    void setColor(int index, TColor color);
    void setFrom(int index, qint16 from);
    void setTo(int index, qint16 to);

    Sector m_sectors[3];
};
