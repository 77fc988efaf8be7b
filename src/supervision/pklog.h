#pragma once

#include "bus/boundsource.h"
#include "controls/pkbutton.h"
#include "page/strings.h"
#include "supervision/kivologg.h"

#include <memory>

class TKivoBus;

// The log component of a page: a button whose source (TKivoLogg) writes the parameter or
// heat-meter log of its points while the page runs, and whose click shows the log points
// read-only.
//
// The time properties are texts, as the designer shows them; each setter refuses a value out
// of its range with the message the operator sees and keeps the old one.
class TPKLog : public TPKButton
{
    PAGE_CLASS

public:
    TPKLog();
    ~TPKLog() override;

    TKivoLogg &source() const { return m_bound.source(); }

    TKivoBus *KivoBus() const { return m_bound.KivoBus(); }
    TKvLoggType LogType() const { return m_bound->LogType(); }
    void SetLogType(TKvLoggType type) { m_bound->SetLogType(type); }
    TKvLoggFileType LogFileType() const { return m_bound->LogFileType(); }
    void SetLogFileType(TKvLoggFileType type) { m_bound->SetLogFileType(type); }
    QString LogFileName() const { return m_bound->LogFileName(); }
    // Throws Exception("Type no extension") for a name with a ".".
    void SetLogFileName(const QString &name);
    QString LogTableName() const { return m_bound->LogTableName(); }
    void SetLogTableName(const QString &name) { m_bound->SetLogTableName(name); }
    // Published for the designer's sake; never holds a list and is never stored.
    TStrings *LogPoints() const { return m_logPoints.get(); }
    TKvLoggTimeType LogTimeType() const { return m_bound->LogTimeType(); }
    void SetLogTimeType(TKvLoggTimeType type) { m_bound->SetLogTimeType(type); }
    QString LogDay() const { return m_logDay; }
    // 1-31, else Exception("Type LoggDay (1-31)").
    void SetLogDay(const QString &text);
    QString LogHour() const { return m_logHour; }
    // 0-23, else Exception("Type LoggHour (0-23)").
    void SetLogHour(const QString &text);
    QString LogMinute() const { return m_logMinute; }
    // 0-59, else Exception("Type LoggMinute (0-59)").
    void SetLogMinute(const QString &text);
    QString LogSecCycle() const { return m_logSecCycle; }
    // 0-3600, else Exception("Type LoggSecCycle (0-3600)").
    void SetLogSecCycle(const QString &text);

    // While the page runs, loads the log points.
    void Loaded() override;
    // Shows the log points read-only, then runs the page's OnClick.
    void Click() override;

private:
    TBoundSource<TKivoLogg> m_bound{this};
    std::unique_ptr<TStrings> m_logPoints;
    QString m_logDay;
    QString m_logHour;
    QString m_logMinute;
    QString m_logSecCycle;
};
