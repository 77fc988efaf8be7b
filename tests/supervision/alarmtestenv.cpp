/*
 * Builds a running page for alarm tests: a live page read from the inline module image, a bus on
 * COM1, and the store and recording alarm box installed as the process-wide alarm seams. Helpers
 * seed alarm tables, make alarm sources, run poll cycles and read report files back. The
 * destructor undoes the constructor's installs in reverse order.
 */
#include "alarmtestenv.h"

#include "supervision/localtable.h"
#include "supervision/tableschemas.h"

#include <QFile>

namespace {

// Module 1.2 answers four RAM parameters, all starting at 0; module 1.9 is silent, so requests to
// it go unanswered.
const char *const Image = R"({ "modules": [
    { "group": 1, "station": 2, "ram": { "100": 0, "101": 0, "102": 0, "103": 0 } },
    { "group": 1, "station": 9, "silent": true } ],
  "timing": "none" })";

} // namespace

AlarmPage::AlarmPage()
    : dirs(dir.path(), dir.path())
    , live(Image)
    , store(dir.path())
{
    // The run state is the live page's, restored when it goes.
    setAlarmStore(&store);
    setAlarmBox(&box);
    runState().pageDir = dir.path();
    runState().exeDir = dir.path();
    bus.SetCommPort(COM1);
    bus.Loaded();
}

AlarmPage::~AlarmPage()
{
    // A page read into live goes first, while the store is still there.
    live.root.reset();
    bus.ClosePort();
    setAlarmBox(nullptr);
    // The store is removed last, after the live page and the port are gone.
    setAlarmStore(nullptr);
}

void AlarmPage::addPoint(const QVariantMap &fields, const QString &table)
{
    const QString file = path(table);
    // The table gets the alarm-point schema only when it is missing, so repeated calls add records
    // to the same table.
    if (!LocalTable::exists(file)) {
        const TableSchema &schema = tableSchema(TableKind::AlarmPoints);
        LocalTable::create(file, schema.fields, schema.primaryKey);
    }
    LocalTable t;
    t.open(file);
    // The record is inserted before any field is set, so fields absent from the map keep the
    // values a new record gets.
    t.insert();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        t.setValue(it.key(), it.value());
    t.post();
    t.close();
}

std::unique_ptr<TKivoLarm> AlarmPage::source(const QString &table, bool deleteAlarmAtStart)
{
    auto larm = std::make_unique<TKivoLarm>();
    larm->SetTableName(table);
    larm->SetDeleteAlarmAtStart(deleteAlarmAtStart);
    larm->SetKivoBus(&bus);
    larm->LoadAlarmPoints();
    return larm;
}

void AlarmPage::cycle(int steps)
{
    live.cycle(bus, steps);
}

void AlarmPage::settle()
{
    const TKivoPortType *port = system.findPort(bus.PortHandle());
    // With four RAM entries on the port this runs 2*4+2 = 10 cycles; with no port found it runs 2.
    const int requests = port ? int(port->RamList.size()) : 0;
    cycle(2 * requests + 2);
}

void AlarmPage::tick(qint64 milliseconds)
{
    clock.advance(milliseconds);
    cycle();
}

QStringList AlarmPage::lines(const QString &name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reports end each line with CRLF, so the empty piece after the final CRLF is dropped:
    // "a\r\nb\r\n" gives two lines. A missing file gives an empty list.
    QStringList result = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    if (!result.isEmpty() && result.constLast().isEmpty())
        result.removeLast();
    return result;
}

QStringList AlarmPage::monthlyLog() const
{
    // The log is chosen by the test clock's current date, not the system date.
    return lines(DiskType::monthlyLogName(clock.now().date()));
}
