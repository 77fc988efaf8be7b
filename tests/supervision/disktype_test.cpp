/*
 * Tests DiskType directly in a temporary directory, with a manual clock set seconds before a
 * month's end so tests can cross into the next month's log. activate and deactivate write the same
 * sequence an alarm point writes. The files are read back raw to check reports, monthly logs,
 * acknowledgement codes, change and problem notices, and table logs.
 */
#include "supervision/alarmline.h"
#include "supervision/disktype.h"
#include "supervision/localtable.h"
#include "support/testseams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A missing or unreadable file gives empty bytes.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Splits on CRLF and drops the empty piece after the last line, as the report files are written.
QStringList readLines(const QString &path)
{
    QStringList lines = QString::fromLatin1(readBytes(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// Overwrites any existing file.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class DiskTypeTest : public testing::Test
{
protected:
    // FixedDirs and the store both use the temporary directory.
    DiskTypeTest()
        : clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)))
        , dirs(dir.path(), dir.path())
        , store(dir.path())
    {}

    // Builds a line at the clock's current time for group 1, station 2, mask 0001 and value "1",
    // without a status field; WriteLarm adds the status, such as ";Activated".
    QString line(const QString &type, int param, const QString &text = QStringLiteral("Pump"),
                 const QString &table = QStringLiteral("LARM.DB"))
    {
        return AlarmLines::compose(clock.now(), table, type, 1, 2, param, QStringLiteral("0001"),
                                   QStringLiteral("1"), text);
    }

    // What an alarm point does when it is raised and when it clears.
    void activate(const QString &alarmLine)
    {
        // The order is active report, status report, then monthly log.
        store.WriteLarm(DiskType::ActiveReportName, alarmLine, {}, DiskType::ActivatedCode);
        store.WriteLarm(DiskType::PassiveReportName, alarmLine, {}, DiskType::ActivatedCode);
        store.WriteLarm(DiskType::MonthlyLogKind, alarmLine, {}, DiskType::ActivatedCode);
    }
    void deactivate(const QString &alarmLine)
    {
        // The log gets the deactivation, then the status report loses every line with that key;
        // the active report is not touched.
        store.WriteLarm(DiskType::MonthlyLogKind, alarmLine, {}, DiskType::DeactivatedCode);
        store.RemovePassivLarm(AlarmLines::keyOf(alarmLine));
    }

    QString active() const { return dir.filePath(QStringLiteral("aktiv.rpt")); }
    QString passive() const { return dir.filePath(QStringLiteral("passiv.rpt")); }

    QTemporaryDir dir;
    ManualClock clock;
    FixedDirs dirs;
    DiskType store;
};

TEST_F(DiskTypeTest, ActivationsGoToBothReportsAndADeactivationClearsOnlyTheStatusReport)
{
    const QString first = line(AlarmLines::AAlarm, 300);
    // One second apart, the two lines differ in text but share a key.
    clock.advance(1000);
    const QString second = line(AlarmLines::AAlarm, 300);
    activate(first);
    activate(second);
    EXPECT_EQ(readLines(active()), (QStringList{first + ";Activated", second + ";Activated"}));
    EXPECT_EQ(readLines(passive()), readLines(active()));

    // Removing by the second line's key also removes the first from the status report, since both
    // have the same key.
    deactivate(second);
    EXPECT_EQ(readLines(active()), (QStringList{first + ";Activated", second + ";Activated"}));
    EXPECT_TRUE(readLines(passive()).isEmpty());
    // The emptied status report is kept as an empty file.
    EXPECT_TRUE(QFile::exists(passive()));
    EXPECT_EQ(readLines(store.monthlyLogPath(QDate(2026, 12, 31))),
              (QStringList{first + ";Activated", second + ";Activated", second + ";Deactivated"}));
}

TEST_F(DiskTypeTest, TheAlarmKeyIncludesTableNameAndType)
{
    const QString point = line(AlarmLines::AAlarm, 300);
    const QString otherType = line(AlarmLines::BAlarm, 300);
    const QString otherTable =
        line(AlarmLines::AAlarm, 300, QStringLiteral("Pump"), QStringLiteral("LARM2.DB"));
    const QString otherParam = line(AlarmLines::AAlarm, 301);
    for (const QString &l : {point, otherType, otherTable, otherParam})
        activate(l);
    // The key is the line without its time, value and text.
    EXPECT_EQ(AlarmLines::keyOf(point), QStringLiteral("LARM.DB;A-Alarm;1;2;300;0001"));
    // Only lines with exactly this key go; a different type, table or parameter keeps its line.
    store.RemovePassivLarm(AlarmLines::key(QStringLiteral("LARM.DB"), AlarmLines::AAlarm, 1, 2, 300,
                                           QStringLiteral("0001")));
    EXPECT_EQ(readLines(passive()),
              (QStringList{otherType + ";Activated", otherTable + ";Activated",
                           otherParam + ";Activated"}));
}

