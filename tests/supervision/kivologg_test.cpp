/*
 * Tests the logging component and its property wrapper against the simulated page. addPoint
 * creates the log-point table with its schema when it is missing and appends one record. source
 * builds a component on that table with the chosen time and file type, then loads the points.
 * Tests move the test clock and run cycles, then read results from the text log KVLOGG.logg or,
 * for the table file type, from KVLOGG.db through tableLog. Heat-meter tests load a driver image
 * with a second module, and one plain test checks property validation.
 */
#include "alarmtestenv.h"
#include "core/exception.h"
#include "supervision/kivologg.h"
#include "supervision/localtable.h"
#include "supervision/pklog.h"
#include "supervision/tableschemas.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

using Fields = QVariantMap;

QString F(const char *name)
{
    return QString::fromLatin1(name);
}

// A point of module 1.2 (RAM 100-103).
Fields point(int param, const QString &mask = F("FFFF"), const Fields &more = {})
{
    // Group 1 and station 2 are fixed, the text is built from the parameter, and the customer
    // number and unit appear in each text-log line; columns in more replace or extend these.
    Fields fields{{F("GroupAddress"), 1},
                  {F("StationAddress"), 2},
                  {F("ParameterNumber"), param},
                  {F("ParameterMask"), mask},
                  {F("Text"), QStringLiteral("Point %1").arg(param)},
                  {F("CustomerNumber"), F("C7")},
                  {F("Unit"), F("kPa")}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        fields.insert(it.key(), it.value());
    return fields;
}

// A record of a table log as the tests compare it.
struct LogRecord
{
    // Holds only the table-log columns the tests compare: the Date text, parameter number and
    // mask, the stored value, the Silent flag and the Energy column.
    QString date;
    int parameter = 0;
    QString mask;
    double value = 0;
    bool silent = false;
    double energy = 0;
};

class LogTest : public testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    void addPoint(const Fields &fields, const QString &table = F("LOGG.DB"))
    {
        const QString file = page.path(table);
        // The table is created with the LogPoints schema only on first use, so later calls append
        // to the same table.
        if (!LocalTable::exists(file)) {
            const TableSchema &schema = tableSchema(TableKind::LogPoints);
            LocalTable::create(file, schema.fields, schema.primaryKey);
        }
        LocalTable t;
        t.open(file);
        // insert, one setValue per column, then post writes a single record.
        t.insert();
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            t.setValue(it.key(), it.value());
        t.post();
    }

    std::unique_ptr<TKivoLogg> source(TKvLoggTimeType time, TKvLoggFileType file,
                                      const QString &table = F("LOGG.DB"))
    {
        // Every component logs under the name KVLOGG, so two components in one test share output
        // files; LoadLogPoints runs after the table and bus are set.
        auto logg = std::make_unique<TKivoLogg>();
        logg->SetLogTableName(table);
        logg->SetLogFileName(F("KVLOGG"));
        logg->SetLogTimeType(time);
        logg->SetLogFileType(file);
        logg->SetKivoBus(&page.bus);
        logg->LoadLogPoints();
        return logg;
    }

    void setTime(int hour, int minute, int second = 0, int day = 5)
    {
        // Day defaults to 5 so tests can pick only the time, or move to the next day by passing 6.
        page.clock.current = QDateTime(QDate(2026, 1, day), QTime(hour, minute, second));
    }

    QStringList textLog() const { return page.lines(F("KVLOGG.logg")); }

    QList<LogRecord> tableLog(const QString &name = F("KVLOGG.db"))
    {
        QList<LogRecord> records;
        // Returns an empty list when no table log was ever written; otherwise every record is read
        // in table order.
        if (!LocalTable::exists(page.path(name)))
            return records;
        LocalTable t;
        t.open(page.path(name), true);
        for (t.first(); !t.eof(); t.next())
            records.append({t.asText(F("Date")), int(t.asInteger(F("ParameterNumber"))),
                            t.asText(F("ParameterMask")), t.asReal(F("ParameterValue")),
                            t.asBoolean(F("Silent")), t.asReal(F("Energy"))});
        return records;
    }

    AlarmPage page;
};

