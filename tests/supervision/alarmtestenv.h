#pragma once

#include "bus/kivobus.h"
#include "supervision/alarmcontext.h"
#include "supervision/disktype.h"
#include "supervision/kivolarm.h"
#include "support/livepage.h"
#include "support/testseams.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>
#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The alarm box as the tests see it: remembers what it was shown.
class RecordingAlarmBox : public AlarmBox
{
public:
    void showAlarm(const QString &type) override
    {
        shownTypes.append(type);
        shown = true;
    }
    bool isAlarmShown() const override { return shown; }

    QStringList shownTypes;
    bool shown = false;
};

// A running page in a temporary page directory: the test clock (at 2026-01-05 08:00), the alarm
// store and a recording alarm box installed, a simulated bus with a bus component of its own on
// an open port (COM1), recorded messages and program starts. Module 1.2 answers with RAM
// 100-103 = 0; module 1.9 is silent. A page read into live (load) runs on the same bus system.
class AlarmPage
{
public:
    AlarmPage();
    ~AlarmPage();
    AlarmPage(const AlarmPage &) = delete;
    AlarmPage &operator=(const AlarmPage &) = delete;

    // Adds a record to the alarm table (created on first use); fields not named get the
    // new-record values.
    void addPoint(const QVariantMap &fields, const QString &table = QStringLiteral("LARM.DB"));
    // An alarm source on the bus, its points loaded.
    std::unique_ptr<TKivoLarm> source(const QString &table = QStringLiteral("LARM.DB"),
                                      bool deleteAlarmAtStart = true);

    // steps poll cycles: one bus transfer, then every source of the bus component polls.
    void cycle(int steps = 1);
    // Enough cycles for every standing request to be answered at least once more.
    void settle();
    // Advances the clock and runs one poll cycle.
    void tick(qint64 milliseconds = 1000);

    QString path(const QString &name) const { return dir.filePath(name); }
    QStringList lines(const QString &name) const;
    QStringList active() const { return lines(QStringLiteral("aktiv.rpt")); }
    QStringList passive() const { return lines(QStringLiteral("passiv.rpt")); }
    QStringList monthlyLog() const;

    QTemporaryDir dir;
    ManualClock clock;
    ScriptedMessages messages;
    RecordingLauncher launcher;
    FixedDirs dirs;
    LivePage live;
    SimulatedBus &driver = live.driver;
    TKivoSystemType &system = live.system;
    TKivoBus bus;
    DiskType store;
    RecordingAlarmBox box;
};
