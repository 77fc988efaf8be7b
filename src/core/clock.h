#pragma once

#include <QDateTime>

// The clock seam: wall-clock time, the millisecond tick count and sleeping. Tests install a
// clock whose time they set.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // The seconds of now() since 1970-01-01T00:00:00Z: what counters of seconds read in every
    // poll cycle need, without the look-up of the local time zone that now() makes.
    virtual qint64 secondsSinceEpoch() const { return now().toSecsSinceEpoch(); }
    // Milliseconds from an arbitrary start; never runs backwards on the system clock.
    virtual qint64 tickCount() const = 0;
    virtual void sleep(int milliseconds) = 0;

    static Clock &instance();
    // Installs clock (not owned); nullptr restores the system clock.
    static void install(Clock *clock);
};

// The real clock. Its wall-clock time can be shifted by a fixed offset, so that a demonstration
// can start just before a month end or a weekend and let time run on from there.
class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    qint64 secondsSinceEpoch() const override;
    qint64 tickCount() const override;
    void sleep(int milliseconds) override;

    // From now on now() reads start at this moment and runs on at the real clock's pace.
    void startAt(const QDateTime &start);
    // Back to the real time.
    void resetOffset() { m_offsetMs = 0; }
    qint64 offsetMs() const { return m_offsetMs; }

    // The one system clock of the process (what Clock::instance() returns when no other clock
    // is installed).
    static SystemClock &process();

private:
    qint64 m_offsetMs = 0;
};

// The environment variable that sets the program's clock: a local date and time such as
// 2026-12-31T23:59:50 (a blank instead of the "T" is accepted too).
inline constexpr char ClockEnvironmentVariable[] = "PANO_CLOCK";

// Reads a PANO_CLOCK value; an invalid QDateTime when text is not a local date and time.
QDateTime parseClockSetting(const QString &text);

// When PANO_CLOCK is set and not empty, starts the process's system clock at that time. Returns
// false, with a one-line explanation in error, when the value cannot be read; the clock is then
// unchanged.
bool startClockFromEnvironment(QString *error = nullptr);
