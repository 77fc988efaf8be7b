#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class LocalTable;

// One record of a table log, as the logging hands it to the store (see WriteDBLogg).
struct TableLogRecord
{
    qint32 groupAddress = 0;
    qint32 stationAddress = 0;
    qint32 parameterNumber = 0;
    QString parameterMask;
    QString text;
    QString customerNumber;
    double parameterValue = 0;
    QString unit;
    qint32 version = 0;
    double energy = 0;
    QString energyUnit;
    double power = 0;
    QString powerUnit;
    double volume = 0;
    double flow = 0;
    double forwardTemp = 0;
    double returnTemp = 0;
    double tempDiff = 0;
    qint32 errorCode = 0;
    bool silent = false;
};

// A table name in ALarmList: an alarm table with an unacknowledged A-alarm.
struct TALarmType
{
    QString tableName;
};

// The alarm store: the report of unacknowledged alarms ("aktiv.rpt"), the report of points in
// alarm now ("passiv.rpt") and one alarm log per month ("yymm.log"), all in the page's
// directory; the acknowledgement codes ("code.ini" in the program's directory); the list of
// alarm tables with an unacknowledged A-alarm; and the writers of the text and table logs.
//
// Report files are rewritten atomically: a crash at any moment leaves the old or the new file.
// A file that cannot be read or written is reported in the kivo.alarm logging category and kept
// as the last store problem, which the alarm/log window shows once.
class DiskType
{
public:
    enum class Report
    {
        Active,
        Passive
    };

    // The kinds of file WriteLarm writes to.
    static inline const QString ActiveReportName = QStringLiteral("aktiv.rpt");
    static inline const QString PassiveReportName = QStringLiteral("passiv.rpt");
    static inline const QString MonthlyLogKind = QStringLiteral("date");
    static inline const QString CodeFileName = QStringLiteral("code.ini");

    // Status codes of WriteLarm.
    enum StatusCode : quint16
    {
        DeactivatedCode = 0,
        ActivatedCode = 1,
        ReceiptCode = 2
    };

    // directory: where the reports and logs live; empty means the current directory at each
    // use (the page's directory while a page runs).
    explicit DiskType(QString directory = {});

    QString directory() const;
    void setDirectory(const QString &directory) { m_directory = directory; }
    QString reportPath(Report report) const;
    // The monthly alarm log of the month of date.
    QString monthlyLogPath(const QDate &date) const;
    static QString monthlyLogName(const QDate &date);

    // True when tableName has an unacknowledged A-alarm (exact comparison).
    bool CheckIfALarm(const QString &tableName) const;
    void DeleteALarmList();
    // Rebuilds the list from the A-alarm lines of "aktiv.rpt".
    void ReInitAlarmList();
    void SetAlarm(const QString &tableName, bool on);
    const QList<TALarmType> &ALarmList() const { return m_alarmList; }

    // True when a line of the code file equals code.
    bool CheckKvittCode(const QString &code) const;

    // Appends line with the status of code (0 ";Deactivated", 1 ";Activated", 2 ";Receipt;" and
    // extra) to "aktiv.rpt", "passiv.rpt" or, for kind "date", this month's alarm log. An
    // A-alarm activation adds its table to ALarmList.
    void WriteLarm(const QString &kind, const QString &line, const QString &extra, quint16 code);
    // Empties both reports and ALarmList.
    void DeleteRpt();
    // Empties "passiv.rpt", then rebuilds ALarmList.
    void DeletePassiveRpt();
    // Removes every line with this alarm key from "passiv.rpt".
    void RemovePassivLarm(const QString &key);

    // The receipt of an unacknowledged alarm: the line at row of "aktiv.rpt" (or, when the file
    // has changed, the first line equal to line) is removed from it, a receipt line with code
    // goes to this month's alarm log and ALarmList is rebuilt. False when no such line is
    // listed or "aktiv.rpt" could not be rewritten. The caller checks the code first.
    bool ReceiptActiveLine(int row, const QString &line, const QString &code);

    // The lines of a report; a missing file reads as empty.
    QStringList readReport(Report report);
    bool reportExists(Report report) const;

    // Appends line to the text log file (relative to the directory).
    void WriteTextLogg(const QString &fileName, const QString &line);
    // Appends a record to the table log tableName (relative to the directory), creating the
    // table on first use. timeText is read back as the record's date and time. Throws
    // ETableError, for example a key violation when the record's time and point are logged
    // already.
    void WriteDBLogg(const QString &tableName, const QString &timeText,
                     const TableLogRecord &record);
    // The records of one pass, all stamped timeText, written together: a record the table
    // refuses for its key is handed to refused and the others are written. Throws ETableError
    // for any other failure, and then nothing of the pass is written.
    void WriteDBLogg(const QString &tableName, const QString &timeText,
                     const QList<TableLogRecord> &records,
                     const std::function<void(const TableLogRecord &, const QString &)> &refused);

    // The last problem with a file, until taken; the alarm/log window shows it once.
    QString lastStoreProblem() const { return m_lastProblem; }
    QString takeStoreProblem();

    // Called whenever a report file has been written, so that the alarm/log window reloads it.
    void setReportChangedHandler(std::function<void(Report)> handler);
    // Called with every store problem as it happens.
    void setProblemHandler(std::function<void(const QString &)> handler);

private:
    QString filePath(const QString &name) const;
    // Opens the table log, creating it first when there is none.
    void openTableLog(LocalTable &table, const QString &tableName) const;
    bool readLines(const QString &path, QStringList &lines);
    bool appendLine(const QString &path, const QString &line);
    bool rewrite(const QString &path, const QStringList &lines);
    void reportProblem(const QString &text);
    void reportChanged(Report report);

    QString m_directory;
    QList<TALarmType> m_alarmList;
    QString m_lastProblem;
    std::function<void(Report)> m_reportChanged;
    std::function<void(const QString &)> m_problemHandler;
};
