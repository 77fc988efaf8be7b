// Loading 10,000 alarm points through the table store (a walk in key order, every field read
// by name in its type, as the alarm component loads its points) against a bare QSqlQuery walk
// of the same table reading the same columns by position: what the store adds to SQLite.

#include "benchratio.h"
#include "supervision/localtable.h"
#include "supervision/tableschemas.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Each benchmark checks that its last walk collected exactly this many points, and skips with an
// error when it did not.
constexpr int PointCount = 10000;

// What an alarm point keeps of its record.
struct Point
{
    // The fields follow the column order of the bare walk's SELECT, value(0) to value(14); the six
    // columns the filler never sets (Signed, Offset, DeadBand, AlarmState, TimeDelay, Command) are
    // still read, so both walks convert the same fifteen values per row.
    qint64 group = 0, station = 0, parameter = 0;
    QString mask;
    bool isSigned = false;
    double scale = 0;
    qint64 offset = 0;
    double max = 0, min = 0, deadBand = 0;
    QString alarmState;
    qint64 timeDelay = 0;
    QString text, type, command;
};

// The alarm table both walks read, filled once in random key order.
class AlarmTable
{
public:
    // The file lives in a temporary directory owned by the object, so it is removed when the
    // object is destroyed at program exit.
    AlarmTable()
    {
        m_path = m_dir.filePath(QStringLiteral("LARM.DB"));
        const TableSchema &schema = tableSchema(TableKind::AlarmPoints);
        LocalTable::create(m_path, schema.fields, schema.primaryKey);
        std::vector<int> order(PointCount);
        for (int i = 0; i < PointCount; ++i)
            order[std::size_t(i)] = i;
        // The fixed seed gives every run the same insertion order, one that is not key order, so
        // the ordered walks have to sort rather than replay insertion order.
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        LocalTable table;
        table.open(m_path);
        // All 10,000 appends go into one transaction, committed once after the loop.
        table.startTransaction();
        for (int n : order) {
            table.append();
            // The key fields are distinct for every n: for n = 1234, group is 1, station is 1 + 61
            // % 50 = 12 and parameter is 14 * 10 = 140. Groups run 0 to 9, stations 1 to 50, and
            // parameters 0 to 190 in steps of 10.
            table.setValue(QStringLiteral("GroupAddress"), n / 1000);
            table.setValue(QStringLiteral("StationAddress"), 1 + (n / 20) % 50);
            table.setValue(QStringLiteral("ParameterNumber"), n % 20 * 10);
            // Every third point gets the mask FFFF; the others get 0001.
            table.setValue(QStringLiteral("ParameterMask"),
                           n % 3 == 0 ? QStringLiteral("FFFF") : QStringLiteral("0001"));
            table.setValue(QStringLiteral("Scale"), 0.1);
            table.setValue(QStringLiteral("Max"), 90.0);
            table.setValue(QStringLiteral("Min"), 10.0);
            table.setValue(QStringLiteral("AlarmText"), QStringLiteral("Alarm point %1").arg(n));
            table.setValue(QStringLiteral("AlarmType"), QStringLiteral("A-Alarm"));
            table.post();
        }
        table.commit();
    }
    const QString &path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The static is built on the first call only; main calls this before any benchmark runs, so
// filling the table is never timed.
const AlarmTable &alarmTable()
{
    static const AlarmTable table;
    return table;
}

void BM_LoadThroughTableStore(benchmark::State &state)
{
    const QString path = alarmTable().path();
    std::vector<Point> points;
    for (auto _ : state) {
        points.clear();
        // A fresh table is opened and closed inside each iteration, so the open is timed, just as
        // the bare walk times its connection setup.
        LocalTable table;
        table.open(path, true);
        // Every row looks up all fifteen fields by name. Those name lookups are part of what the
        // store adds over reading the columns by position.
        for (table.first(); !table.eof(); table.next()) {
            Point p;
            p.group = table.asInteger(QStringLiteral("GroupAddress"));
            p.station = table.asInteger(QStringLiteral("StationAddress"));
            p.parameter = table.asInteger(QStringLiteral("ParameterNumber"));
            p.mask = table.asText(QStringLiteral("ParameterMask"));
            p.isSigned = table.asBoolean(QStringLiteral("Signed"));
            p.scale = table.asReal(QStringLiteral("Scale"));
            p.offset = table.asInteger(QStringLiteral("Offset"));
            p.max = table.asReal(QStringLiteral("Max"));
            p.min = table.asReal(QStringLiteral("Min"));
            p.deadBand = table.asReal(QStringLiteral("DeadBand"));
            p.alarmState = table.asText(QStringLiteral("AlarmState"));
            p.timeDelay = table.asInteger(QStringLiteral("TimeDelay"));
            p.text = table.asText(QStringLiteral("AlarmText"));
            p.type = table.asText(QStringLiteral("AlarmType"));
            p.command = table.asText(QStringLiteral("Command"));
            points.push_back(std::move(p));
        }
        table.close();
        benchmark::DoNotOptimize(points.data());
    }
    // Only the points of the last iteration are checked, because points is cleared at the start of
    // each iteration.
    if (points.size() != PointCount)
        state.SkipWithError("the store did not load every point");
}
BENCHMARK(BM_LoadThroughTableStore)->Unit(benchmark::kMillisecond);

void BM_BareQueryWalk(benchmark::State &state)
{
    const QString path = alarmTable().path();
    // A named connection leaves Qt's default connection alone. It can be removed at the end of
    // each iteration only after db and query have left the inner scope, since Qt expects no
    // handles to a connection to remain when it is removed.
    const QString connection = QStringLiteral("bench_bare_walk");
    std::vector<Point> points;
    for (auto _ : state) {
        points.clear();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(path);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            db.open();
            QSqlQuery query(db);
            // A forward-only query does not keep earlier rows for scrolling back, which matches a
            // single pass over the rows.
            query.setForwardOnly(true);
            // The ORDER BY gives the key order that the store's walk uses.
            query.exec(QStringLiteral(
                "SELECT GroupAddress, StationAddress, ParameterNumber, ParameterMask, Signed, "
                "Scale, Offset, Max, Min, DeadBand, AlarmState, TimeDelay, AlarmText, AlarmType, "
                "Command FROM LARM ORDER BY GroupAddress, StationAddress, ParameterNumber, "
                "ParameterMask"));
            while (query.next()) {
                Point p;
                p.group = query.value(0).toLongLong();
                p.station = query.value(1).toLongLong();
                p.parameter = query.value(2).toLongLong();
                p.mask = query.value(3).toString();
                // Signed is read as an integer, and any nonzero value counts as true.
                p.isSigned = query.value(4).toLongLong() != 0;
                p.scale = query.value(5).toDouble();
                p.offset = query.value(6).toLongLong();
                p.max = query.value(7).toDouble();
                p.min = query.value(8).toDouble();
                p.deadBand = query.value(9).toDouble();
                p.alarmState = query.value(10).toString();
                p.timeDelay = query.value(11).toLongLong();
                p.text = query.value(12).toString();
                p.type = query.value(13).toString();
                p.command = query.value(14).toString();
                points.push_back(std::move(p));
            }
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        benchmark::DoNotOptimize(points.data());
    }
    if (points.size() != PointCount)
        state.SkipWithError("the bare walk did not read every point");
}
BENCHMARK(BM_BareQueryWalk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchRatio::initialize(argc, argv, 9);
    // Building the table here keeps its creation out of the first benchmark's timing.
    alarmTable();
    BenchRatio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string label = "Loading " + std::to_string(PointCount) +
                              " alarm points through the table store / bare QSqlQuery walk";
    // The store's median comes first, so the printed ratio is store over bare walk, as the label
    // reads.
    BenchRatio::print(label.c_str(), reporter.median("BM_LoadThroughTableStore"),
                      reporter.median("BM_BareQueryWalk"), "<= 2");
    benchmark::Shutdown();
    return 0;
}