// The first field of each line.
QStringList times(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines)
        result.append(line.section(u';', 0, 0));
    return result;
}

} // namespace

TEST_F(LogTest, EachDayLogsEveryPointOnceAtTheStartOfItsHourAndAgainTheNextDay)
{
    page.driver.setRamValue(1, 2, 100, 42);
    addPoint(point(100));
    addPoint(point(101));
    const auto logg = source(TKvLoggTimeType::EachDay, TKvLoggFileType::Text);
    logg->SetLogHour(7);

    // Twenty polls just before the log hour write nothing.
    setTime(6, 59, 50);
    page.cycle(20);
    EXPECT_TRUE(textLog().isEmpty());

    // At the hour every point is logged with the hour's start time; point 100 shows RAM 42, point
    // 101 the default 0, and False ends each line for no read error.
    setTime(7, 0);
    page.cycle(3);
    EXPECT_EQ(textLog(),
              (QStringList{F("2026-01-05 07:00:00;1;2;100;FFFF;Point 100;C7;42;kPa;False"),
                           F("2026-01-05 07:00:00;1;2;101;FFFF;Point 101;C7;0;kPa;False")}));
    // Polls at 7:00:30, 7:07:30 and so on to 7:56:30, then at 8:00, add nothing, so each day logs
    // once.
    for (int minute = 0; minute < 60; minute += 7) {
        setTime(7, minute, 30);
        page.cycle(5);
    }
    setTime(8, 0);
    page.cycle(5);
    EXPECT_EQ(textLog().size(), 2) << "once in the hour";

    setTime(7, 0, 0, 6);
    page.cycle(5);
    EXPECT_EQ(times(textLog()), (QStringList{F("2026-01-05 07:00:00"), F("2026-01-05 07:00:00"),
                                             F("2026-01-06 07:00:00"), F("2026-01-06 07:00:00")}));
}

TEST_F(LogTest, EachMinuteLogsOnePointPerPollAllWithThePassTime)
{
    for (int p : {100, 101, 102})
        addPoint(point(p));
    const auto logg = source(TKvLoggTimeType::EachMinute, TKvLoggFileType::Text);

    // The first poll only starts a pass and each later poll logs one point, so three points take
    // four polls and all carry the time the pass started.
    setTime(9, 15, 10);
    page.cycle();
    EXPECT_TRUE(logg->PassInProgress());
    EXPECT_TRUE(textLog().isEmpty()) << "the first point is logged on the next poll";
    for (int n = 1; n <= 3; ++n) {
        page.clock.advance(1000);
        page.cycle();
        EXPECT_EQ(textLog().size(), n);
    }
    EXPECT_FALSE(logg->PassInProgress());
    EXPECT_EQ(times(textLog()), QStringList(3, F("2026-01-05 09:15:10")));
    page.cycle(10);
    EXPECT_EQ(textLog().size(), 3);

    // A new minute starts a new pass, which adds three more lines.
    setTime(9, 16, 0);
    page.cycle(10);
    EXPECT_EQ(textLog().size(), 6);
    EXPECT_EQ(times(textLog()).last(), F("2026-01-05 09:16:00"));
}

