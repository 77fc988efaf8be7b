#include "alarmtestenv.h"

#include "access/systeminstance.h"
#include "supervision/localtable.h"
#include "supervision/tableschemas.h"

#include <QFile>
#include <QJsonArray>

namespace {

QJsonObject image()
{
    const QJsonObject ram{{QStringLiteral("100"), 0},
                          {QStringLiteral("101"), 0},
                          {QStringLiteral("102"), 0},
                          {QStringLiteral("103"), 0}};
    return QJsonObject{
        {QStringLiteral("modules"), QJsonArray{QJsonObject{{QStringLiteral("group"), 1},
                                                           {QStringLiteral("station"), 2},
                                                           {QStringLiteral("ram"), ram}},
                                               QJsonObject{{QStringLiteral("group"), 1},
                                                           {QStringLiteral("station"), 9},
                                                           {QStringLiteral("silent"), true}}}},
        {QStringLiteral("timing"), QStringLiteral("none")}};
}

} // namespace

AlarmPage::AlarmPage()
    : dirs(dir.path(), dir.path())
    , driver(image())
    , system(driver)
    , store(dir.path())
    , m_savedState(runState())
{
    setKivoSystem(&system);
    setAlarmStore(&store);
    setAlarmBox(&box);
    runState().pageRunning = true;
    runState().pageDir = dir.path();
    runState().exeDir = dir.path();
    bus.SetCommPort(COM1);
    bus.Loaded();
}

AlarmPage::~AlarmPage()
{
    bus.ClosePort();
    setAlarmBox(nullptr);
    setAlarmStore(nullptr);
    setKivoSystem(nullptr);
    runState() = m_savedState;
}

void AlarmPage::addPoint(const QVariantMap &fields, const QString &table)
{
    const QString file = path(table);
    if (!LocalTable::exists(file)) {
        const TableSchema &schema = tableSchema(TableKind::AlarmPoints);
        LocalTable::create(file, schema.fields, schema.primaryKey);
    }
    LocalTable t;
    t.open(file);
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
    for (int i = 0; i < steps; ++i) {
        system.Handle();
        bus.PollSources();
    }
}

void AlarmPage::settle()
{
    const TKivoPortType *port = system.findPort(bus.PortHandle());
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
    QStringList result = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    if (!result.isEmpty() && result.constLast().isEmpty())
        result.removeLast();
    return result;
}

QStringList AlarmPage::monthlyLog() const
{
    return lines(DiskType::monthlyLogName(clock.now().date()));
}
