#pragma once

#include "bus/kivosource.h"
#include "supervision/timechanneltype.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <limits>
#include <vector>

// The data source of a schedule component. On every poll it decides for each schedule point
// whether the point's bit should be on now (forced on or off, or by the windows of today's
// day type) and writes the module's word when the bit differs, so a bit changed by someone
// else is set back on the next poll.
//
// Today's day type is the weekday (1 = Sunday .. 7 = Saturday) unless PKDATE.INI in the
// settings directory lists today's date ("yyyy-mm-dd" in section "SPECIAL DATE") with value 1
// or 2, which gives the special day types 8 and 9.
class TKivoTimeChannel : public TKivoSource
{
    PAGE_CLASS

public:
    static inline const QString SpecialDateFile = QStringLiteral("PKDATE.INI");

    TKivoTimeChannel();
    ~TKivoTimeChannel() override;

    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &name) { m_tableName = name; }

    // Loads the points of the table in its own order. A missing table is reported as "Can not
    // find the database!" and leaves no points; so does a table that cannot be read, with the
    // store's message.
    void LoadTimerPoints();
    const std::vector<TTimeChannelType> &Points() const { return m_points; }
    int DayIndex() const { return m_dayIndex; }

    // Switches every point, while the bus port is open.
    void Poll() override;

    QString tablePath() const;
    // The day index of date: 8 or 9 for a special date of PKDATE.INI, else the weekday.
    static int dayIndexOf(const QDate &date);
    // 1 = Sunday .. 7 = Saturday.
    static int weekdayNumber(const QDate &date);

private:
    // Today and the time of day to the second, looked up again when the clock's second has
    // changed: the local time costs a look at the time zone, and every poll cycle asks for it.
    void readClock();

    std::vector<TTimeChannelType> m_points;
    QString m_tableName;
    int m_dayIndex = 0;
    qint64 m_clockSecond = std::numeric_limits<qint64>::min();
    QDate m_today;
    QTime m_timeOfDay;
};