TEST_F(LogTest, EachHourAndEachMonthFallDueAtTheirMinuteAndDay)
{
    addPoint(point(100));
    // The hourly component writes the table at minute 30, and the monthly one writes text on day 6
    // at hour 0.
    const auto hourly = source(TKvLoggTimeType::EachHour, TKvLoggFileType::Paradox5);
    hourly->SetLogMinute(30);
    const auto monthly = source(TKvLoggTimeType::EachMonth, TKvLoggFileType::Text);
    monthly->SetLogDay(6);
    monthly->SetLogHour(0);

    // A simulated week, one poll every 20 seconds.
    setTime(0, 0);
    const QDateTime end = page.clock.current.addDays(7);
    while (page.clock.current < end) {
        page.cycle();
        page.clock.advance(20 * 1000);
    }
    const QList<LogRecord> records = tableLog();
    ASSERT_EQ(records.size(), 7 * 24);
    EXPECT_EQ(records.first().date, F("2026-01-05 00:30:00"));
    EXPECT_EQ(records.last().date, F("2026-01-11 23:30:00"));
    for (const LogRecord &r : records)
        EXPECT_TRUE(r.date.endsWith(F(":30:00"))) << r.date.toStdString();
    EXPECT_EQ(times(textLog()), QStringList{F("2026-01-06 00:00:00")});
}

TEST_F(LogTest, BySecondLogsAllPointsTogetherEveryCycleTheFirstFromUnansweredReads)
{
    page.driver.setRamValue(1, 2, 100, 7);
    page.driver.setRamValue(1, 2, 101, 9);
    addPoint(point(100));
    addPoint(point(101));
    const auto logg = source(TKvLoggTimeType::BySecond, TKvLoggFileType::Paradox5);
    // With a 10 s cycle, 30 seconds give three passes of two records each. The first pass happens
    // before any read is answered, so its records are silent with value 0; later passes carry RAM
    // 7 and 9.
    logg->SetLogSecCycle(10);

    page.cycle(); // starts the cycle
    for (int second = 1; second <= 30; ++second) {
        page.clock.advance(1000);
        page.cycle(3);
    }
    const QList<LogRecord> records = tableLog();
    ASSERT_EQ(records.size(), 6);
    EXPECT_EQ(records[0].date, F("2026-01-05 08:00:10"));
    EXPECT_EQ(records[1].date, F("2026-01-05 08:00:10"));
    EXPECT_TRUE(records[0].silent && records[1].silent) << "the first standing reads";
    EXPECT_EQ(records[0].value, 0);
    EXPECT_EQ(records[2].date, F("2026-01-05 08:00:20"));
    EXPECT_FALSE(records[2].silent);
    EXPECT_EQ(records[2].value, 7);
    EXPECT_EQ(records[3].value, 9);
    EXPECT_EQ(records[5].date, F("2026-01-05 08:00:30"));
}

TEST_F(LogTest, ATableLogHoldsTheScaledValueWithoutBinaryNoise)
{
    // With scale 0.1, 433 must read back equal to the literal 43.3, so the stored value is free of
    // the rounding a plain binary product can carry.
    page.driver.setRamValue(1, 2, 100, 433);
    addPoint(point(100, F("FFFF"), {{F("Scale"), 0.1}}));
    const auto logg = source(TKvLoggTimeType::EachMinute, TKvLoggFileType::Paradox5);
    page.cycle(2);
    ASSERT_EQ(tableLog().size(), 1);
    EXPECT_EQ(tableLog()[0].value, 43.3);
}

TEST_F(LogTest, ParameterValuesFollowMaskSignScaleAndOffset)
{
    page.driver.setRamValue(1, 2, 100, 0x0013);
    page.driver.setRamValue(1, 2, 101, quint16(-300));
    page.driver.setRamValue(1, 2, 102, quint16(-300));
    addPoint(point(100, F("0001")));
    addPoint(point(100, F("00F0"), {{F("Scale"), 0.5}, {F("Offset"), 3}}));
    addPoint(point(101, F("FFFF"), {{F("Signed"), true}, {F("Scale"), 2.0}}));
    addPoint(point(102, F("FFFF")));
    addPoint(point(103, F("0001")));
    const auto logg = source(TKvLoggTimeType::EachMinute, TKvLoggFileType::Text);
    // Five points need six polls. 0x0013 with mask 0001 gives 1. Mask 00F0 extracts 1, and 1 * 0.5
    // + 3 = 3.5, written 3.50. -300 signed with scale 2 gives -600, and the same word unsigned is
    // 65236. RAM 103 was never set and reads 0.
    page.cycle(6);
    QStringList values;
    for (const QString &line : textLog())
        values.append(line.section(u';', 7, 7));
    EXPECT_EQ(values, (QStringList{F("1"), F("3.50"), F("-600"), F("65236"), F("0")}));
}

