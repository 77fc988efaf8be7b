#pragma once

#include <QDateTime>

// The clock seam: wall-clock time, the millisecond tick count and sleeping. Tests install a
// clock whose time they set.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Milliseconds from an arbitrary start; never runs backwards on the system clock.
    virtual qint64 tickCount() const = 0;
    virtual void sleep(int milliseconds) = 0;

    static Clock &instance();
    // Installs clock (not owned); nullptr restores the system clock.
    static void install(Clock *clock);
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    qint64 tickCount() const override;
    void sleep(int milliseconds) override;
};
