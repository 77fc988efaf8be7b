/*
 * Implements TTimer against Clock: Activate notes the current second, and each TimeOut adds the
 * seconds the clock moved since the last second seen.
 */
#include "supervision/ttimer.h"

#include "core/clock.h"

#include <algorithm>

qint64 TTimer::clockSecond()
{
    return Clock::instance().secondsSinceEpoch();
}

void TTimer::Activate(quint16 seconds)
{
    m_limit = seconds;
    m_counter = 0;
    m_running = true;
    m_lastSecond = clockSecond();
}

bool TTimer::TimeOut()
{
    return m_running && TimeOut(clockSecond());
}

bool TTimer::TimeOut(qint64 clockSecond)
{
    if (!m_running || clockSecond == m_lastSecond)
        return false;
    // A clock set back counts nothing; the count is kept within its 16 bits.
    const qint64 elapsed = std::max<qint64>(0, clockSecond - m_lastSecond);
    // From Activate(3) at second 100, polls at 100, 102 and 105 count 0, 2 and 5; the last returns
    // true.
    m_counter = quint16(std::min<qint64>(0xFFFF, m_counter + elapsed));
    m_lastSecond = clockSecond;
    if (m_counter < m_limit)
        return false;
    m_running = false;
    return true;
}