TEST_F(LogTest, AReadErrorIsLoggedWithTheErrorColumn)
{
    // Station 9 never answers, so the line logs 0 and True in its last column.
    addPoint(point(100, F("FFFF"), {{F("StationAddress"), 9}}));
    const auto logg = source(TKvLoggTimeType::EachMinute, TKvLoggFileType::Text);
    page.cycle(2);
    ASSERT_EQ(textLog().size(), 1);
    EXPECT_TRUE(textLog()[0].endsWith(F(";0;kPa;True")));
}

TEST_F(LogTest, ARecordTheTableLogHoldsAlreadyIsReportedAndThePassGoesOn)
{
    addPoint(point(100));
    addPoint(point(101));
    const auto logg = source(TKvLoggTimeType::BySecond, TKvLoggFileType::Paradox5);
    // With a cycle of 0, each new second starts a pass.
    logg->SetLogSecCycle(0);
    page.cycle();
    page.clock.advance(1000);
    page.cycle();
    ASSERT_EQ(tableLog().size(), 2);

    // The clock is set back: a later pass bears a time already logged.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &context, const QString &message) {
            if (QLatin1String(context.category) == QLatin1String("kivo.log"))
                QCoreApplication::instance()->setProperty("lastLogWarning", message);
        });
    page.clock.advance(-1000);
    page.cycle();
    page.clock.advance(1000);
    EXPECT_NO_THROW(page.cycle());
    page.clock.advance(1000);
    EXPECT_NO_THROW(page.cycle());
    // Restores the previous handler so later tests log normally.
    qInstallMessageHandler(previous);

    EXPECT_TRUE(QCoreApplication::instance()
                    ->property("lastLogWarning")
                    .toString()
                    .contains(F("logged already")));
    // 08:00:01, then 08:00:00, 08:00:01 again (refused) and 08:00:02.
    const QList<LogRecord> records = tableLog();
    ASSERT_EQ(records.size(), 6);
    EXPECT_EQ(records.last().date, F("2026-01-05 08:00:02"));
}

TEST_F(LogTest, TwoEqualPointsInOneTableLogKeepTheFirstAndTheRestOfThePass)
{
    addPoint(point(100));
    addPoint(point(101));
    addPoint(point(102));
    const auto logg = source(TKvLoggTimeType::EachMinute, TKvLoggFileType::Paradox5);
    // A second component logging the same points into the same table in the same minute.
    const auto twin = source(TKvLoggTimeType::EachMinute, TKvLoggFileType::Paradox5);
    // The twin's duplicate records are refused, so the table keeps one record per point and
    // neither component is left in the middle of a pass.
    EXPECT_NO_THROW(page.cycle(8));
    EXPECT_EQ(tableLog().size(), 3);
    EXPECT_FALSE(logg->PassInProgress() || twin->PassInProgress());
}

