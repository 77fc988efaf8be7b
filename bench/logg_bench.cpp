// Logging 1,000 parameter points BySecond into a table log (one pass of the log source's Poll:
// each point's standing read, its scaled value and its record, all records written to the
// table log) against inserting the same 1,000 rows into the same table with bare SQLite
// (one prepared INSERT of all 21 fields in one transaction per pass): what the logging adds to the
// writes it needs. Also prints the records per second and the share of one core a viewer spends on
// such a log at its shortest cycle (a pass every second).
//
// Every pass takes a new second of a clock of its own, so no record is refused for its key and
// the table grows as a real log does.

#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "access/systeminstance.h"
#include "benchratio.h"
#include "bus/kivobus.h"
#include "core/clock.h"
#include "core/runstate.h"
#include "supervision/kivologg.h"
#include "supervision/localtable.h"
#include "supervision/tableschemas.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int PointCount = 1000;
constexpr int Modules = 20;
constexpr int PointsPerModule = PointCount / Modules;

// A clock that moves on by one second whenever asked to.
class SteppingClock : public Clock
{
public:
    QDateTime now() const override { return m_now; }
    qint64 tickCount() const override { return m_now.toMSecsSinceEpoch(); }
    void sleep(int milliseconds) override { m_now = m_now.addMSecs(milliseconds); }
    void step() { m_now = m_now.addSecs(1); }

private:
    QDateTime m_now{QDate(2026, 1, 5), QTime(8, 0)};
};

QJsonObject busImage()
{
    QJsonArray modules;
    for (int m = 0; m < Modules; ++m) {
        QJsonObject ram;
        for (int i = 0; i < PointsPerModule; ++i)
            ram.insert(QString::number(100 + i), 200 + m * PointsPerModule + i);
        modules.append(QJsonObject{{QStringLiteral("group"), 0},
                                   {QStringLiteral("station"), 1 + m},
                                   {QStringLiteral("ram"), ram}});
    }
    return {{QStringLiteral("modules"), modules},
            {QStringLiteral("timing"), QStringLiteral("none")}};
}

// A page with one bus and a log source of 1,000 points, every request answered.
class LogPlant
{
public:
    LogPlant()
        : m_driver(busImage())
        , m_system(m_driver)
    {
        Clock::install(&m_clock);
        runState().pageRunning = true;
        runState().pageDir = m_dir.path();
        QDir::setCurrent(m_dir.path());
        setKivoSystem(&m_system);
        createPointTable();
        m_bus.SetCommPort(COM1);
        m_bus.Loaded();
        m_logg.SetLogFileType(TKvLoggFileType::Paradox5);
        m_logg.SetLogFileName(QStringLiteral("BENCHLOG"));
        m_logg.SetLogTimeType(TKvLoggTimeType::BySecond);
        m_logg.SetLogSecCycle(0);
        m_logg.SetKivoBus(&m_bus);
        m_logg.LoadLogPoints();
        // The cycle starts; then every request registered and answered.
        m_logg.Poll();
        for (int pass = 0; pass < 2; ++pass) {
            logPass();
            for (int n = 0; n < PointCount; ++n)
                m_system.Handle();
        }
        const QString anchor = m_dir.filePath(QStringLiteral("ANCHOR.db"));
        const TableSchema &schema = tableSchema(TableKind::TableLog);
        LocalTable::create(anchor, schema.fields, schema.primaryKey);
        m_anchor = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("anchor"));
        m_anchor.setDatabaseName(anchor);
        m_anchor.open();
        m_insert = QSqlQuery(m_anchor);
        m_insert.prepare(QStringLiteral(
            "INSERT INTO ANCHOR (Date, GroupAddress, StationAddress, ParameterNumber, "
            "ParameterMask, Text, CustomerNumber, ParameterValue, Unit, Version, Energy, "
            "EnergyUnit, Power, PowerUnit, Volume, Flow, Forward_Temp, Return_Temp, Temp_Diff, "
            "Error_Code, Silent) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, "
            "?)"));
    }
    ~LogPlant()
    {
        m_insert = QSqlQuery();
        m_anchor.close();
        m_anchor = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("anchor"));
        setKivoSystem(nullptr);
        Clock::install(nullptr);
    }

    void logPass()
    {
        m_clock.step();
        m_logg.Poll();
    }

    // The same rows with the same values, stored as the table store stores them.
    void insertAlone()
    {
        m_clock.step();
        const QDateTime date = m_clock.now();
        m_anchor.transaction();
        for (const TLoggType &p : m_logg.Points()) {
            m_insert.bindValue(0, date);
            m_insert.bindValue(1, p.groupAddress);
            m_insert.bindValue(2, p.stationAddress);
            m_insert.bindValue(3, p.parameterNumber);
            m_insert.bindValue(4, p.parameterMask);
            m_insert.bindValue(5, p.text);
            m_insert.bindValue(6, p.customerNumber);
            m_insert.bindValue(7, p.scale * (p.parameterNumber + 100) + p.offset);
            m_insert.bindValue(8, p.unit);
            // The heat-meter fields of a parameter point: zero and empty.
            for (int column : {9, 10, 12, 14, 15, 16, 17, 18, 19, 20})
                m_insert.bindValue(column, 0);
            m_insert.bindValue(11, QString());
            m_insert.bindValue(13, QString());
            if (!m_insert.exec())
                std::fprintf(stderr, "%s\n", qPrintable(m_insert.lastError().text()));
        }
        m_anchor.commit();
    }

    qint64 loggedRecords()
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(m_dir.filePath(QStringLiteral("BENCHLOG.db")));
        qint64 count = -1;
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT COUNT(*), SUM(Silent) FROM BENCHLOG")) &&
                query.next())
                count =
                    query.value(1).toLongLong() == PointCount ? query.value(0).toLongLong() : -1;
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("count"));
        return count;
    }

    std::size_t pointCount() const { return m_logg.Points().size(); }

