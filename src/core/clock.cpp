#include "core/clock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
Clock *installedClock = nullptr;
}

Clock &Clock::instance()
{
    return installedClock ? *installedClock : SystemClock::process();
}

void Clock::install(Clock *clock)
{
    installedClock = clock;
}

SystemClock &SystemClock::process()
{
    static SystemClock systemClock;
    return systemClock;
}

QDateTime SystemClock::now() const
{
    const QDateTime real = QDateTime::currentDateTime();
    return m_offsetMs == 0 ? real : real.addMSecs(m_offsetMs);
}

qint64 SystemClock::secondsSinceEpoch() const
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() + m_offsetMs;
    // Whole seconds, rounded down as QDateTime::toSecsSinceEpoch does.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

qint64 SystemClock::tickCount() const
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

void SystemClock::sleep(int milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void SystemClock::startAt(const QDateTime &start)
{
    // Offsets are taken between absolute instants, so a daylight-saving change between the
    // real time and the wanted one does not shift the result by an hour.
    m_offsetMs = QDateTime::currentDateTime().msecsTo(start);
}

QDateTime parseClockSetting(const QString &text)
{
    QString iso = text.trimmed();
    const qsizetype blank = iso.indexOf(u' ');
    if (blank == 10)
        iso[blank] = u'T';
    // A date and time without zone: local time. Offsets and "Z" are refused, because the
    // setting means the wall-clock time an operator would see.
    if (iso.size() < 16 || iso.size() > 23 || iso[10] != u'T' || iso.contains(u'Z') ||
        iso.indexOf(u'+') >= 0 || iso.lastIndexOf(u'-') > 10)
        return {};
    const QDateTime result = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return result.isValid() && result.timeSpec() == Qt::LocalTime ? result : QDateTime();
}

bool startClockFromEnvironment(QString *error)
{
    if (qEnvironmentVariableIsEmpty(ClockEnvironmentVariable))
        return true;
    const QString text = qEnvironmentVariable(ClockEnvironmentVariable);
    const QDateTime start = parseClockSetting(text);
    if (!start.isValid()) {
        if (error)
            *error = QStringLiteral("%1 \"%2\" is not a local date and time such as "
                                    "2026-12-31T23:59:50")
                         .arg(QLatin1String(ClockEnvironmentVariable), text);
        return false;
    }
    SystemClock::process().startAt(start);
    return true;
}