TEST_F(DiskTypeTest, AnAAlarmStaysListedUntilItsLastLineIsAcknowledged)
{
    const QString a1 = line(AlarmLines::AAlarm, 300);
    const QString a2 = line(AlarmLines::AAlarm, 301);
    const QString b =
        line(AlarmLines::BAlarm, 302, QStringLiteral("Pump"), QStringLiteral("BONLY.DB"));
    activate(a1);
    activate(b);
    activate(a2);
    // The check is case-sensitive, and a table with only B-alarms does not count.
    EXPECT_TRUE(store.CheckIfALarm(QStringLiteral("LARM.DB")));
    EXPECT_FALSE(store.CheckIfALarm(QStringLiteral("larm.db")));
    EXPECT_FALSE(store.CheckIfALarm(QStringLiteral("BONLY.DB")));

    // After a1 is acknowledged, a2 still keeps LARM.DB listed.
    ASSERT_TRUE(store.ReceiptActiveLine(0, a1 + ";Activated", QStringLiteral("1234")));
    EXPECT_TRUE(store.CheckIfALarm(QStringLiteral("LARM.DB")));
    ASSERT_TRUE(store.ReceiptActiveLine(1, a2 + ";Activated", QStringLiteral("1234")));
    EXPECT_FALSE(store.CheckIfALarm(QStringLiteral("LARM.DB")));
    EXPECT_EQ(readLines(active()), QStringList{b + ";Activated"});
    // The status report is not touched by receipts.
    EXPECT_EQ(readLines(passive()).size(), 3);

    // Rebuilding from the file gives the same list.
    activate(a1);
    // Only the in-memory list is cleared; ReInitAlarmList rebuilds it from the active report,
    // which holds just a1 again.
    store.DeleteALarmList();
    EXPECT_FALSE(store.CheckIfALarm(QStringLiteral("LARM.DB")));
    store.ReInitAlarmList();
    EXPECT_TRUE(store.CheckIfALarm(QStringLiteral("LARM.DB")));
    EXPECT_EQ(store.ALarmList().size(), 1);
}

TEST_F(DiskTypeTest, AReceiptRemovesExactlyTheSelectedRowAndLogsTheReceiptLine)
{
    const QString twice = line(AlarmLines::AAlarm, 300, QStringLiteral("Boiler hot"));
    activate(twice);
    activate(twice);
    clock.current = QDateTime(QDate(2027, 1, 2), QTime(8, 30, 5));
    // Both rows hold the same line; row 1 is removed and one copy remains.
    ASSERT_TRUE(store.ReceiptActiveLine(1, twice + ";Activated", QStringLiteral("77")));
    EXPECT_EQ(readLines(active()), QStringList{twice + ";Activated"});
    // The receipt line takes its time from the clock at the receipt, leaves the value empty, and
    // ends with "Receipt" and the code.
    EXPECT_EQ(
        readLines(store.monthlyLogPath(QDate(2027, 1, 2))),
        QStringList{"2027-01-02 08:30:05;LARM.DB;A-Alarm;1;2;300;0001;;Boiler hot;Receipt;77"});
    // A row that no longer holds that line: the first equal line is acknowledged; a line that
    // is not listed is not.
    EXPECT_FALSE(store.ReceiptActiveLine(0, QStringLiteral("not;listed"), QStringLiteral("77")));
    // Row 5 is past the end, so the first equal line is acknowledged and the report empties.
    ASSERT_TRUE(store.ReceiptActiveLine(5, twice + ";Activated", QStringLiteral("77")));
    EXPECT_TRUE(readLines(active()).isEmpty());
}

TEST_F(DiskTypeTest, LinesGoToTheLogOfTheMonthTheyHappenIn)
{
    clock.current = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
    activate(line(AlarmLines::BAlarm, 1));
    // Two seconds cross midnight into a new month, so the second activation goes to the next
    // month's log.
    clock.advance(2000);
    ASSERT_EQ(clock.now(), QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1)));
    activate(line(AlarmLines::BAlarm, 2));
    // As asserted here, the log name is the two-digit year and two-digit month followed by ".log".
    EXPECT_EQ(DiskType::monthlyLogName(QDate(2026, 12, 31)), QStringLiteral("2612.log"));
    const QStringList december = readLines(dir.filePath(QStringLiteral("2612.log")));
    const QStringList january = readLines(dir.filePath(QStringLiteral("2701.log")));
    ASSERT_EQ(december.size(), 1);
    ASSERT_EQ(january.size(), 1);
    EXPECT_TRUE(
        december[0].startsWith(QLatin1String("2026-12-31 23:59:59;LARM.DB;B-Alarm;1;2;1;")));
    EXPECT_TRUE(january[0].startsWith(QLatin1String("2027-01-01 00:00:01;LARM.DB;B-Alarm;1;2;2;")));
}

