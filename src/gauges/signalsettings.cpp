/*
 * Holds an instrument's signal settings with their derived conversion factors, its min/max record
 * and its three coloured sectors. After every change that passes its checks, TSignalSettings
 * recomputes the spans and factors through rangeSpan and then signals. Which properties it
 * publishes depends on the Publishing given at construction; each variant's class description is
 * built once and shared. The format measure is one process-wide function that every instance's
 * recompute uses. TMinMax stamps each stored extreme with the clock's current time, and
 * TSectorSettings rejects bounds that would put a sector's From above its To.
 */
#include "gauges/signalsettings.h"

#include "core/clock.h"
#include "gauges/valueformat.h"
#include "page/classinfo.h"

#include <cmath>

namespace {

std::function<int(const QString &)> &formatMeasure()
{
    // This default counts characters. An instance keeps the widest part it measured until its next
    // recompute, even after setFormatMeasure replaces the measure.
    static std::function<int(const QString &)> measure = [](const QString &text) {
        return int(text.size());
    };
    return measure;
}

ClassInfo buildSignalInfo(TSignalSettings::Publishing publishing)
{
    using C = TSignalSettings;
    using P = TSignalSettings::Publishing;
    ClassBuilder<C, TPersistent> b("TSignalSettings");
    // Range leaves out the names and Names leaves out the range; ValueUnit is published in every
    // variant.
    if (publishing != P::Range) {
        b.string("Name1", &C::Name1, &C::SetName1);
        b.string("Name2", &C::Name2, &C::SetName2);
    }
    if (publishing != P::Names) {
        b.floating("ValueFrom", &C::ValueFrom, &C::SetValueFrom);
        b.floating("ValueTo", &C::ValueTo, &C::SetValueTo);
    }
    b.string("ValueUnit", &C::ValueUnit, &C::SetValueUnit);
    b.event("OnChange");
    return b.build();
}

} // namespace

namespace Gauges {

double rangeSpan(double from, double to, double previous)
{
    // Worked cases: -50..-10 gives 40, -20..80 gives 100, and 10..60 gives 50. For 10..5 the
    // result is -5, and 5..-5 keeps previous.
    if (from < 0 && to < 0)
        return std::fabs(from) - std::fabs(to);
    if (from < 0)
        return std::fabs(to) + std::fabs(from);
    if (to > 0)
        return std::fabs(to) - std::fabs(from);
    return previous;
}

} // namespace Gauges

// --- TSignalSettings ------------------------------------------------------------------------

const ClassInfo &TSignalSettings::staticClassInfo()
{
    return classInfoFor(Publishing::All);
}

const ClassInfo &TSignalSettings::classInfoFor(Publishing publishing)
{
    // All four descriptions are built on the first call, whichever variant is asked for.
    static const ClassInfo names = buildSignalInfo(Publishing::Names);
    static const ClassInfo namesRange = buildSignalInfo(Publishing::NamesRange);
    static const ClassInfo range = buildSignalInfo(Publishing::Range);
    static const ClassInfo all = buildSignalInfo(Publishing::All);
    switch (publishing) {
    case Publishing::Names:
        return names;
    case Publishing::NamesRange:
        return namesRange;
    case Publishing::Range:
        return range;
    case Publishing::All:
        // Breaks out to return all, which is also what any value outside the four named cases
        // gets.
        break;
    }
    return all;
}

void TSignalSettings::setFormatMeasure(std::function<int(const QString &)> measure)
{
    formatMeasure() = std::move(measure);
}

TSignalSettings::TSignalSettings(Publishing publishing)
    : m_publishing(publishing)
{
    // With the defaults, the ranges 0..100 and 0..1000 give a span of 100, 0.1 per digit, 10
    // digits per value and 10 per-mille per value. The constructor already signals a change.
    recompute();
}

void TSignalSettings::recompute()
{
    // The previous span is passed in, so a range with no span of its own keeps the last one. The
    // digital span is truncated to int.
    m_valueSpan = Gauges::rangeSpan(m_valueFrom, m_valueTo, m_valueSpan);
    m_digitalSpan = int(Gauges::rangeSpan(m_digitalFrom, m_digitalTo, m_digitalSpan));
    // A span of zero or below leaves the earlier factors in place, so no division by zero occurs
    // here.
    if (m_digitalSpan > 0)
        m_valuePerDigit = m_valueSpan / m_digitalSpan;
    if (m_valueSpan > 0) {
        m_digitsPerValue = m_digitalSpan / m_valueSpan;
        m_permillePerValue = 1000.0 / m_valueSpan;
        // The widest format part is only re-measured when the value span is positive.
        m_widestFormatPart = Gauges::widestFormatPart(m_valueFormat, formatMeasure());
    }
    changed();
}

