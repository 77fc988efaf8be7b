/*
 * Runs the pktable tool as its own process to create empty alarm, log and timer tables, import
 * semicolon-separated text into them, export them back, and convert a legacy Paradox table. The
 * tests check that the text survives a round trip byte for byte. They check that import refuses a
 * bad or duplicate record with one line that names the file and the line, and leaves the table as
 * it was. They check the split of exit statuses: 0 for success, 1 for a failure, 2 for a usage
 * error. Some tables are written in this process with DiskType or writeParadoxTable before the
 * tool reads them, and LocalTable opens a converted table directly.
 */
#include "paradoxfixture.h"
#include "supervision/disktype.h"
#include "supervision/localtable.h"
#include "supervision/tableschemas.h"
#include "support/testseams.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}

namespace {

// exitCode stays -1 when the process times out or does not exit normally.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun pktable(const QStringList &arguments)
{
    QProcess process;
    process.start(binPath(QStringLiteral("pktable")), arguments);
    ToolRun run;
    // After 30 seconds the process is killed and reaped so it does not outlive the test, and the
    // run is returned with status -1.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An ASSERT failure here returns only from this helper. The test goes on and fails later on the
// missing or short file.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One record per line, fields joined by ";", lines ended by CR LF.
QByteArray text(const QList<QByteArray> &lines)
{
    QByteArray result;
    for (const QByteArray &line : lines)
        result += line + "\r\n";
    return result;
}

const QByteArray AlarmHeader =
    "GroupAddress;StationAddress;ParameterNumber;ParameterMask;Signed;Scale;Offset;Max;Min;"
    "DeadBand;AlarmState;TimeDelay;AlarmText;AlarmType;Command;ActionCommand";

// Records in key order, in the form an export writes them.
const QList<QByteArray> AlarmRecords = {
    "0;1;0;FFFF;False;1;0;0;0;0;To True;0;;No Alarm;;",
    "1;2;300;0001;False;1;0;0;0;0;To False;10;Boiler \xC3\xA4 hot;A-Alarm;PAGE2.DFF;",
    "1;2;300;00F0;True;0.25;-10;90.5;10;5;To True;0;\"Level; high\";B-Alarm;;"
    "\"notify \"\"boiler\"\"\"",
    "10;63;65535;0000;False;1;0;0;0;0;To True;30;Module silent;A-Alarm;/usr/bin/beep -f 440;",
};

// Each test gets its own temporary directory, which is removed when the fixture is destroyed.
class PktableTest : public testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(PktableTest, CreateImportExportGivesTheSameText)
{
    // create alarm writes LARM.DB into the directory, and its export is then the header line
    // alone.
    ToolRun run = pktable({QStringLiteral("create"), QStringLiteral("alarm"), dir.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(pktable({QStringLiteral("export"), path(QStringLiteral("LARM.DB"))}).out,
              text({AlarmHeader}));

    // The input holds quoted fields containing ';' and doubled quotes, UTF-8 text and empty
    // fields. Export has to give back the same bytes, so import must store each value as written
    // and export must quote it again the same way.
    const QByteArray input = text(QList<QByteArray>{AlarmHeader} + AlarmRecords);
    writeAll(path(QStringLiteral("points.csv")), input);
    run = pktable({QStringLiteral("import"), path(QStringLiteral("LARM.DB")),
                   path(QStringLiteral("points.csv"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    run = pktable({QStringLiteral("export"), path(QStringLiteral("LARM.DB"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, input);
}

TEST_F(PktableTest, LogAndTimerTablesRoundTripToo)
{
    for (const char *kind : {"log", "timer"}) {
        // A separate directory for each kind, so the log and timer tables cannot meet.
        QTemporaryDir here;
        ASSERT_EQ(
            pktable({QStringLiteral("create"), QString::fromLatin1(kind), here.path()}).exitCode,
            0);
        const TableKind tableKind =
            qstrcmp(kind, "log") == 0 ? TableKind::LogPoints : TableKind::TimerPoints;
        const QString table = here.filePath(standardTableName(tableKind));
        // The header is read from the empty table's export, trimmed of its CR LF so that text()
        // can add it back.
        const QByteArray header = pktable({QStringLiteral("export"), table}).out.trimmed();
        // Two records whose every field differs from the new-record values.
        QList<QByteArray> lines{header};
        for (int record = 1; record <= 2; ++record) {
            QList<QByteArray> fields;
            for (const FieldDef &def : tableSchema(tableKind).fields) {
                switch (def.type) {
                case FieldType::Integer:
                    // record + 1 gives 2 for the first record and 3 for the second.
                    fields.append(QByteArray::number(record + 1));
                    break;
                case FieldType::Real:
                    fields.append("2.5");
                    break;
                case FieldType::Boolean:
                    fields.append("True");
                    break;
                case FieldType::Text:
                    // Text fields of size 5 get a time of day and all other text fields a
                    // mask-like "0001".
                    fields.append(def.size == 5 ? "08:30" : "0001");
                    break;
                case FieldType::DateTime:
                    fields.append("2026-12-31 23:59:59");
                    break;
                }
            }
            lines.append(fields.join(';'));
        }
        writeAll(here.filePath(QStringLiteral("in.csv")), text(lines));
        const ToolRun imported =
            pktable({QStringLiteral("import"), table, here.filePath(QStringLiteral("in.csv"))});
        ASSERT_EQ(imported.exitCode, 0) << kind << imported.err.toStdString();
        EXPECT_EQ(pktable({QStringLiteral("export"), table}).out, text(lines)) << kind;
    }
}

TEST_F(PktableTest, ATableLogExportsItsHistoryInTimeOrder)
{
    // Two passes of a log, the later one written first.
    DiskType store(dir.path());
    TableLogRecord supply;
    supply.groupAddress = 0;
    supply.stationAddress = 1;
    supply.parameterNumber = 10;
    supply.parameterMask = QStringLiteral("FFFF");
    supply.text = QStringLiteral("Supply");
    supply.parameterValue = 71.5;
    supply.unit = QStringLiteral("C");
    TableLogRecord silent = supply;
    silent.parameterNumber = 11;
    silent.parameterValue = 0;
    silent.silent = true;
    // The later pass at 10:00:10, with two records, is written before the single-record pass at
    // 10:00:00.
    store.WriteDBLogg(QStringLiteral("HEATING.db"), QStringLiteral("2026-12-31 10:00:10"),
                      {supply, silent}, {});
    store.WriteDBLogg(QStringLiteral("HEATING.db"), QStringLiteral("2026-12-31 10:00:00"), supply);

    const ToolRun run = pktable({QStringLiteral("export"), path(QStringLiteral("HEATING.db"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Export puts the 10:00:00 pass first although it was written last, and keeps parameters 10
    // and 11 in order within the later pass. Fields left unset export as 0 or empty, and Silent as
    // True or False.
    EXPECT_EQ(run.out,
              text({"Date;GroupAddress;StationAddress;ParameterNumber;ParameterMask;Text;"
                    "CustomerNumber;ParameterValue;Unit;Version;Energy;EnergyUnit;Power;PowerUnit;"
                    "Volume;Flow;Forward_Temp;Return_Temp;Temp_Diff;Error_Code;Silent",
                    "2026-12-31 10:00:00;0;1;10;FFFF;Supply;;71.5;C;0;0;;0;;0;0;0;0;0;0;False",
                    "2026-12-31 10:00:10;0;1;10;FFFF;Supply;;71.5;C;0;0;;0;;0;0;0;0;0;0;False",
                    "2026-12-31 10:00:10;0;1;11;FFFF;Supply;;0;C;0;0;;0;;0;0;0;0;0;0;True"}));
}

TEST_F(PktableTest, ImportRefusesADuplicateKeyAndChangesNothing)
{
    ASSERT_EQ(pktable({QStringLiteral("create"), QStringLiteral("alarm"), dir.path()}).exitCode, 0);
    const QString table = path(QStringLiteral("LARM.DB"));
    // AlarmRecords[1] puts the key 1;2;300;0001 into the table.
    writeAll(path(QStringLiteral("first.csv")), text({AlarmHeader, AlarmRecords[1]}));
    ASSERT_EQ(
        pktable({QStringLiteral("import"), table, path(QStringLiteral("first.csv"))}).exitCode, 0);
    const QByteArray before = pktable({QStringLiteral("export"), table}).out;

    // The third line repeats the key of the record already in the table.
    writeAll(path(QStringLiteral("again.csv")),
             text({"GroupAddress;StationAddress;ParameterNumber;ParameterMask", "5;5;5;0001",
                   "1;2;300;0001", "6;6;6;0001"}));
    ToolRun run = pktable({QStringLiteral("import"), table, path(QStringLiteral("again.csv"))});
    EXPECT_EQ(run.exitCode, 1);
    // Exactly one line on standard error, prefixed "pktable: ", naming the file, the line and the
    // key value that clashes.
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("pktable: "));
    EXPECT_TRUE(run.err.contains("again.csv line 3: Key violation")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("ParameterNumber=300")) << run.err.toStdString();
    EXPECT_EQ(pktable({QStringLiteral("export"), table}).out, before);

    // Two records of one key within the file are refused the same way.
    writeAll(path(QStringLiteral("twice.csv")),
             text({"GroupAddress;StationAddress;ParameterNumber;ParameterMask", "7;7;7;0001",
                   "7;7;7;0001"}));
    run = pktable({QStringLiteral("import"), table, path(QStringLiteral("twice.csv"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("twice.csv line 3: Key violation")) << run.err.toStdString();
    EXPECT_EQ(pktable({QStringLiteral("export"), table}).out, before);
}

TEST_F(PktableTest, ImportNamesTheLineOfABadRecord)
{
    ASSERT_EQ(pktable({QStringLiteral("create"), QStringLiteral("alarm"), dir.path()}).exitCode, 0);
    const QString table = path(QStringLiteral("LARM.DB"));
    const struct
    {
        QByteArray content;
        const char *message;
    } cases[] = {
        {text({"GroupAddress;Colour", "1;red"}), "line 1: the table"},
        {text({"GroupAddress;groupaddress", "1;1"}),
         "line 1: the field GroupAddress is named twice"},
        {text({"GroupAddress;StationAddress", "1;2", "1;2;3"}),
         "line 3: 3 fields where the header has 2"},
        {text({"GroupAddress;StationAddress", "one;2"}), "line 2: 'one' is not a valid integer"},
        {text({"GroupAddress;Scale", "1;1,5"}), "line 2: '1,5' is not a valid real"},
        {text({"GroupAddress;StationAddress", ";2"}),
         "line 2: Field 'GroupAddress' must have a value"},
        {text({"GroupAddress;AlarmText", "1;\"open"}), "line 2: a quoted field is not closed"},
        {QByteArray(), "line 1: there is no header line"},
    };
    for (const auto &c : cases) {
        writeAll(path(QStringLiteral("bad.csv")), c.content);
        const ToolRun run =
            pktable({QStringLiteral("import"), table, path(QStringLiteral("bad.csv"))});
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    // Only the header comes back, so no case added a record, not even the good lines that came
    // before a bad one.
    EXPECT_EQ(pktable({QStringLiteral("export"), table}).out, text({AlarmHeader}));
}

TEST_F(PktableTest, UsageErrorsAndFailuresHaveTheirOwnExitStatus)
{
    // No arguments, an unknown command, create without a directory, an unknown table kind, export
    // without a table, import without a text file and convert with three files are all usage
    // errors with status 2. --help alone exits 0.
    const QStringList usage[] = {
        {},
        {QStringLiteral("drop"), QStringLiteral("LARM.DB")},
        {QStringLiteral("create"), QStringLiteral("alarm")},
        {QStringLiteral("create"), QStringLiteral("schedule"), dir.path()},
        {QStringLiteral("export")},
        {QStringLiteral("import"), QStringLiteral("LARM.DB")},
        {QStringLiteral("convert"), QStringLiteral("A.DB"), QStringLiteral("B.DB"),
         QStringLiteral("C.DB")},
    };
    for (const QStringList &arguments : usage)
        EXPECT_EQ(pktable(arguments).exitCode, 2) << arguments.join(u' ').toStdString();
    EXPECT_EQ(pktable({QStringLiteral("--help")}).exitCode, 0);

    // TIMER.DB is created first, so the first failure below is a second create of the same table.
    ASSERT_EQ(pktable({QStringLiteral("create"), QStringLiteral("timer"), dir.path()}).exitCode, 0);
    // The other failures are create in a directory that does not exist, export of a table that was
    // never created, import from a missing text file, and convert of the table this tool created.
    // Each must exit 1 with one line on standard error.
    const QStringList failures[] = {
        {QStringLiteral("create"), QStringLiteral("timer"), dir.path()},
        {QStringLiteral("create"), QStringLiteral("log"), path(QStringLiteral("missing"))},
        {QStringLiteral("export"), path(QStringLiteral("LARM.DB"))},
        {QStringLiteral("import"), path(QStringLiteral("TIMER.DB")), path(QStringLiteral("x.csv"))},
        {QStringLiteral("convert"), path(QStringLiteral("TIMER.DB")), path(QStringLiteral("T.DB"))},
    };
    for (const QStringList &arguments : failures) {
        const ToolRun run = pktable(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

// A legacy alarm table with the columns of today's, written by pxlib.
QString writeLegacyAlarmTable(const QString &path)
{
    const QList<ParadoxColumn> columns = {
        {"GroupAddress", pxfShort, 2},   {"StationAddress", pxfShort, 2},
        {"ParameterNumber", pxfLong, 4}, {"ParameterMask", pxfAlpha, 4},
        {"Signed", pxfLogical, 1},       {"Scale", pxfNumber, 8},
        {"Offset", pxfLong, 4},          {"Max", pxfNumber, 8},
        {"Min", pxfNumber, 8},           {"DeadBand", pxfNumber, 8},
        {"AlarmState", pxfAlpha, 8},     {"TimeDelay", pxfShort, 2},
        {"AlarmText", pxfAlpha, 40},     {"AlarmType", pxfAlpha, 8},
        {"Command", pxfAlpha, 80},       {"ActionCommand", pxfAlpha, 80},
    };
    // The records are stored out of key order, and QVariant() leaves a field null.
    const QList<QVariantList> records = {
        {3, 1, 20, "0001", false, 1.0, 0, 0.0, 0.0, 0.0, "To False", 5, "Door open", "B-Alarm",
         QVariant(), QVariant()},
        {1, 2, 300, "00F0", true, 0.5, -5, 90.0, 10.0, 2.5, "To True", 0,
         QString::fromUtf8("Värme"), "A-Alarm", "PAGE2.DFF", QVariant()},
    };
    // The test treats an empty string returned here as success and anything else as the error.
    return writeParadoxTable(path, columns, records, 4);
}

TEST_F(PktableTest, ALegacyParadoxTableIsReadAndConvertedAndKept)
{
    const QString legacy = path(QStringLiteral("LARM.DB"));
    ASSERT_EQ(writeLegacyAlarmTable(legacy), QString());
    const QByteArray original = readAll(legacy);

    const ToolRun exported = pktable({QStringLiteral("export"), legacy});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // Export lists the records in key order. It writes 90.0 as 90, a null field as empty, and the
    // stored "Värme" as UTF-8.
    const QByteArray expected =
        text({AlarmHeader,
              "1;2;300;00F0;True;0.5;-5;90;10;2.5;To True;0;V\xC3\xA4rme;A-Alarm;PAGE2.DFF;",
              "3;1;20;0001;False;1;0;0;0;0;To False;5;Door open;B-Alarm;;"});
    EXPECT_EQ(exported.out, expected);

    const QString converted = path(QStringLiteral("NEW.DB"));
    ToolRun run = pktable({QStringLiteral("convert"), legacy, converted});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // convert leaves the legacy file byte for byte as it was and writes a new table whose export
    // is the same text.
    EXPECT_EQ(readAll(legacy), original);
    EXPECT_EQ(pktable({QStringLiteral("export"), converted}).out, expected);

    LocalTable table;
    table.open(converted);
    // The converted table is no longer a Paradox table and carries the alarm schema's primary key.
    EXPECT_FALSE(table.isParadox());
    EXPECT_EQ(table.primaryKey(), tableSchema(TableKind::AlarmPoints).primaryKey);
    // A known kind of table gets the new-record values of its editor.
    table.insert();
    // These are the same values as the first record of AlarmRecords, so that record is what an
    // untouched new record exports as.
    EXPECT_EQ(table.asText(QStringLiteral("ParameterMask")), QStringLiteral("FFFF"));
    EXPECT_EQ(table.asText(QStringLiteral("AlarmType")), QStringLiteral("No Alarm"));
    table.close();

    // A legacy table is changed only after conversion; the target is never replaced.
    writeAll(path(QStringLiteral("more.csv")), text({"GroupAddress;StationAddress", "9;9"}));
    // Import into the legacy table is refused with a message pointing to pktable convert.
    run = pktable({QStringLiteral("import"), legacy, path(QStringLiteral("more.csv"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("pktable convert")) << run.err.toStdString();
    // A second convert to the same target is refused because the target exists.
    run = pktable({QStringLiteral("convert"), legacy, converted});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("already exists")) << run.err.toStdString();
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    files.sort();
    // Only these three files are left, so neither refused command wrote a new file into the
    // directory.
    EXPECT_EQ(files, (QStringList{"LARM.DB", "NEW.DB", "more.csv"}));
}

} // namespace
