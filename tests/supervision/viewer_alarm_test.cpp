// The built viewer on a page with an alarm component: the alarm window exists from the start,
// a raised alarm shows the alarm box and prints its type when messages go to standard error.

#include "page/streamformat.h"
#include "page/textform.h"
#include "supervision/localtable.h"
#include "supervision/tableschemas.h"
#include "support/testseams.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString F(const char *text)
{
    // Latin-1 is enough for the ASCII names and texts of this test.
    return QString::fromLatin1(text);
}

// The page in text form: a form with one alarm component bound to bus component KivoBus1, reading
// table LARM.DB, and the bus component itself.
const char *const PageText = "object KIVOForm1: TKIVOForm\n"
                             "  Caption = 'Alarms'\n"
                             "  object AlarmButton: TREVUzav\n"
                             "    Left = 8\n"
                             "    Top = 8\n"
                             "    Caption = '&Alarms'\n"
                             "    KivoBus = KivoBus1\n"
                             "    TableName = 'LARM.DB'\n"
                             "    OutputAAlarm = '0.1.24.0001'\n"
                             "    DeleteAlarmAtStart = True\n"
                             "    ReadOnly = True\n"
                             "  end\n"
                             "  object KivoBus1: TKivoBus\n"
                             "    CommPort = COM1\n"
                             "  end\n"
                             "end\n";

// One module, group 0 station 1, whose RAM 22 holds 1. No module is given for station 9.
const char *const BusImage =
    R"({ "modules": [ { "group": 0, "station": 1, "ram": { "22": 1, "24": 0 } } ],
         "timing": "none" })";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns from the helper only, and the test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Adds one row of the alarm points table, always in group 0.
void addPoint(LocalTable &table, int station, int param, const char *mask, const char *type,
              const char *text)
{
    table.insert();
    table.setValue(F("GroupAddress"), 0);
    table.setValue(F("StationAddress"), station);
    table.setValue(F("ParameterNumber"), param);
    table.setValue(F("ParameterMask"), F(mask));
    table.setValue(F("AlarmType"), F(type));
    table.setValue(F("AlarmText"), F(text));
    table.post();
}

QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing file gives an empty list, so a month log that was never written adds nothing.
    // Lines end in CRLF, and empty ones are dropped.
    return QString::fromLatin1(file.readAll()).split(F("\r\n"), Qt::SkipEmptyParts);
}

TEST(ViewerAlarms, ARaisedAlarmShowsTheAlarmBoxAlsoWithMessagesOnStandardError)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(F("alarms.dff"));
    // The text form is turned into the page file format that the viewer opens.
    writeFile(page, PageFile::serialize(TextForm::fromText(QByteArray(PageText))));
    writeFile(dir.filePath(F("bus.json")), QByteArray(BusImage));
    {
        const TableSchema &schema = tableSchema(TableKind::AlarmPoints);
        LocalTable::create(dir.filePath(F("LARM.DB")), schema.fields, schema.primaryKey);
        LocalTable table;
        table.open(dir.filePath(F("LARM.DB")));
        addPoint(table, 1, 22, "0001", "A-Alarm", "Flue gas");
        // Station 9 is absent from the bus image, and the test expects its B-Alarm in the output
        // too.
        addPoint(table, 9, 1, "0000", "B-Alarm", "Station 9 silent");
        table.close();
    }

    QProcess viewer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(F("PANO_MESSAGES"), F("stderr"));
    environment.insert(F("QT_QPA_PLATFORM"), F("offscreen"));
    // The clock starts two seconds before the turn of the year, so a run can cross into the next
    // month. That is why both month logs are read and line times are accepted on either side.
    environment.insert(F("PANO_CLOCK"), F("2026-12-31T23:59:58"));
    environment.insert(F("KIVO_SIM"), dir.filePath(F("bus.json")));
    // A snapshot is written after 800 ms, and the test then requires page.png to load as an image.
    environment.insert(F("PANO_SNAPSHOT"), dir.filePath(F("page.png")));
    environment.insert(F("PANO_SNAPSHOT_DELAY"), F("800"));
    viewer.setProcessEnvironment(environment);
    viewer.start(binPath(F("PkViewer")), {page});
    ASSERT_TRUE(viewer.waitForFinished(60000));
    const QStringList errors =
        QString::fromLocal8Bit(viewer.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(viewer.exitCode(), 0) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors.contains(F("Alarm: A-Alarm"))) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors.contains(F("Alarm: B-Alarm"))) << errors.join(u'\n').toStdString();
    EXPECT_FALSE(QImage(dir.filePath(F("page.png"))).isNull());

    // Both alarms in the reports, at the viewer's clock: one of the two months, or both.
    const QStringList active = linesOf(dir.filePath(F("aktiv.rpt")));
    ASSERT_EQ(active.size(), 2);
    // The passive report and the two month logs must hold exactly the two lines of the active
    // report.
    EXPECT_EQ(linesOf(dir.filePath(F("passiv.rpt"))), active);
    const QStringList logged =
        linesOf(dir.filePath(F("2612.log"))) + linesOf(dir.filePath(F("2701.log")));
    EXPECT_EQ(logged, active);
    for (const QString &line : active)
        EXPECT_TRUE(line.startsWith(F("2026-12-31 23:59:5")) || line.startsWith(F("2027-01-01 ")))
            << line.toStdString();
}

} // namespace