TEST_F(DiskTypeTest, AcknowledgementCodesAreWholeLinesOfTheCodeFile)
{
    const QString codes = dir.filePath(QStringLiteral("code.ini"));
    // Without a code file no code is accepted.
    EXPECT_FALSE(store.CheckKvittCode(QStringLiteral("1234")));
    writeBytes(codes, "1234\r\nAbc\r\n");
    const struct
    {
        const char *code;
        bool accepted;
    } cases[] = {{"1234", true}, {"Abc", true},    {"abc", false},
                 {"123", false}, {"1234 ", false}, {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(store.CheckKvittCode(QString::fromLatin1(c.code)), c.accepted) << c.code;
    // An empty line in the file makes the empty code valid; the last line counts without a
    // trailing CRLF.
    writeBytes(codes, "1234\r\n\r\nlast");
    EXPECT_TRUE(store.CheckKvittCode(QString()));
    EXPECT_TRUE(store.CheckKvittCode(QStringLiteral("last")));
}

TEST_F(DiskTypeTest, DeletingTheReportsEmptiesThemAndTheList)
{
    const QString a = line(AlarmLines::AAlarm, 300);
    activate(a);
    // Clearing the status report leaves the active report and the in-memory A-alarm list as they
    // were.
    store.DeletePassiveRpt();
    EXPECT_TRUE(readLines(passive()).isEmpty());
    EXPECT_EQ(readLines(active()).size(), 1);
    EXPECT_TRUE(store.CheckIfALarm(QStringLiteral("LARM.DB")));
    // DeleteRpt empties both files but keeps them, and clears the list.
    store.DeleteRpt();
    EXPECT_TRUE(QFile::exists(active()));
    EXPECT_TRUE(readBytes(active()).isEmpty());
    EXPECT_TRUE(readBytes(passive()).isEmpty());
    EXPECT_FALSE(store.CheckIfALarm(QStringLiteral("LARM.DB")));
    // The monthly log is never shortened.
    EXPECT_EQ(readLines(store.monthlyLogPath(clock.now().date())).size(), 1);
}

TEST_F(DiskTypeTest, ReportFilesAreLatin1WithCrLfAndReadInAnyCase)
{
    // The umlaut is written as its single Latin-1 byte.
    const QString text = QString::fromUtf8("Värme");
    activate(line(AlarmLines::BAlarm, 300, text));
    EXPECT_TRUE(readBytes(active()).endsWith(";V\xE4rme;Activated\r\n"));
    QStringList lines = store.readReport(DiskType::Report::Active);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(AlarmLines::field(lines[0], AlarmLines::Text), text);

    // Reports brought from another machine, in other case and with bare line feeds.
    QFile::remove(active());
    // An upper-case file name with bare line feeds is still found and read.
    writeBytes(dir.filePath(QStringLiteral("AKTIV.RPT")),
               "t;LARM.DB;A-Alarm;1;2;3;0001;1;x;Activated\n");
    EXPECT_TRUE(store.reportExists(DiskType::Report::Active));
    store.ReInitAlarmList();
    EXPECT_TRUE(store.CheckIfALarm(QStringLiteral("LARM.DB")));
    activate(line(AlarmLines::BAlarm, 4));
    EXPECT_EQ(store.readReport(DiskType::Report::Active).size(), 2);
    // The new line goes into the upper-case file, so no lower-case file is created.
    EXPECT_FALSE(QFile::exists(active()));
}

TEST_F(DiskTypeTest, TheWindowIsToldOfEveryReportWrite)
{
    QList<DiskType::Report> changes;
    store.setReportChangedHandler([&](DiskType::Report r) { changes.append(r); });
    const QString a = line(AlarmLines::AAlarm, 300);
    activate(a);
    // An activation notifies Active, then Passive; the monthly log write gives no notice.
    EXPECT_EQ(changes,
              (QList<DiskType::Report>{DiskType::Report::Active, DiskType::Report::Passive}));
    changes.clear();
    deactivate(a);
    store.ReceiptActiveLine(0, a + ";Activated", QStringLiteral("1"));
    // A deactivation notifies Passive; a receipt notifies Active.
    EXPECT_EQ(changes,
              (QList<DiskType::Report>{DiskType::Report::Passive, DiskType::Report::Active}));
}

// Messages of the kivo.alarm category while it lives.
class AlarmLogCapture
{
public:
    // The lambda captures nothing so it converts to a message handler function pointer, and it
    // must reach the list through a static.
    AlarmLogCapture()
    {
        captured().clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &message) {
                if (QLatin1String(context.category) == QLatin1String("kivo.alarm"))
                    captured().append(message);
            });
    }
    // Restores whatever handler was installed before.
    ~AlarmLogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList &captured()
    {
        static QStringList messages;
        return messages;
    }

private:
    QtMessageHandler m_previous = nullptr;
};

