/*
 * Switches schedule points to match the time of day. LoadTimerPoints reads the point table through
 * readPointTable, with pointOf turning each record into a TTimeChannelType, and works out today's
 * day index once. Each Poll with an open port refreshes the cached clock and works the day index
 * out again when the weekday no longer matches it. It then reads every point's word and writes it
 * back with the field set or cleared when the wanted state differs. The special dates are looked
 * up by iniInteger, which reads the INI file itself.
 */
#include "supervision/kivotimechannel.h"

#include "access/kivosystem.h"
#include "access/systeminstance.h"
#include "core/clock.h"
#include "core/logging.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/runstate.h"
#include "core/sysdirs.h"
#include "page/classinfo.h"
#include "supervision/editorcontext.h"
#include "supervision/localtable.h"
#include "supervision/pointtable.h"

#include <QDir>
#include <QFile>

namespace {

// Builds one point from the table's current record. The window fields are named by day and window
// number, so day 2, window 3 reads ActiveD2T3, OnD2T3 and OffD2T3 into days[1][2]. A TimerMode
// other than "On" or "Off", an empty one included, gives Timer.
TTimeChannelType pointOf(LocalTable &table)
{
    TTimeChannelType point;
    point.groupAddress = quint16(table.asInteger(QStringLiteral("GroupAddress")));
    point.stationAddress = quint16(table.asInteger(QStringLiteral("StationAddress")));
    point.parameterNumber = quint16(table.asInteger(QStringLiteral("ParameterNumber")));
    point.parameterMask = table.asText(QStringLiteral("ParameterMask"));
    point.timerText = table.asText(QStringLiteral("TimerText"));
    const QString mode = table.asText(QStringLiteral("TimerMode"));
    point.timerMode = mode == QLatin1String("On")    ? TTimeChannelType::On
                      : mode == QLatin1String("Off") ? TTimeChannelType::Off
                                                     : TTimeChannelType::Timer;
    // The field names count from 1, the arrays from 0.
    for (int d = 1; d <= TTimeChannelType::DayCount; ++d) {
        for (int t = 1; t <= TTimeChannelType::WindowCount; ++t) {
            TTimeChannelType::Window &w = point.days[d - 1][t - 1];
            const QString suffix = QStringLiteral("D%1T%2").arg(d).arg(t);
            w.active = table.asBoolean(QStringLiteral("Active") + suffix);
            w.onText = table.asText(QStringLiteral("On") + suffix);
            w.offText = table.asText(QStringLiteral("Off") + suffix);
            w.on = TTimeChannelType::timeOf(w.onText);
            w.off = TTimeChannelType::timeOf(w.offText);
        }
    }
    point.field = AlarmMask::field(point.parameterMask);
    bool ok = false;
    // toUInt yields 0 for text that is no hexadecimal number, and Poll skips a point whose mask is
    // 0 or that has no field; "0008" gives 8.
    point.mask = quint16(point.parameterMask.toUInt(&ok, 16));
    return point;
}

// The integer value of key in section of an INI file (sections and keys without regard to
// case, as the platform's profile functions read them); 0 when there is none.
int iniInteger(const QString &path, const QString &section, const QString &key)
{
    QFile file(Paths::resolve(path));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // A section header sets inSection, and the next header clears it again unless it names the
    // same section.
    bool inSection = false;
    const QStringList lines = QString::fromLatin1(file.readAll()).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            // A header with no "]", or with "]" right after "[", has end <= 0 and matches no
            // section.
            const qsizetype end = line.indexOf(u']');
            inSection = end > 0 &&
                        line.mid(1, end - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || line.startsWith(u';'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // Lines with no "=" or with an empty key are passed over; the first line whose key matches
        // decides the result, even if later lines repeat the key.
        if (equals <= 0 || line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // The profile functions read the leading digits of the value.
        const QString value = line.mid(equals + 1).trimmed();
        qsizetype digits = 0;
        // One sign is allowed before the digits: "12 ; note" gives 12, "-5x" gives -5, while "abc"
        // or a lone "-" leaves text that toInt reads as 0.
        if (digits < value.size() && (value[digits] == u'-' || value[digits] == u'+'))
            ++digits;
        while (digits < value.size() && value[digits].isDigit())
            ++digits;
        return value.left(digits).toInt();
    }
    return 0;
}

} // namespace

const ClassInfo &TKivoTimeChannel::staticClassInfo()
{
    // Built once, on the first call, and registered with TKivoSource as its base.
    static const ClassInfo info =
        ClassBuilder<TKivoTimeChannel, TKivoSource>("TKivoTimeChannel").build();
    return info;
}

TKivoTimeChannel::TKivoTimeChannel()
    : m_tableName(QStringLiteral("TIMER.DB"))
{}

TKivoTimeChannel::~TKivoTimeChannel() = default;

QString TKivoTimeChannel::tablePath() const
{
    // With no page directory the table is looked for in the process's working directory.
    const QString dir = runState().pageDir.isEmpty() ? QDir::currentPath() : runState().pageDir;
    return Paths::join(dir, m_tableName);
}

// Sunday is 7 % 7 + 1 = 1, Monday 1 % 7 + 1 = 2, and Saturday 6 % 7 + 1 = 7.
int TKivoTimeChannel::weekdayNumber(const QDate &date)
{
    // Qt counts Monday 1 .. Sunday 7.
    return date.dayOfWeek() % 7 + 1;
}

int TKivoTimeChannel::dayIndexOf(const QDate &date)
{
    // The file is read again on each call, so an edit to it counts from the next lookup.
    const QString ini = Paths::join(SystemDirs::instance().settingsDir(), SpecialDateFile);
    // The key is the date as text, for example "yyyy-MM-dd" filled in. A missing file, section or
    // key, or any value other than 1 or 2, gives the weekday.
    switch (iniInteger(ini, QStringLiteral("SPECIAL DATE"),
                       date.toString(QStringLiteral("yyyy-MM-dd")))) {
    case 1:
        return 8;
    case 2:
        return 9;
    default:
        return weekdayNumber(date);
    }
}

void TKivoTimeChannel::LoadTimerPoints()
{
    // Cleared first, so that a table that cannot be read leaves the component with no points at
    // all.
    m_points.clear();
    m_dayIndex = dayIndexOf(Clock::instance().now().date());
    std::optional<std::vector<TTimeChannelType>> points = readPointTable(tablePath(), pointOf);
    if (!points)
        return;
    for (const TTimeChannelType &point : *points) {
        // A point with an unreadable mask is reported here but kept in the list; Poll passes over
        // it on every cycle.
        if (!point.field)
            qCWarning(lcLogg).noquote()
                << QStringLiteral("%1: the mask \"%2\" of schedule point %3.%4.%5 is no "
                                  "hexadecimal number; the point is not switched")
                       .arg(m_tableName, point.parameterMask)
                       .arg(point.groupAddress)
                       .arg(point.stationAddress)
                       .arg(point.parameterNumber);
    }
    m_points = std::move(*points);
}

void TKivoTimeChannel::Poll()
{
    const qint32 handle = openPortHandle();
    // A negative handle means the bus port is not open.
    if (handle < 0 || m_points.empty())
        return;
    readClock();
    // On a special day the index is 8 or 9, which no weekday number equals, so dayIndexOf reads
    // the INI file again on each poll of that day. At midnight the weekday changes and the index
    // follows.
    if (weekdayNumber(m_today) != m_dayIndex)
        m_dayIndex = dayIndexOf(m_today);
    const QTime time = m_timeOfDay;

    TKivoSystemType &system = *KivoSystem();
    TimerStatusView *view = timerStatusView();
    for (const TTimeChannelType &point : m_points) {
        if (!point.field || point.mask == 0)
            continue;
        quint16 word = 0;
        // The error starts nonzero, and the point is skipped unless the read reports 0.
        quint16 error = 1;
        system.KivoRamReadExList(handle, point.groupAddress, point.stationAddress,
                                 point.parameterNumber, word, error);
        if (error != 0)
            continue;
        // With shift 3 and field mask 1, the word 0x000C gives the field (0x000C >> 3) & 1 = 1, so
        // the bit is on.
        const quint16 field = quint16(word >> point.field->shift) & point.field->mask;
        const bool onNow = field == 1;
        const bool wanted = point.wanted(m_dayIndex, time);
        if (wanted != onNow) {
            // The field is set to exactly 1 or cleared: with a one-bit mask this is setting or
            // clearing the bit; a wider field never has other bits of it switched on.
            const quint16 cleared = quint16(word & ~point.mask);
            // With mask 0x0008 and shift 3 and the word 0x000C, clearing gives 0x0004 and setting
            // gives 0x0004 | 0x0008 = 0x000C.
            const quint16 next = wanted ? quint16(cleared | (1u << point.field->shift)) : cleared;
            // The write's error is not looked at. A write that did not take leaves the bit
            // different, and the next poll tries again.
            quint16 writeError = 0;
            system.KivoRamWriteExList(handle, point.groupAddress, point.stationAddress,
                                      point.parameterNumber, next, writeError);
        }
        // The open editor is shown the state the schedule wants, not the bit as read.
        if (view && view->showsPoint(point.groupAddress, point.stationAddress,
                                     point.parameterNumber, point.parameterMask))
            view->setTimerStatus(wanted);
    }
}

void TKivoTimeChannel::readClock()
{
    // Only a change of the second costs a full local-time lookup. The first call always gets one,
    // because m_clockSecond starts at the smallest qint64.
    const qint64 second = Clock::instance().secondsSinceEpoch();
    if (second == m_clockSecond)
        return;
    const QDateTime now = Clock::instance().now();
    // The cache is keyed on the second of the time actually stored, so a tick between the two
    // clock reads cannot pair one second's key with another second's time.
    m_clockSecond = now.toSecsSinceEpoch();
    m_today = now.date();
    // Milliseconds are dropped, so the windows are compared in whole seconds.
    m_timeOfDay = QTime(now.time().hour(), now.time().minute(), now.time().second());
}