TEST_F(LogTest, HeatMeterTextsScaleByTheirDecimals)
{
    HeatRecord record;
    record.energy = 1234;
    record.energyVolumeDecimals = 6; // energy 2 decimals, volume 1
    record.volume = 5678;
    record.power = 15;
    record.powerFlowDecimals = 1;
    record.forwardTemp = 7012;
    record.unitFlags = 4 | 1;
    record.version = 3;
    // Raw integers become right-aligned texts with the separator passed in: energy 1234 with two
    // decimals gives " 12,34" and power 15 with one decimal "   1,5", while the numeric energy
    // stays 12.34.
    const TKivoLogg::HeatValues v = TKivoLogg::heatValues(record, F(","));
    EXPECT_EQ(v.energyText, F(" 12,34"));
    EXPECT_EQ(v.volumeText, F(" 567,8"));
    EXPECT_EQ(v.powerText, F("   1,5"));
    EXPECT_EQ(v.forwardTempText, F(" 70,12"));
    EXPECT_EQ(v.versionText, F(" 3"));
    EXPECT_EQ(v.energyUnit, F("kWh"));
    EXPECT_EQ(v.powerUnit, F("MW"));
    EXPECT_DOUBLE_EQ(v.energy, 12.34);
    // Unit flags 2 and 3 both give GJ, unlike the kWh of flags 4 | 1 above.
    for (int flags : {2, 3})
        EXPECT_EQ(TKivoLogg::heatValues(HeatRecord{.unitFlags = flags}, F(".")).energyUnit,
                  F("GJ"));
}

namespace {

// An 820 record: version 1, raw energy 1234 (energy with two decimals), unit flags 1 (kWh).
QByteArray record820()
{
    // This is the record the simulated heat meter returns; positions not overwritten stay '0', and
    // its length matches the Record67 type the tests expect.
    QByteArray r(67, '0');
    r[0] = '1';
    const char energy[] = {'2', '=', '4'}; // 0x4D2 = 1234, least significant digit first
    for (int i = 0; i < 3; ++i)
        r[34 + i] = energy[i];
    r[52] = '1';
    r[53] = '2';
    return r;
}

void addHeatMeter(SimulatedBus &driver)
{
    // Module 1.2 has RAM 100-103 at 0 and module 1.5 holds the meter record under key 820.
    const QJsonObject ram{{F("100"), 0}, {F("101"), 0}, {F("102"), 0}, {F("103"), 0}};
    const QJsonObject meter{{F("820"), QString::fromLatin1(record820())}};
    const QJsonObject image{
        {F("modules"),
         QJsonArray{QJsonObject{{F("group"), 1}, {F("station"), 2}, {F("ram"), ram}},
                    QJsonObject{{F("group"), 1}, {F("station"), 5}, {F("heatmeter"), meter}}}},
        {F("timing"), F("none")}};
    ASSERT_TRUE(driver.loadImage(image));
}

} // namespace

TEST_F(LogTest, AHeatMeterIsLearntOnItsFirstDirectReadAndLoggedWithItsValues)
{
    addHeatMeter(page.driver);
    addPoint(point(0, F("FFFF"), {{F("StationAddress"), 5}, {F("Text"), F("Meter")}}));
    const auto logg = source(TKvLoggTimeType::EachMinute, TKvLoggFileType::Text);
    logg->SetLogType(TKvLoggType::Heatmeter);
    page.cycle(2);
    ASSERT_EQ(textLog().size(), 1);
    // The line carries addresses, text and customer number, then version and energy with their
    // units, zeros for the other quantities and False for no read error.
    EXPECT_EQ(textLog()[0],
              F("2026-01-05 08:00:00;1;5;Meter;C7; 1; 12.34;kWh;     0;kW;     0;     0;"
                "  0.00;  0.00;  0.00; 0;False"));
    // The first direct read also fixes the meter type.
    EXPECT_EQ(logg->Points()[0].meterType, TLoggType::Record67);
}

TEST_F(LogTest, AHeatMeterOnQueuedReadsIsProbedOnceThenLogged)
{
    addHeatMeter(page.driver);
    addPoint(point(0, F("FFFF"), {{F("StationAddress"), 5}}));
    const auto logg = source(TKvLoggTimeType::BySecond, TKvLoggFileType::Paradox5);
    logg->SetLogType(TKvLoggType::Heatmeter);
    logg->SetLogSecCycle(1);
    page.cycle();
    for (int second = 0; second < 3; ++second) {
        page.clock.advance(1000);
        page.cycle(4);
    }
    const QList<LogRecord> records = tableLog();
    // On queued reads the first pass has no answer yet, so its record is silent with energy 0;
    // after one probe the meter type is known and later records carry 12.34 with parameter 0.
    ASSERT_EQ(records.size(), 3);
    EXPECT_TRUE(records[0].silent);
    EXPECT_EQ(records[0].energy, 0);
    EXPECT_EQ(logg->Points()[0].meterType, TLoggType::Record67);
    EXPECT_FALSE(records[2].silent);
    EXPECT_DOUBLE_EQ(records[2].energy, 12.34);
    EXPECT_EQ(records[2].parameter, 0);
}

