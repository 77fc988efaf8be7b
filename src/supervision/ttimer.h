#pragma once

#include <QtGlobal>

// The delay timer of alarm points and of per-second logging: a plain object, not a window
// timer, that counts the whole seconds the clock moves on between the polls that ask it.
//
//   timer.Activate(10);            // the condition starts to hold
//   ...
//   if (timer.TimeOut())           // asked on every later poll while it holds
//       raise();
//
// It counts from the clock's time in whole seconds, so a poll gap of any length counts in full
// and a clock set back counts nothing.
class TTimer
{
public:
    // Clears limit and counter and stops the timer.
    void Init()
    {
        m_limit = 0;
        m_counter = 0;
        m_running = false;
    }
    // Starts counting towards seconds from the clock's current second.
    void Activate(quint16 seconds);
    // False while not running or while the clock is still in the second last seen. Otherwise
    // counts the seconds since then and, once the count reaches the limit, stops and is true.
    bool TimeOut();
    // The same with the clock's current time given as whole seconds since the epoch.
    bool TimeOut(qint64 clockSecond);
    quint16 GetTimeCounter() const { return m_counter; }

    quint16 Limit() const { return m_limit; }
    // True when Init would change nothing.
    bool IsClear() const { return !m_running & (m_limit == 0) & (m_counter == 0); }
    bool Running() const { return m_running; }

    // The clock's current time in whole seconds since the epoch.
    static qint64 clockSecond();

private:
    qint64 m_lastSecond = 0;
    quint16 m_limit = 0;
    quint16 m_counter = 0;
    bool m_running = false;
};
