#pragma once

#include "bus/kivosource.h"
#include "supervision/alarmaddress.h"
#include "supervision/larmtype.h"

#include <QString>
#include <vector>

class AlarmStatusView;
class DiskType;
class TKivoSystemType;

// The data source of an alarm component. It loads the alarm points of its table and, on every
// poll of its bus component, reads each point's parameter, decides whether the point is in
// alarm and, on every change of alarm state, writes alarm lines through the alarm store, shows
// the alarm box and may start the point's command. After the points it drives the A-alarm
// output bit.
//
// Reads are standing requests: a value read on one poll is the answer to a request of an
// earlier poll, and a point whose read has not been answered (yet) keeps its state, except a
// silent-module point, for which no answer is the alarm.
class TKivoLarm : public TKivoSource
{
    PAGE_CLASS

public:
    // The kinds of evaluation, chosen by the width of a point's mask.
    enum class Evaluation
    {
        None,
        Analogue,
        Digital,
        SilentModule
    };

    TKivoLarm();
    ~TKivoLarm() override;

    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &name) { m_tableName = name; }
    bool DeleteAlarmAtStart() const { return m_deleteAlarmAtStart; }
    void SetDeleteAlarmAtStart(bool on) { m_deleteAlarmAtStart = on; }
    const AlarmOutput &Output() const { return m_output; }
    void SetOutput(const AlarmOutput &output) { m_output = output; }

    // Loads the points of the table in key order, all inactive; empties both report files
    // (DeleteAlarmAtStart) or the status report only. A missing table is reported as "Can not
    // find the database!" and leaves no points; so does a table that cannot be read, with the
    // store's message.
    void LoadAlarmPoints();
    // The points, in key order; empty until loaded.
    const std::vector<TLarmType> &Points() const { return m_points; }
    bool PointsLoaded() const { return m_loaded; }

    // Evaluates every point and then drives the A-alarm output, while the bus port is open.
    void Poll() override;

    // The value text of an analogue point for its alarm line: two decimals when scale is
    // below 1, else a whole number; the decimal separator is the locale's.
    static QString analogueText(double value, double scale);
    // The scaled value of an analogue point for its field value.
    static double scaledValue(const TLarmType &point, quint16 fieldValue);

    // The path of the table: the page's directory and TableName.
    QString tablePath() const;

private:
    // One point on one poll; inlined into Poll's walk over the points.
    Q_ALWAYS_INLINE void evaluate(TKivoSystemType &system, TLarmType &point, qint32 handle,
                                  qint64 &clockSecond);
    // Raise with delay for an inactive point: true when it becomes active on this poll.
    static bool raiseWithDelay(TLarmType &point, qint64 &clockSecond);
    // The value text of the point's alarm line: analogueText, or "1"/"0" for the bit of a
    // digital point and for a silent module.
    static QString lineValueText(Evaluation kind, const TLarmType &point, double scaled,
                                 quint16 fieldValue, quint16 error);
    QString alarmLine(const TLarmType &point, const QString &valueText) const;
    // The point becomes active or inactive: its lines, the alarm box, its command.
    Q_DECL_COLD_FUNCTION void activated(TLarmType &point, const QString &valueText);
    Q_DECL_COLD_FUNCTION void deactivated(TLarmType &point, const QString &valueText);
    void driveOutput(qint32 handle);
    // The status of the point an open alarm point editor shows.
    void showStatus(AlarmStatusView &view) const;

    std::vector<TLarmType> m_points;
    bool m_loaded = false;
    QString m_tableName;
    AlarmOutput m_output;
    bool m_deleteAlarmAtStart = true;
};
