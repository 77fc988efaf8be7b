/*
 * Keeps an instrument's value and its digital position in step through the linear mapping of the
 * signal range. update() derives the per-mille, the min/max, sector membership and over/underflow
 * from the stored value. Each callback fires only on a change of state, except valueChange, which
 * fires on every update. The setters only store, so update() must follow them for the derived
 * state to be current.
 */
#include "gauges/analogvalue.h"

#include "core/clock.h"
#include "gauges/drawing.h"
#include "gauges/valueformat.h"

#include <algorithm>
#include <limits>

namespace Gauges {

// With a zero span and from 5, a value of 4 gives -1, 6 gives 1001 and 5 gives 0. Otherwise, with
// from 0 and span 200, a value of 50 gives 250.
int unclampedPermille(double value, double from, double span)
{
    if (span == 0)
        return value < from ? -1 : value > from ? 1001 : 0;
    // Far outside the range only the side matters; keep the number an int.
    const double p = std::clamp(1000.0 / span * (value - from), -1e9, 1e9);
    return round(p);
}

} // namespace Gauges

AnalogValue::AnalogValue(TSignalSettings &signal, TSectorSettings &sectors, TMinMax &minMax)
    : m_signal(signal)
    , m_sectors(sectors)
    , m_minMax(minMax)
{}

bool AnalogValue::setValue(float x)
{
    if (x == m_value)
        return false;
    m_value = x;
    // The value is mapped to digits, rounded half-even and saturated to the qint16 range, so a far
    // out-of-range value is stored as -32768 or 32767.
    const double digital =
        (double(x) - m_signal.ValueFrom()) * m_signal.digitsPerValue() + m_signal.DigitalFrom();
    m_digitalValue =
        qint16(std::clamp(Gauges::round(digital), int(std::numeric_limits<qint16>::min()),
                          int(std::numeric_limits<qint16>::max())));
    return true;
}

bool AnalogValue::setDigitalValue(qint16 d)
{
    if (d == m_digitalValue)
        return false;
    m_digitalValue = d;
    // The inverse mapping, not rounded; it is compared with exact float equality, like
    // rederiveValue.
    m_value = float((d - m_signal.DigitalFrom()) * m_signal.valuePerDigit() + m_signal.ValueFrom());
    return true;
}

bool AnalogValue::rederiveValue()
{
    const float value = float((m_digitalValue - m_signal.DigitalFrom()) * m_signal.valuePerDigit() +
                              m_signal.ValueFrom());
    if (value == m_value)
        return false;
    m_value = value;
    return true;
}

void AnalogValue::refreshTexts()
{
    m_digitalText = QString::number(m_digitalValue);
    m_valueText = Gauges::formatFloat(m_signal.ValueFormat(), m_value);
}

void AnalogValue::update()
{
    refreshTexts();
    int p = Gauges::unclampedPermille(m_value, m_signal.ValueFrom(), m_signal.valueSpan());

    // The min and max per-mille are stored clamped to 0-1000, even when p lies outside the range.
    if (m_minMax.Min() > m_value) {
        m_minMax.SetMin(m_value);
        m_minPermille = std::clamp(p, 0, 1000);
        if (events.minMaxChange)
            events.minMaxChange();
    }
    if (!(m_minMax.Max() >= m_value)) {
        m_minMax.SetMax(m_value);
        m_maxPermille = std::clamp(p, 0, 1000);
        if (events.minMaxChange)
            events.minMaxChange();
    }

    // Sector bounds are inclusive and compared with the unclamped p; callbacks number the sectors
    // 1 to 3.
    for (int i = 0; i < 3; ++i) {
        const TSectorSettings::Sector &s = m_sectors.sector(i);
        const bool inside = s.from <= p && p <= s.to;
        if (inside != m_inSector[i]) {
            m_inSector[i] = inside;
            if (events.sectorChange)
                events.sectorChange(i + 1, inside);
        }
    }

    // The per-mille is clamped before the hooks run: they see the unclamped value as their
    // argument and the clamped one in permille().
    if (p < 0) {
        // Only the first update below the range reports. Going straight from 1200 to -50 reports
        // again, because the underflow flag was still false.
        const bool report = !m_underflow;
        m_underflow = true;
        m_overflow = false;
        m_permille = 0;
        if (report && events.overflow)
            events.overflow(p);
    } else if (p > 1000) {
        const bool report = !m_overflow;
        m_overflow = true;
        m_underflow = false;
        m_permille = 1000;
        if (report && events.overflow)
            events.overflow(p);
    } else {
        // Coming back into range reports once, with the in-range per-mille.
        const bool report = m_overflow || m_underflow;
        m_overflow = m_underflow = false;
        m_permille = p;
        if (report && events.overflow)
            events.overflow(p);
    }

    if (events.valueChange)
        events.valueChange();
}
