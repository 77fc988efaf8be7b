// Evaluating 2,000 alarm points in one poll step (the alarm source's Poll: each point's standing
// read, its evaluation and delay) against reading the same 2,000 values alone (the standing reads
// without anything done with them): what the alarm evaluation adds to the bus reads it needs.
//
// The points are digital, analogue and silent-module points of 40 modules, all of them answered;
// some are in alarm, some count a delay, as on a plant in operation. The stored answers do not
// change while measured, as in a real poll step, where the bus system refreshes one request per
// step; so nothing changes state and no alarm line is written (lines are written on changes
// only). Points counting a delay are evaluated in full on every step.

#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "access/systeminstance.h"
#include "benchratio.h"
#include "bus/kivobus.h"
#include "core/clock.h"
#include "core/runstate.h"
#include "supervision/kivolarm.h"
#include "supervision/localtable.h"
#include "supervision/tableschemas.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int PointCount = 2000;
constexpr int Modules = 40;
constexpr int PointsPerModule = PointCount / Modules;

struct Address
{
    quint16 group, station, parameter;
};

Address addressOf(int n)
{
    const int module = n / PointsPerModule;
    return {quint16(module / 20), quint16(1 + module % 20), quint16(100 + n % PointsPerModule)};
}

// The module values: every fifth analogue value is above its limit, every seventh bit is set.
QJsonObject busImage()
{
    QJsonArray modules;
    for (int m = 0; m < Modules; ++m) {
        QJsonObject ram;
        for (int i = 0; i < PointsPerModule; ++i) {
            const int n = m * PointsPerModule + i;
            const int value = n % 3 == 0 ? (n % 5 == 0 ? 950 : 500) : (n % 7 == 0 ? 1 : 0);
            ram.insert(QString::number(100 + i), value);
        }
        modules.append(QJsonObject{{QStringLiteral("group"), m / 20},
                                   {QStringLiteral("station"), 1 + m % 20},
                                   {QStringLiteral("ram"), ram}});
    }
    return {{QStringLiteral("modules"), modules},
            {QStringLiteral("timing"), QStringLiteral("none")}};
}

// A page with one bus and an alarm source of 2,000 points, every request answered.
class AlarmPlant
{
public:
    AlarmPlant()
        : m_driver(busImage())
        , m_system(m_driver)
    {
        runState().pageRunning = true;
        runState().pageDir = m_dir.path();
        QDir::setCurrent(m_dir.path());
        setKivoSystem(&m_system);
        createTable();
        m_bus.SetCommPort(COM1);
        m_bus.Loaded();
        m_larm.SetKivoBus(&m_bus);
        m_larm.LoadAlarmPoints();
        // Every point's request registered, then answered.
        for (int i = 0; i < 3; ++i) {
            m_larm.Poll();
            for (int n = 0; n < PointCount; ++n)
                m_system.Handle();
        }
    }

    void evaluate() { m_larm.Poll(); }

    void readAlone()
    {
        const qint32 handle = m_bus.PortHandle();
        for (const Address &a : m_addresses) {
            quint16 value = 0;
            quint16 error = 1;
            m_system.KivoRamReadExList(handle, a.group, a.station, a.parameter, value, error);
            benchmark::DoNotOptimize(value);
            benchmark::DoNotOptimize(error);
        }
    }

    int activePoints() const
    {
        int count = 0;
        for (const TLarmType &p : m_larm.Points())
            count += p.active ? 1 : 0;
        return count;
    }
    std::size_t pointCount() const { return m_larm.Points().size(); }

private:
    void createTable()
    {
        const QString path = m_dir.filePath(QStringLiteral("LARM.DB"));
        const TableSchema &schema = tableSchema(TableKind::AlarmPoints);
        LocalTable::create(path, schema.fields, schema.primaryKey);
        LocalTable table;
        table.open(path);
        table.startTransaction();
        for (int n = 0; n < PointCount; ++n) {
            const Address a = addressOf(n);
            m_addresses.push_back(a);
            table.append();
            table.setValue(QStringLiteral("GroupAddress"), a.group);
            table.setValue(QStringLiteral("StationAddress"), a.station);
            table.setValue(QStringLiteral("ParameterNumber"), a.parameter);
            // Analogue, digital and (every eleventh) silent-module points; a delay on a third.
            const bool silent = n % 11 == 0;
            table.setValue(QStringLiteral("ParameterMask"),
                           silent ? QStringLiteral("0000")
                                  : (n % 3 == 0 ? QStringLiteral("FFFF") : QStringLiteral("0001")));
            table.setValue(QStringLiteral("Scale"), 0.1);
            table.setValue(QStringLiteral("Min"), 10.0);
            table.setValue(QStringLiteral("Max"), 90.0);
            table.setValue(QStringLiteral("DeadBand"), 2.0);
            table.setValue(QStringLiteral("TimeDelay"), n % 3 == 1 ? 3600 : 0);
            table.setValue(QStringLiteral("AlarmText"), QStringLiteral("Point %1").arg(n));
            table.setValue(QStringLiteral("AlarmType"),
                           n % 2 ? QStringLiteral("A-Alarm") : QStringLiteral("B-Alarm"));
            table.post();
        }
        table.commit();
    }

    QTemporaryDir m_dir;
    SimulatedBus m_driver;
    TKivoSystemType m_system;
    TKivoBus m_bus;
    TKivoLarm m_larm;
    std::vector<Address> m_addresses;
};

AlarmPlant &plant()
{
    static AlarmPlant instance;
    return instance;
}

void BM_EvaluateAlarmPoints(benchmark::State &state)
{
    AlarmPlant &p = plant();
    const int active = p.activePoints();
    for (auto _ : state)
        p.evaluate();
    if (p.pointCount() != PointCount || p.activePoints() != active)
        state.SkipWithError("the points were not all loaded, or changed state while measured");
}
BENCHMARK(BM_EvaluateAlarmPoints)->Unit(benchmark::kMicrosecond);

void BM_ReadValuesAlone(benchmark::State &state)
{
    AlarmPlant &p = plant();
    for (auto _ : state)
        p.readAlone();
}
BENCHMARK(BM_ReadValuesAlone)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    BenchRatio::initialize(argc, argv, 15);
    plant();
    BenchRatio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string label = "Evaluating " + std::to_string(PointCount) +
                              " alarm points per poll step / reading their values alone";
    BenchRatio::print(label.c_str(), reporter.median("BM_EvaluateAlarmPoints"),
                      reporter.median("BM_ReadValuesAlone"), "<= 1.2");
    benchmark::Shutdown();
    setKivoSystem(nullptr);
    return 0;
}