TEST_F(LogTest, AMissingPointTableIsReportedAndNothingIsLogged)
{
    // Without a point table, loading shows one message and no cycle writes a log line.
    const auto logg = source(TKvLoggTimeType::EachMinute, TKvLoggFileType::Text, F("NONE.DB"));
    EXPECT_EQ(page.messages.texts(), QStringList{F("Can not find the database!")});
    page.cycle(5);
    EXPECT_TRUE(textLog().isEmpty());
}

TEST(LogComponentTest, PropertyChecksRefuseWithTheirMessagesAndKeepTheOldValue)
{
    struct Case
    {
        void (TPKLog::*set)(const QString &);
        QString (TPKLog::*get)() const;
        const char *value;
        const char *message; // nullptr: accepted
    };
    const Case cases[] = {
        {&TPKLog::SetLogFileName, &TPKLog::LogFileName, "DAY.LOG", "Type no extension"},
        {&TPKLog::SetLogFileName, &TPKLog::LogFileName, "DAYLOG", nullptr},
        {&TPKLog::SetLogDay, &TPKLog::LogDay, "0", "Type LoggDay (1-31)"},
        {&TPKLog::SetLogDay, &TPKLog::LogDay, "32", "Type LoggDay (1-31)"},
        {&TPKLog::SetLogDay, &TPKLog::LogDay, "x", "Type LoggDay (1-31)"},
        {&TPKLog::SetLogDay, &TPKLog::LogDay, "31", nullptr},
        {&TPKLog::SetLogHour, &TPKLog::LogHour, "24", "Type LoggHour (0-23)"},
        {&TPKLog::SetLogHour, &TPKLog::LogHour, "23", nullptr},
        {&TPKLog::SetLogMinute, &TPKLog::LogMinute, "60", "Type LoggMinute (0-59)"},
        {&TPKLog::SetLogMinute, &TPKLog::LogMinute, "-1", "Type LoggMinute (0-59)"},
        {&TPKLog::SetLogSecCycle, &TPKLog::LogSecCycle, "3601", "Type LoggSecCycle (0-3600)"},
        {&TPKLog::SetLogSecCycle, &TPKLog::LogSecCycle, "0", nullptr},
    };
    for (const Case &c : cases) {
        TPKLog log;
        // Each case uses a fresh TPKLog, so the value read before a refused setter is the default.
        const QString before = (log.*c.get)();
        // A refused value must throw an Exception with the exact message and leave the getter
        // unchanged; an accepted one must read back as the same text.
        if (c.message) {
            try {
                (log.*c.set)(F(c.value));
                ADD_FAILURE() << c.value << " accepted";
            } catch (const Exception &e) {
                EXPECT_EQ(e.message(), F(c.message));
            }
            EXPECT_EQ((log.*c.get)(), before);
        } else {
            (log.*c.set)(F(c.value));
            EXPECT_EQ((log.*c.get)(), F(c.value));
        }
    }
    TPKLog log;
    log.SetLogSecCycle(F("25"));
    log.SetLogDay(F("17"));
    // Text settings reach the underlying source as numbers, the time type defaults to EachMinute
    // and the file name to KVLOGG.
    EXPECT_EQ(log.source().LogSecCycle(), 25);
    EXPECT_EQ(log.source().LogDay(), 17);
    EXPECT_EQ(log.source().LogTimeType(), TKvLoggTimeType::EachMinute);
    EXPECT_EQ(log.LogFileName(), F("KVLOGG"));
}
