/*
 * Checks the clock override. parseClockSetting reads a PANO_CLOCK value as a local date and time,
 * and startClockFromEnvironment offsets the process's SystemClock so that Clock::instance() starts
 * at that time and keeps running. A refused value yields an error text and leaves the offset at 0.
 * ClockSetting wraps each test so that the variable and the offset are restored afterwards.
 */
#include "core/clock.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// Sets PANO_CLOCK for one test and restores what was there.
class ClockSetting
{
public:
    // Records whether the variable existed and its old value before overwriting it.
    explicit ClockSetting(const QByteArray &value)
        : m_wasSet(qEnvironmentVariableIsSet(ClockEnvironmentVariable))
        , m_previous(qgetenv(ClockEnvironmentVariable))
    {
        qputenv(ClockEnvironmentVariable, value);
    }
    // Restores the variable, then clears the offset. The offset is process state apart from the
    // variable, so without the reset later tests would run on a shifted clock.
    ~ClockSetting()
    {
        if (m_wasSet)
            qputenv(ClockEnvironmentVariable, m_previous);
        else
            qunsetenv(ClockEnvironmentVariable);
        SystemClock::process().resetOffset();
    }

private:
    bool m_wasSet;
    QByteArray m_previous;
};

// Accepted: 'T' or a space between date and time, surrounding spaces, no seconds (50 s earlier)
// and milliseconds. A date alone, an impossible day, any zone mark, other layouts and words give
// an invalid QDateTime.
TEST(Clock, TheSettingIsALocalDateAndTime)
{
    const QDateTime end(QDate(2026, 12, 31), QTime(23, 59, 50));
    const struct
    {
        const char *text;
        QDateTime expected;
    } cases[] = {
        {"2026-12-31T23:59:50", end},
        {"2026-12-31 23:59:50", end},
        {" 2026-12-31T23:59:50 ", end},
        {"2026-12-31T23:59", end.addSecs(-50)},
        {"2026-12-31T23:59:50.500", end.addMSecs(500)},
        {"2026-12-31", {}},
        {"2026-12-32T00:00:00", {}},
        {"2026-12-31T23:59:50Z", {}},
        {"2026-12-31T23:59:50+02:00", {}},
        {"2026-12-31T23:59:50-02:00", {}},
        {"31.12.2026 23:59:50", {}},
        {"tomorrow", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseClockSetting(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(Clock, PanoClockStartsTheSystemClockAtThatTimeAndLetsItRun)
{
    ClockSetting setting("2026-12-31T23:59:50");
    QString error;
    ASSERT_TRUE(startClockFromEnvironment(&error)) << error.toStdString();
    const QDateTime start(QDate(2026, 12, 31), QTime(23, 59, 50));
    const QDateTime first = Clock::instance().now();
    // However slow the machine, the clock is where it was set, not where the real one is.
    EXPECT_GE(first, start);
    // The upper bound of 60 s past the set time fails if the clock shows real time instead.
    EXPECT_LT(first, start.addSecs(60));
    const QDateTime later = Clock::instance().now();
    EXPECT_GE(later, first);
    EXPECT_EQ(first.timeSpec(), Qt::LocalTime);
}

TEST(Clock, TheSecondsCountedAreThoseOfTheClocksTime)
{
    ClockSetting setting("2026-12-31T23:59:50");
    ASSERT_TRUE(startClockFromEnvironment());
    const qint64 before = Clock::instance().now().toSecsSinceEpoch();
    // Read between two now() calls, so it must come from the same shifted clock.
    const qint64 seconds = Clock::instance().secondsSinceEpoch();
    const qint64 after = Clock::instance().now().toSecsSinceEpoch();
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
}

TEST(Clock, AWrongSettingIsRefusedAndTheClockStaysReal)
{
    ClockSetting setting("31.12.2026");
    QString error;
    EXPECT_FALSE(startClockFromEnvironment(&error));
    // The error quotes the refused value and gives an example of the accepted form; the offset
    // stays 0.
    EXPECT_EQ(error, QStringLiteral("PANO_CLOCK \"31.12.2026\" is not a local date and time such "
                                    "as 2026-12-31T23:59:50"));
    EXPECT_EQ(SystemClock::process().offsetMs(), 0);
}

TEST(Clock, WithoutASettingTheClockIsReal)
{
    // An empty value counts as no setting: success, no offset, and time within a minute of real
    // time.
    ClockSetting setting("");
    EXPECT_TRUE(startClockFromEnvironment());
    EXPECT_EQ(SystemClock::process().offsetMs(), 0);
    const QDateTime real = QDateTime::currentDateTime();
    EXPECT_LT(qAbs(real.msecsTo(SystemClock::process().now())), 60000);
}

} // namespace