private:
    void createPointTable()
    {
        const QString path = m_dir.filePath(QStringLiteral("LOGG.DB"));
        const TableSchema &schema = tableSchema(TableKind::LogPoints);
        LocalTable::create(path, schema.fields, schema.primaryKey);
        LocalTable table;
        table.open(path);
        table.startTransaction();
        for (int n = 0; n < PointCount; ++n) {
            table.append();
            table.setValue(QStringLiteral("GroupAddress"), 0);
            table.setValue(QStringLiteral("StationAddress"), 1 + n / PointsPerModule);
            table.setValue(QStringLiteral("ParameterNumber"), 100 + n % PointsPerModule);
            table.setValue(QStringLiteral("Scale"), 0.1);
            table.setValue(QStringLiteral("Text"), QStringLiteral("Point %1").arg(n));
            table.setValue(QStringLiteral("CustomerNumber"), QStringLiteral("Plant 1"));
            table.setValue(QStringLiteral("Unit"), QStringLiteral("C"));
            table.post();
        }
        table.commit();
    }

    QTemporaryDir m_dir;
    SteppingClock m_clock;
    SimulatedBus m_driver;
    TKivoSystemType m_system;
    TKivoBus m_bus;
    TKivoLogg m_logg;
    QSqlDatabase m_anchor;
    QSqlQuery m_insert;
};

LogPlant &plant()
{
    static LogPlant instance;
    return instance;
}

void BM_LogPass(benchmark::State &state)
{
    LogPlant &p = plant();
    for (auto _ : state)
        p.logPass();
    state.SetItemsProcessed(state.iterations() * PointCount);
    if (p.pointCount() != PointCount || p.loggedRecords() < 0)
        state.SkipWithError("the points were not all loaded, or a pass was not logged whole");
}
BENCHMARK(BM_LogPass)->Unit(benchmark::kMillisecond);

void BM_InsertRowsAlone(benchmark::State &state)
{
    LogPlant &p = plant();
    for (auto _ : state)
        p.insertAlone();
    state.SetItemsProcessed(state.iterations() * PointCount);
}
BENCHMARK(BM_InsertRowsAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchRatio::initialize(argc, argv, 9);
    plant();
    BenchRatio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double log = reporter.median("BM_LogPass");
    const double bare = reporter.median("BM_InsertRowsAlone");
    if (log > 0 && bare > 0) {
        // Times in milliseconds per pass of 1,000 records.
        std::printf("Logging %d points BySecond into a table log: %.0f records/s, %.1f %% of one "
                    "core at a pass every second\n",
                    PointCount, PointCount * 1000.0 / log, log / 10.0);
        std::printf("Bare SQLite inserts of the same rows: %.0f records/s\n",
                    PointCount * 1000.0 / bare);
    }
    BenchRatio::print("Logging / bare inserts", log, bare, "<= 1.5");
    benchmark::Shutdown();
    return 0;
}
