#pragma once

#include "bus/heatrecord.h"
#include "bus/kivosource.h"
#include "supervision/disktype.h"
#include "supervision/loggtype.h"
#include "supervision/ttimer.h"

#include <QString>
#include <vector>

class TKivoSystemType;

// The data source of a log component. It loads the log points of its table once, at page
// start, and writes one line (text log) or one record (table log) per point whenever its
// schedule falls due, all points of a pass stamped with the time the pass began.
//
// BySecond logs every point within one poll from the standing reads, every LogSecCycle seconds.
// The other schedules log one point per poll with reads that wait for the module, so that no
// poll waits for more than one answer.
class TKivoLogg : public TKivoSource
{
    PAGE_CLASS

public:
    // The values of a heat-meter point as a log holds them: the numbers scaled by their
    // decimals, the texts formatted as the text log writes them.
    struct HeatValues
    {
        qint32 version = 0;
        double energy = 0;
        double power = 0;
        double volume = 0;
        double flow = 0;
        double forwardTemp = 0;
        double returnTemp = 0;
        double tempDiff = 0;
        qint32 errorCode = 0;
        QString energyUnit;
        QString powerUnit;
        // Version, Energy, Power, Volume, Flow, Forward_Temp, Return_Temp, Temp_Diff,
        // Error_Code.
        QString versionText, energyText, powerText, volumeText, flowText, forwardTempText,
            returnTempText, tempDiffText, errorCodeText;
    };

    TKivoLogg();
    ~TKivoLogg() override;

    TKvLoggType LogType() const { return m_logType; }
    void SetLogType(TKvLoggType type) { m_logType = type; }
    TKvLoggFileType LogFileType() const { return m_logFileType; }
    void SetLogFileType(TKvLoggFileType type) { m_logFileType = type; }
    QString LogFileName() const { return m_logFileName; }
    void SetLogFileName(const QString &name) { m_logFileName = name; }
    QString LogTableName() const { return m_logTableName; }
    void SetLogTableName(const QString &name) { m_logTableName = name; }
    TKvLoggTimeType LogTimeType() const { return m_logTimeType; }
    void SetLogTimeType(TKvLoggTimeType type) { m_logTimeType = type; }
    quint16 LogDay() const { return m_logDay; }
    void SetLogDay(quint16 day) { m_logDay = day; }
    quint16 LogHour() const { return m_logHour; }
    void SetLogHour(quint16 hour) { m_logHour = hour; }
    quint16 LogMinute() const { return m_logMinute; }
    void SetLogMinute(quint16 minute) { m_logMinute = minute; }
    quint16 LogSecCycle() const { return m_logSecCycle; }
    void SetLogSecCycle(quint16 seconds) { m_logSecCycle = seconds; }

    // Loads the points of the table, first to last, each with its meter type undetermined. A
    // missing table is reported as "Can not find the database!" and leaves no points; so does
    // a table that cannot be read, with the store's message.
    void LoadLogPoints();
    const std::vector<TLoggType> &Points() const { return m_points; }

    // The schedule: nothing while there are no points or the bus port is closed.
    void Poll() override;

    // The path of the log point table: the page's directory and LogTableName.
    QString tablePath() const;
    // The text log's or table log's file name: LogFileName + ".logg" or ".db".
    QString logFileName() const;

    // A pass is being logged, one point per poll.
    bool PassInProgress() const { return m_inProgress; }
    // The last heat-meter reading.
    const HeatValues &LastHeat() const { return m_heat; }

    // The values of a decoded heat-meter record; the texts with decimalSeparator.
    static HeatValues heatValues(const HeatRecord &record, const QString &decimalSeparator);
    // The scaled value of a parameter point for the word read.
    static double parameterValue(const TLoggType &point, quint16 word);

private:
    enum class ReadKind
    {
        Queued,
        Direct
    };

    void pollBySecond(qint32 handle);
    void pollStepped(qint32 handle);
    bool due(const QDateTime &now) const;
    void logPoint(TKivoSystemType &system, qint32 handle, TLoggType &point, ReadKind kind);
    void logParameter(TKivoSystemType &system, qint32 handle, const TLoggType &point,
                      ReadKind kind);
    void logHeatmeter(TKivoSystemType &system, qint32 handle, TLoggType &point, ReadKind kind);
    // Reads the meter's record by the point's meter type; the record kind to decode.
    int readMeter(TKivoSystemType &system, qint32 handle, TLoggType &point, ReadKind kind,
                  QByteArray &record);
    void write(const QString &line, const TableLogRecord &record);
    // Writes the records a pass of BySecond has gathered into the table log.
    void flushTableRecords();
    DiskType store() const;

    std::vector<TLoggType> m_points;
    TKvLoggType m_logType = TKvLoggType::Parameter;
    TKvLoggFileType m_logFileType = TKvLoggFileType::Paradox5;
    QString m_logFileName;
    QString m_logTableName;
    TKvLoggTimeType m_logTimeType = TKvLoggTimeType::EachMinute;
    quint16 m_logDay = 1;
    quint16 m_logHour = 0;
    quint16 m_logMinute = 0;
    quint16 m_logSecCycle = 10;
    TTimer m_delayTimer;

    // The pass.
    QString m_passTime;
    qint32 m_pointIndex = 0;
    bool m_inProgress = false;
    bool m_done = false;
    // 100 matches no real minute, so that the first minute starts a pass.
    quint16 m_lastMinute = 100;

    HeatValues m_heat;
    quint16 m_textError = 0;

    // While a BySecond pass logs into a table, its records are gathered and written together.
    bool m_gathering = false;
    QList<TableLogRecord> m_gathered;
};