TEST_F(DiskTypeTest, AFileThatCannotBeWrittenIsReportedOnceAndTheAlarmIsStillListed)
{
    AlarmLogCapture log;
    QStringList problems;
    store.setProblemHandler([&](const QString &p) { problems.append(p); });
    // A directory where the report should be: no program can write the file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("aktiv.rpt")));
    const QString a = line(AlarmLines::AAlarm, 300);
    activate(a);
    // The in-memory A-alarm list is still updated, and the status report is still written.
    EXPECT_TRUE(store.CheckIfALarm(QStringLiteral("LARM.DB")));
    EXPECT_EQ(readLines(passive()).size(), 1);
    // One problem notice naming the file and the line, with the same text logged under kivo.alarm.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QLatin1String("aktiv.rpt")));
    EXPECT_TRUE(problems[0].contains(a)) << problems[0].toStdString();
    EXPECT_EQ(AlarmLogCapture::captured(), problems);

    EXPECT_EQ(store.lastStoreProblem(), problems[0]);
    // takeStoreProblem returns the problem and clears it, so a second call returns an empty
    // string.
    EXPECT_EQ(store.takeStoreProblem(), problems[0]);
    EXPECT_EQ(store.takeStoreProblem(), QString());

    // A rewrite that cannot be made keeps the old file and says so.
    DiskType elsewhere(dir.filePath(QStringLiteral("missing")));
    elsewhere.DeleteRpt();
    EXPECT_TRUE(elsewhere.takeStoreProblem().contains(QLatin1String("keeps its old content")));
}

TEST_F(DiskTypeTest, TextLogsAppendLines)
{
    store.WriteTextLogg(QStringLiteral("KVLOGG.logg"), QStringLiteral("a;1"));
    store.WriteTextLogg(QStringLiteral("KVLOGG.logg"), QStringLiteral("b;2"));
    // Each call appends its line ending in CRLF.
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("KVLOGG.logg"))), "a;1\r\nb;2\r\n");
}

TEST_F(DiskTypeTest, TableLogsAreCreatedOnFirstUseAndRefuseATimeLoggedTwice)
{
    TableLogRecord record;
    record.groupAddress = 1;
    record.stationAddress = 2;
    record.parameterNumber = 300;
    record.parameterMask = QStringLiteral("FFFF");
    record.text = QStringLiteral("Flow temp");
    record.parameterValue = 21.5;
    record.unit = QStringLiteral("C");
    // The two records differ only in time, value and the silent flag.
    store.WriteDBLogg(QStringLiteral("KVLOGG.db"), QStringLiteral("2026-12-31 23:59:58"), record);
    record.parameterValue = 22;
    record.silent = true;
    store.WriteDBLogg(QStringLiteral("KVLOGG.db"), QStringLiteral("2026-12-31 23:59:59"), record);
    // The same time and point a second time must throw a key-violation table error.
    try {
        store.WriteDBLogg(QStringLiteral("KVLOGG.db"), QStringLiteral("2026-12-31 23:59:59"),
                          record);
        FAIL() << "the same time and point logged twice";
    } catch (const ETableError &e) {
        EXPECT_TRUE(e.isKeyViolation());
    }

    LocalTable table;
    table.open(dir.filePath(QStringLiteral("KVLOGG.db")), true);
    // The table created on first use has its primary key on date and point address.
    EXPECT_EQ(table.primaryKey(), (QStringList{"Date", "GroupAddress", "StationAddress",
                                               "ParameterNumber", "ParameterMask"}));
    ASSERT_EQ(table.recordCount(), 2);
    table.last();
    EXPECT_EQ(table.asText(QStringLiteral("Date")), QStringLiteral("2026-12-31 23:59:59"));
    EXPECT_DOUBLE_EQ(table.asReal(QStringLiteral("ParameterValue")), 22);
    EXPECT_TRUE(table.asBoolean(QStringLiteral("Silent")));
    EXPECT_EQ(table.asText(QStringLiteral("Text")), QStringLiteral("Flow temp"));
    // Error_Code is not set by the record and reads 0.
    EXPECT_EQ(table.asInteger(QStringLiteral("Error_Code")), 0);
}

} // namespace
