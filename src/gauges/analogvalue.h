#pragma once

#include "gauges/signalsettings.h"

#include <QString>
#include <functional>

// The value model of an analog instrument: the engineering value and its digital position,
// the per-mille position in the signal range that drives every bar, pointer and level, the
// minimum/maximum tracker, the three sectors and the overflow state.
//
// Events are raised once on a change of state: a sector is reported when it is entered and
// when it is left; an overflow when the value leaves the range (below or above) and once more
// when it returns.
class AnalogValue
{
public:
    AnalogValue(TSignalSettings &signal, TSectorSettings &sectors, TMinMax &minMax);

    struct Events
    {
        // The value left or re-entered the range; the per-mille is not clamped (below 0 or
        // above 1000 while out of range).
        std::function<void(int permille)> overflow;
        std::function<void(int sector, bool enter)> sectorChange; // sector 1-3
        std::function<void()> minMaxChange;
        std::function<void()> valueChange;
    };
    Events events;

    float value() const { return m_value; }
    qint16 digitalValue() const { return m_digitalValue; }
    // 0-1000 after the model ran.
    int permille() const { return m_permille; }
    QString valueText() const { return m_valueText; }
    QString digitalText() const { return m_digitalText; }
    bool overflowed() const { return m_overflow; }
    bool underflowed() const { return m_underflow; }
    bool inSector(int sector) const { return m_inSector[sector - 1]; }
    int minPermille() const { return m_minPermille; }
    int maxPermille() const { return m_maxPermille; }

    // Both return false and change nothing when the value is the current one. They only
    // store the value and its digital position; update() runs the model.
    bool setValue(float x);
    bool setDigitalValue(qint16 d);

    // The value of the digital position in the range as it is now (after the page set the
    // range); false when it stays.
    bool rederiveValue();

    // The value and digital texts again, after a change of the value format.
    void refreshTexts();

    // The model: texts, per-mille, minimum/maximum, sectors, overflow, then valueChange.
    void update();

private:
    TSignalSettings &m_signal;
    TSectorSettings &m_sectors;
    TMinMax &m_minMax;
    float m_value = 0;
    qint16 m_digitalValue = 0;
    int m_permille = 0;
    QString m_valueText;
    QString m_digitalText;
    bool m_inSector[3] = {false, false, false};
    bool m_overflow = false;
    bool m_underflow = false;
    int m_minPermille = 0;
    int m_maxPermille = 0;
};

namespace Gauges {

// The unclamped per-mille position of value in a range starting at from with the given span.
// A range without a span (from equal to to) has no position inside: a value below from is
// taken as under the range, above it as over the range, and from itself as 0.
int unclampedPermille(double value, double from, double span);

} // namespace Gauges