void TSignalSettings::SetName1(const QString &name)
{
    // An equal name returns without recomputing or signalling; a new name recomputes even though
    // names do not enter the factors.
    if (name == m_name1)
        return;
    m_name1 = name;
    recompute();
}

void TSignalSettings::SetName2(const QString &name)
{
    if (name == m_name2)
        return;
    m_name2 = name;
    recompute();
}

void TSignalSettings::SetValueFormat(const QString &format)
{
    if (format == m_valueFormat)
        return;
    m_valueFormat = format;
    recompute();
}

void TSignalSettings::SetValueUnit(const QString &unit)
{
    if (unit == m_valueUnit)
        return;
    m_valueUnit = unit;
    recompute();
}

void TSignalSettings::SetValueFrom(float value)
{
    if (value == m_valueFrom)
        return;
    m_valueFrom = value;
    recompute();
}

void TSignalSettings::SetValueTo(float value)
{
    // 0 is replaced before the comparison, so setting 0 again after 0 is a no-op.
    if (value == 0)
        value = 0.0001f;
    if (value == m_valueTo)
        return;
    m_valueTo = value;
    recompute();
}

// --- TMinMax --------------------------------------------------------------------------------

TMinMax::TMinMax()
    : m_maxTime(Clock::instance().now())
    , m_minTime(m_maxTime)
{}

void TMinMax::SetMax(float value)
{
    m_max = value;
    // The value is stored without being compared to the current maximum; deciding whether it is a
    // new extreme is left to the caller.
    m_maxTime = Clock::instance().now();
}

void TMinMax::SetMin(float value)
{
    m_min = value;
    m_minTime = Clock::instance().now();
}

// --- TSectorSettings ------------------------------------------------------------------------

const ClassInfo &TSectorSettings::staticClassInfo()
{
    using C = TSectorSettings;
    // The defaults split 0-1000 into thirds: 0-333, 334-666 and 667-1000.
    static const ClassInfo info =
        ClassBuilder<C, TPersistent>("TSectorSettings")
            .color("Sector1Color", &C::Sector1Color, &C::SetSector1Color, 0x00FFFF)
            .integer("Sector1From", &C::Sector1From, &C::SetSector1From, 0)
            .integer("Sector1To", &C::Sector1To, &C::SetSector1To, 333)
            .color("Sector2Color", &C::Sector2Color, &C::SetSector2Color, 0x008000)
            .integer("Sector2From", &C::Sector2From, &C::SetSector2From, 334)
            .integer("Sector2To", &C::Sector2To, &C::SetSector2To, 666)
            .color("Sector3Color", &C::Sector3Color, &C::SetSector3Color, 0x0000FF)
            .integer("Sector3From", &C::Sector3From, &C::SetSector3From, 667)
            .integer("Sector3To", &C::Sector3To, &C::SetSector3To, 1000)
            .event("OnChange")
            .build();
    return info;
}

TSectorSettings::TSectorSettings()
    : m_sectors{{0x00FFFF, 0, 333}, {0x008000, 334, 666}, {0x0000FF, 667, 1000}}
{}

void TSectorSettings::setColor(int index, TColor color)
{
    // Indexes reach these helpers from the SectorN setters, which pass 0 to 2.
    if (color == m_sectors[index].color)
        return;
    m_sectors[index].color = color;
    changed();
}

void TSectorSettings::setFrom(int index, qint16 from)
{
    Sector &s = m_sectors[index];
    // From equal to To is allowed, giving a sector of one value. A From above To is dropped
    // without a signal, so sector 1 at 0..333 ignores a From of 400. Sectors are not checked
    // against each other.
    if (from == s.from || from > s.to)
        return;
    s.from = from;
    changed();
}

void TSectorSettings::setTo(int index, qint16 to)
{
    Sector &s = m_sectors[index];
    if (to == s.to || to < s.from)
        return;
    s.to = to;
    changed();
}
