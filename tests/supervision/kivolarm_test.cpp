/*
 * Tests the alarm component by writing point records into an alarm table with addPoint and loading
 * them with page.source. Polling is then driven with settle, cycle and tick while the tests change
 * simulated RAM words and the test clock. Results are read back from several places: the points'
 * own state, the active and passive report lines, the monthly log, the alarm box, and the launcher
 * and message fakes. The helpers build a point of module 1.2 and lay extra columns over it. The
 * fixture pins the default locale to C so that number texts have a fixed form.
 */
#include "alarmtestenv.h"
#include "supervision/alarmline.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using Fields = QVariantMap;

// Converts a narrow Latin-1 literal to QString, so field names and expected texts compare as
// QString against QString.
QString F(const char *name)
{
    return QString::fromLatin1(name);
}

// A point of module 1.2.
Fields point(int param, const QString &mask, const QString &type = QStringLiteral("A-Alarm"))
{
    // Group 1 and station 2 make every point read from the same simulated module unless a test
    // overrides StationAddress. The alarm text embeds the parameter number: param 101 gives "Point
    // 101", which later assertions check.
    return {{F("GroupAddress"), 1},        {F("StationAddress"), 2},
            {F("ParameterNumber"), param}, {F("ParameterMask"), mask},
            {F("AlarmType"), type},        {F("AlarmText"), QStringLiteral("Point %1").arg(param)}};
}

// Takes the base record by value and inserts each key of more. with(point(100, m), {{TimeDelay,
// 7}}) keeps the six base columns and adds TimeDelay, and a key present in both takes the value
// from more.
Fields with(Fields fields, const Fields &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        fields.insert(it.key(), it.value());
    return fields;
}

// The status and value fields of report lines.
QStringList statusesAndValues(const QStringList &lines)
{
    QStringList result;
    // Each entry is value then status joined by a slash, such as "0/Activated", so one comparison
    // checks both columns in line order.
    for (const QString &line : lines)
        result.append(AlarmLines::field(line, AlarmLines::Value) + u'/' +
                      AlarmLines::field(line, AlarmLines::Status));
    return result;
}

class AlarmPointTest : public testing::Test
{
protected:
    // QLocale::setDefault is process-wide, so SetUp forces C for dot decimals and TearDown
    // restores the system locale; otherwise a later test, or the German case below, would inherit
    // the last setting.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // gtest builds a new fixture for each TEST_F, so every test starts with its own tables,
    // reports, clock and driver.
    AlarmPage page;
};

} // namespace

TEST_F(AlarmPointTest, PointsAreLoadedInKeyOrderWithTheirColumns)
{
    // Points are added out of parameter order (101, 100, 102), yet index 0 must be parameter 100,
    // so the loaded vector follows the table's key rather than insertion order.
    page.addPoint(with(point(101, F("0001"), F("B-Alarm")),
                       {{F("AlarmState"), F("To False")}, {F("TimeDelay"), 7}}));
    page.addPoint(with(point(100, F("00F0"), F("No Alarm")), {{F("Signed"), true},
                                                              {F("Scale"), 0.5},
                                                              {F("Offset"), -3},
                                                              {F("Max"), 9.5},
                                                              {F("Min"), 1.5},
                                                              {F("DeadBand"), -2.0},
                                                              {F("Command"), F("run.sh")}}));
    page.addPoint(with(point(102, F("0001"), F("a-alarm")), {{F("AlarmState"), F("to false")}}));
    const auto larm = page.source();

    const std::vector<TLarmType> &points = larm->Points();
    ASSERT_EQ(points.size(), 3u) << "a \"No Alarm\" record is loaded too";
    const TLarmType &analogue = points[0];
    EXPECT_EQ(analogue.parameterNumber, 100);
    EXPECT_EQ(analogue.alarmType, TLarmType::NoAlarm);
    EXPECT_TRUE(analogue.isSigned);
    EXPECT_EQ(analogue.scale, 0.5);
    EXPECT_EQ(analogue.offset, -3);
    EXPECT_EQ(analogue.max, 9.5);
    EXPECT_EQ(analogue.min, 1.5);
    EXPECT_EQ(analogue.deadBand, -2.0);
    EXPECT_EQ(analogue.command, F("run.sh"));
    ASSERT_TRUE(analogue.field);
    // Mask 00F0 is held as a shift of 4 and a right-aligned mask of 15 (0xF), the form later
    // applied as (raw >> shift) & mask.
    EXPECT_EQ(analogue.field->mask, 15);
    EXPECT_EQ(analogue.field->shift, 4);

    // Point 101 keeps its exact B-Alarm type, the false state from "To False", its delay of 7 and
    // the text built by point().
    EXPECT_EQ(points[1].alarmType, TLarmType::BAlarm);
    EXPECT_FALSE(points[1].alarmState);
    EXPECT_EQ(points[1].timeDelay, 7);
    EXPECT_EQ(points[1].alarmText, F("Point 101"));
    // Only the exact texts count.
    EXPECT_EQ(points[2].alarmType, TLarmType::NoAlarm);
    EXPECT_TRUE(points[2].alarmState);
    // Loading alone activates nothing; activity only comes from polls.
    for (const TLarmType &p : points)
        EXPECT_FALSE(p.active);
}

TEST_F(AlarmPointTest, AMissingTableIsReportedAndLeavesNoPoints)
{
    // NONE.DB was never created by addPoint, so loading shows one message and yields no points,
    // and a later settle must still leave the active report empty.
    const auto larm = page.source(F("NONE.DB"));
    EXPECT_TRUE(larm->Points().empty());
    EXPECT_EQ(page.messages.texts(), QStringList{F("Can not find the database!")});
    page.settle();
    EXPECT_TRUE(page.active().isEmpty());
}

TEST_F(AlarmPointTest, ARecordWithNoAlarmIsNeverEvaluated)
{
    // RAM value 1 would match mask 0001, so the inactive result shows that the No Alarm type by
    // itself stops evaluation.
    page.driver.setRamValue(1, 2, 100, 1);
    page.addPoint(point(100, F("0001"), F("No Alarm")));
    const auto larm = page.source();
    page.settle();
    EXPECT_FALSE(larm->Points()[0].active);
    EXPECT_TRUE(page.box.shownTypes.isEmpty());
}

TEST_F(AlarmPointTest, LoadingEmptiesBothReportsOrOnlyTheStatusReport)
{
    page.addPoint(point(100, F("0001")));
    // The same Activated line goes into both report files before each load, and the store's alarm
    // list is emptied, so any pending alarm found afterwards comes from the load itself.
    const QString old = AlarmLines::compose(page.clock.now(), F("LARM.DB"), F("A-Alarm"), 1, 2, 100,
                                            F("0001"), F("1"), F("old")) +
                        F(";Activated");
    const auto prepare = [&] {
        for (const char *name : {"aktiv.rpt", "passiv.rpt"}) {
            QFile file(page.path(F(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old.toLatin1() + "\r\n");
        }
        page.store.DeleteALarmList();
    };

    prepare();
    // With the flag true both reports are emptied and nothing is pending; with false (second half)
    // only the passive report is emptied and the store rebuilds its pending alarm from the kept
    // active line.
    page.source(F("LARM.DB"), true);
    EXPECT_TRUE(page.active().isEmpty());
    EXPECT_TRUE(page.passive().isEmpty());
    EXPECT_FALSE(page.store.CheckIfALarm(F("LARM.DB")));

    prepare();
    page.source(F("LARM.DB"), false);
    EXPECT_EQ(page.active(), QStringList{old});
    EXPECT_TRUE(page.passive().isEmpty());
    EXPECT_TRUE(page.store.CheckIfALarm(F("LARM.DB"))) << "rebuilt from the active report";
}

TEST_F(AlarmPointTest, ADigitalPointFollowsItsBitThroughItsDelay)
{
    // Bit 2 of RAM 100, alarm while it is 0 ("To False"), after 10 seconds.
    page.driver.setRamValue(1, 2, 100, 0x0004);
    page.addPoint(
        with(point(100, F("0004")), {{F("AlarmState"), F("To False")}, {F("TimeDelay"), 10}}));
    const auto larm = page.source();
    const TLarmType &p = larm->Points()[0];
    page.settle();
    EXPECT_FALSE(p.active);

    // 0xFFFB clears only bit 2, so the condition holds and the delay timer starts; nine seconds
    // are still one short of the ten-second delay.
    page.driver.setRamValue(1, 2, 100, 0xFFFB);
    page.settle();
    EXPECT_TRUE(p.delayTimer.Running());
    page.clock.advance(9000);
    page.cycle();
    EXPECT_FALSE(p.active) << "nine seconds";

    // One poll without the condition restarts the count.
    page.driver.setRamValue(1, 2, 100, 0x0004);
    page.settle();
    page.driver.setRamValue(1, 2, 100, 0x0000);
    page.settle();
    // After the restart, 9000 ms leave the point inactive and a further 1000 ms complete the 10 s,
    // so the delay counts from the last unbroken start.
    page.clock.advance(9000);
    page.cycle();
    EXPECT_FALSE(p.active);
    page.clock.advance(1000);
    page.cycle();
    EXPECT_TRUE(p.active);
    EXPECT_EQ(page.box.shownTypes, QStringList{F("A-Alarm")});
    EXPECT_EQ(statusesAndValues(page.active()), QStringList{F("0/Activated")});

    // Setting the bit again deactivates the point on the next settle with no delay on the way out,
    // and the monthly log holds both changes in order.
    page.driver.setRamValue(1, 2, 100, 0x0004);
    page.settle();
    EXPECT_FALSE(p.active);
    EXPECT_EQ(statusesAndValues(page.monthlyLog()),
              (QStringList{F("0/Activated"), F("1/Deactivated")}));
}

TEST_F(AlarmPointTest, AnAnalogueAlarmLeavesOnlyBeyondItsDeadBand)
{
    // Min 10, Max 90, dead band 5, value = RAM 100 / 10.
    page.addPoint(
        with(point(100, F("FFFF")),
             {{F("Scale"), 0.1}, {F("Min"), 10.0}, {F("Max"), 90.0}, {F("DeadBand"), 5.0}}));
    // Raw 500 scales to 50, inside 10..90, so the point starts inactive.
    page.driver.setRamValue(1, 2, 100, 500);
    const auto larm = page.source();
    const TLarmType &p = larm->Points()[0];
    page.settle();
    EXPECT_FALSE(p.active);

    // Sets the raw word, settles and returns the point's state; the steps below are cumulative, so
    // each result depends on the state the previous step left.
    const auto at = [&](quint16 raw) {
        page.driver.setRamValue(1, 2, 100, raw);
        page.settle();
        return p.active;
    };
    // 950 gives 95, above Max, and raises the alarm. 880 and 850 (88 and 85) keep it, because
    // clearing needs a value below Max minus the dead band, 90 - 5 = 85, which 849 (84.9) reaches.
    EXPECT_TRUE(at(950));
    EXPECT_TRUE(at(880));
    EXPECT_TRUE(at(850));
    EXPECT_FALSE(at(849));
    EXPECT_FALSE(at(100)) << "10 is no alarm: the limits are exclusive";
    // 99 (9.9) is below Min and raises it again; 150 (15.0) lies within Min plus the dead band and
    // keeps it, while 151 (15.1) clears it.
    EXPECT_TRUE(at(99));
    EXPECT_TRUE(at(150)) << "inside the band above Min";
    EXPECT_FALSE(at(151));
    // Only state changes reach the log. With scale 0.1 each value is written with two decimals, as
    // the next test also shows for scale 0.5.
    EXPECT_EQ(statusesAndValues(page.monthlyLog()),
              (QStringList{F("95.00/Activated"), F("84.90/Deactivated"), F("9.90/Activated"),
                           F("15.10/Deactivated")}));
}

TEST_F(AlarmPointTest, AnalogueValuesAreScaledSignedAndWrittenWithTheLocalesSeparator)
{
    // A table of field values and what the point makes of them.
    struct Case
    {
        // mask is the ParameterMask text, raw the word before masking, scaled the expected number
        // and text its expected rendering in the C locale.
        const char *mask;
        bool isSigned;
        double scale;
        int offset;
        quint16 raw;
        double scaled;
        const char *text;
    };
    // Over 0xFFFF, FFFF reads -1 signed and 65535 unsigned. 0FF0 over 0xFFF0 extracts 0xFF and
    // stays 255 even though isSigned is set. Scale 2 with offset -5 turns 10 into 15, so the
    // offset is added after scaling. Scale 1.5 gives 7.5 and 4.5 before the text rounds them.
    const Case cases[] = {
        {"FFFF", true, 1.0, 0, 0xFFFF, -1, "-1"},   {"FFFF", false, 1.0, 0, 0xFFFF, 65535, "65535"},
        {"0FF0", true, 1.0, 0, 0xFFF0, 255, "255"}, // signed only with the whole word
        {"FFFF", false, 2.0, -5, 10, 15, "15"},     {"FFFF", false, 0.5, 0, 5, 2.5, "2.50"},
        {"FFFF", false, 1.5, 0, 5, 7.5, "8"}, // ties to even
        {"FFFF", false, 1.5, 0, 3, 4.5, "4"},
    };
    for (const Case &c : cases) {
        TLarmType p;
        p.parameterMask = QString::fromLatin1(c.mask);
        p.field = AlarmMask::field(p.parameterMask);
        p.isSigned = c.isSigned;
        p.scale = c.scale;
        p.offset = c.offset;
        // Extracts the field as shift then mask: for 0FF0, 0xFFF0 >> 4 is 0xFFF, and masking with
        // 0xFF leaves 255.
        const quint16 value = quint16(c.raw >> p.field->shift) & p.field->mask;
        const double scaled = TKivoLarm::scaledValue(p, value);
        EXPECT_EQ(scaled, c.scaled) << c.mask << " " << c.raw;
        EXPECT_EQ(TKivoLarm::analogueText(scaled, c.scale), QString::fromLatin1(c.text))
            << c.mask << " " << c.raw;
    }
    // With a German default locale the separator becomes a comma, so analogueText follows
    // QLocale's default rather than a fixed dot.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TKivoLarm::analogueText(84.9, 0.1), F("84,90"));
}

TEST_F(AlarmPointTest, NewRecordLimitsPutEveryValueButZeroInAlarm)
{
    // The record gives no Min or Max, so the point keeps the limits a new record starts with; raw
    // 0 is no alarm and raw 1 is one.
    page.addPoint(point(100, F("FFFF")));
    const auto larm = page.source();
    page.settle();
    EXPECT_FALSE(larm->Points()[0].active);
    page.driver.setRamValue(1, 2, 100, 1);
    page.settle();
    EXPECT_TRUE(larm->Points()[0].active);
}

TEST_F(AlarmPointTest, ASilentModuleWithoutDelayIsRaisedBeforeTheFirstAnswerAndClearedByIt)
{
    // Every standing read starts unanswered: the silent-module point of 1.2 is raised at once.
    page.addPoint(point(100, F("0000")));
    const auto larm = page.source();
    // One cycle, before any answer, already activates the mask-0000 point with value 1, and the
    // settle that brings the answer deactivates it with value 0.
    page.cycle();
    EXPECT_TRUE(larm->Points()[0].active);
    page.settle();
    EXPECT_FALSE(larm->Points()[0].active);
    EXPECT_EQ(statusesAndValues(page.monthlyLog()),
              (QStringList{F("1/Activated"), F("0/Deactivated")}));
    EXPECT_TRUE(page.passive().isEmpty());
    EXPECT_EQ(page.active().size(), 1) << "until it is acknowledged";
}

TEST_F(AlarmPointTest, ASilentModulePointWaitsForItsDelay)
{
    page.addPoint(with(point(100, F("0000")), {{F("TimeDelay"), 5}}));
    // Both points carry a 5 s delay: station 2 answers, and station 9 does not.
    page.addPoint(with(point(100, F("0000")), {{F("StationAddress"), 9}, {F("TimeDelay"), 5}}));
    const auto larm = page.source();
    page.settle();
    page.clock.advance(4000);
    page.settle();
    EXPECT_FALSE(larm->Points()[0].active) << "1.2 answered before its delay ran out";
    EXPECT_FALSE(larm->Points()[1].active);
    // After 4 s and a tick the delay has run out only for the unanswered station 9, so only its
    // point activates and its line carries station address 9.
    page.tick();
    EXPECT_FALSE(larm->Points()[0].active);
    EXPECT_TRUE(larm->Points()[1].active) << "1.9 never answers";
    EXPECT_EQ(AlarmLines::field(page.active().value(0), AlarmLines::StationAddress), F("9"));
}

TEST_F(AlarmPointTest, AReadErrorKeepsAnAnalogueOrDigitalPointAsItIs)
{
    page.driver.setRamValue(1, 2, 100, 1);
    page.addPoint(with(point(100, F("0001")), {{F("TimeDelay"), 3}}));
    const auto larm = page.source();
    const TLarmType &p = larm->Points()[0];
    page.settle();
    // Raw 1 matches mask 0001, so the 3 s delay starts.
    ASSERT_TRUE(p.delayTimer.Running());
    page.clock.advance(2000);
    page.cycle();
    // While the module is silent the timer keeps the 2 s already counted instead of restarting.
    // One more second after the module answers again completes the delay.
    page.driver.setSilent(1, 2, true);
    page.settle();
    EXPECT_TRUE(p.delayTimer.Running()) << "the count goes on";
    EXPECT_EQ(p.delayTimer.GetTimeCounter(), 2);
    page.driver.setSilent(1, 2, false);
    page.clock.advance(1000);
    page.settle();
    EXPECT_TRUE(p.active);
    // The module is silenced and the bit cleared together, so the value that would clear the point
    // is never read and the point stays active.
    page.driver.setSilent(1, 2, true);
    page.driver.setRamValue(1, 2, 100, 0);
    page.settle();
    EXPECT_TRUE(p.active) << "no answer is no clearing";
}

TEST_F(AlarmPointTest, TwoActivationsGiveTwoLinesAndTheDeactivationClearsOnlyTheStatusReport)
{
    // Two alarm components on the same table raise the same points twice.
    page.addPoint(point(100, F("0001")));
    page.addPoint(point(101, F("0001")));
    // Two components load the same table, so every activation is written once per component.
    const auto first = page.source(F("LARM.DB"), false);
    const auto second = page.source(F("LARM.DB"), false);
    page.settle();
    page.driver.setRamValue(1, 2, 100, 1);
    page.driver.setRamValue(1, 2, 101, 1);
    page.settle();
    // Two points times two components give four lines, and before any clearing both reports hold
    // the same lines.
    ASSERT_EQ(page.active().size(), 4);
    EXPECT_EQ(page.passive(), page.active());
    // The key names point 100 by table, type, addresses, parameter and mask, which picks its two
    // lines out of the four.
    const QString key = AlarmLines::key(F("LARM.DB"), F("A-Alarm"), 1, 2, 100, F("0001"));
    EXPECT_EQ(page.active().filter(key).size(), 2);

    // Clearing point 100 removes both its lines from the passive report and logs one deactivation
    // per component, while the active report keeps all four.
    page.driver.setRamValue(1, 2, 100, 0);
    page.settle();
    EXPECT_EQ(page.active().size(), 4) << "the active report keeps every line";
    EXPECT_EQ(page.active().filter(key).size(), 2);
    ASSERT_EQ(page.passive().size(), 2) << "the other point's lines stay";
    EXPECT_TRUE(page.passive().filter(key).isEmpty());
    EXPECT_EQ(page.monthlyLog().filter(F(";Deactivated")).size(), 2);
}

TEST_F(AlarmPointTest, AnAAlarmIsPendingUntilItsReceiptAndABAlarmNever)
{
    page.addPoint(point(100, F("0001")));
    // The same point goes into a second table B.DB as a B-Alarm, loaded by another component
    // without emptying the reports.
    page.addPoint(point(100, F("0001"), F("B-Alarm")), F("B.DB"));
    const auto a = page.source(F("LARM.DB"));
    const auto b = page.source(F("B.DB"), false);
    page.settle();
    page.driver.setRamValue(1, 2, 100, 1);
    page.settle();
    // Only the A-alarm table reports a pending alarm; the B-alarm is shown on the box but never
    // becomes pending.
    EXPECT_TRUE(page.store.CheckIfALarm(F("LARM.DB")));
    EXPECT_FALSE(page.store.CheckIfALarm(F("B.DB")));
    EXPECT_EQ(page.box.shownTypes, (QStringList{F("A-Alarm"), F("B-Alarm")}));

    // The point clearing does not acknowledge it.
    page.driver.setRamValue(1, 2, 100, 0);
    page.settle();
    EXPECT_TRUE(page.store.CheckIfALarm(F("LARM.DB")));

    // The row passed to ReceiptActiveLine is the index of the A-Alarm line in the active report,
    // found through its type field.
    const QStringList lines = page.active();
    const int row = int(lines.indexOf(lines.filter(F(";A-Alarm;")).value(0)));
    ASSERT_GE(row, 0);
    // The clock moves 60 s so the receipt time differs from the activation time.
    page.clock.advance(60000);
    ASSERT_TRUE(page.store.ReceiptActiveLine(row, lines[row], F("1234")));
    EXPECT_FALSE(page.store.CheckIfALarm(F("LARM.DB")));
    const QString receipt = page.monthlyLog().constLast();
    // After the time come the table, type, addresses, parameter and mask, an empty value, the
    // alarm text, the Receipt status and the code passed to ReceiptActiveLine.
    EXPECT_EQ(AlarmLines::split(receipt).mid(1), (QStringList{F("LARM.DB"),
                                                              F("A-Alarm"),
                                                              F("1"),
                                                              F("2"),
                                                              F("100"),
                                                              F("0001"),
                                                              {},
                                                              F("Point 100"),
                                                              F("Receipt"),
                                                              F("1234")}));
    EXPECT_EQ(AlarmLines::field(receipt, AlarmLines::Time), F("2026-01-05 08:01:00"));
}

TEST_F(AlarmPointTest, TheAAlarmOutputFollowsThePendingAlarmAndTheAlarmBox)
{
    page.addPoint(point(100, F("0001")));
    const auto larm = page.source();
    // The output names module 1.2, RAM 103 and bit 0004; the other bits of that word (0x1001) must
    // survive every write.
    larm->SetOutput(AlarmOutput::parse(F("1.2.103.0004")));
    // With no alarm yet, the word stays as written.
    page.driver.setRamValue(1, 2, 103, 0x1001);
    page.settle();
    EXPECT_EQ(page.driver.ramValue(1, 2, 103), 0x1001);

    page.driver.setRamValue(1, 2, 100, 1);
    page.settle();
    EXPECT_EQ(page.driver.ramValue(1, 2, 103), 0x1005) << "set, the other bits kept";

    // OK on the alarm box switches it off although the alarm is still pending.
    page.box.shown = false;
    page.settle();
    EXPECT_EQ(page.driver.ramValue(1, 2, 103), 0x1001);
    page.box.shown = true;
    page.settle();
    EXPECT_EQ(page.driver.ramValue(1, 2, 103), 0x1005);

    // The receipt of the last A-alarm line clears it on the next polls.
    ASSERT_EQ(page.active().size(), 1);
    ASSERT_TRUE(page.store.ReceiptActiveLine(0, page.active()[0], F("1")));
    page.settle();
    EXPECT_EQ(page.driver.ramValue(1, 2, 103), 0x1001);
}

TEST_F(AlarmPointTest, AnActivationStartsThePointsCommand)
{
    // A .DFF command is launched through PkViewer, with both the program and the page file taken
    // from the page directory; any other command is started exactly as written.
    page.addPoint(with(point(100, F("0001")), {{F("Command"), F("PAGE2.DFF")}}));
    page.addPoint(with(point(101, F("0001")), {{F("Command"), F("notify-send \"Boiler\" hot")}}));
    const auto larm = page.source();
    page.settle();
    EXPECT_TRUE(page.launcher.started.isEmpty());
    page.driver.setRamValue(1, 2, 100, 1);
    page.driver.setRamValue(1, 2, 101, 1);
    page.settle();
    // Sorted so the comparison does not depend on which point activates first.
    QStringList started = page.launcher.started;
    started.sort();
    EXPECT_EQ(started,
              (QStringList{page.dir.path() + F("/PkViewer ") + page.dir.path() + F("/PAGE2.DFF"),
                           F("notify-send \"Boiler\" hot")}));
}

TEST_F(AlarmPointTest, ACommandThatCannotStartIsReportedAndTheAlarmRecordedAllTheSame)
{
    // The launcher fake reports failure, so the activation shows one Information message with only
    // a Cancel button, and both report lines are still written.
    page.launcher.result = false;
    page.addPoint(with(point(100, F("0001")), {{F("Command"), F("missing-program")}}));
    const auto larm = page.source();
    page.settle();
    page.driver.setRamValue(1, 2, 100, 1);
    page.settle();
    ASSERT_EQ(page.messages.shown.size(), 1);
    EXPECT_EQ(page.messages.shown[0].text,
              F("Can not send Command, Check the Command in the Database!"));
    EXPECT_EQ(page.messages.shown[0].kind, MsgKind::Information);
    EXPECT_EQ(page.messages.shown[0].buttons, MsgButtons::Cancel);
    EXPECT_EQ(page.active().size(), 1);
    EXPECT_EQ(page.passive().size(), 1);
}

TEST_F(AlarmPointTest, EventsAtAMonthEndGoToTheMonthTheyHappenIn)
{
    // The clock starts one second before a year's end. The activation is stamped in the last
    // month, and the deactivation two seconds later falls in the next month. Each event goes to
    // the log named by two-digit year and month.
    page.clock.current = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
    page.addPoint(point(100, F("0001")));
    const auto larm = page.source();
    page.settle();
    page.driver.setRamValue(1, 2, 100, 1);
    page.settle();
    page.clock.advance(2000);
    page.driver.setRamValue(1, 2, 100, 0);
    page.settle();
    EXPECT_EQ(statusesAndValues(page.lines(F("2612.log"))), QStringList{F("1/Activated")});
    EXPECT_EQ(statusesAndValues(page.lines(F("2701.log"))), QStringList{F("0/Deactivated")});
    EXPECT_TRUE(page.lines(F("2701.log"))[0].startsWith(F("2027-01-01 00:00:01;")));
}

TEST_F(AlarmPointTest, AMaskThatIsNoNumberLeavesItsPointUnevaluated)
{
    // ZZZZ is not hexadecimal, so the point gets no field and stays inactive even with every bit
    // of the word set.
    page.addPoint(point(100, F("ZZZZ")));
    const auto larm = page.source();
    page.driver.setRamValue(1, 2, 100, 0xFFFF);
    page.settle();
    EXPECT_FALSE(larm->Points()[0].field);
    EXPECT_FALSE(larm->Points()[0].active);
}

TEST_F(AlarmPointTest, NothingIsEvaluatedWhileThePortIsClosed)
{
    page.driver.setRamValue(1, 2, 100, 1);
    page.addPoint(point(100, F("0001")));
    const auto larm = page.source();
    // With the port closed, five cycles neither activate the point nor show anything on the alarm
    // box, although the RAM value matches the mask.
    page.bus.ClosePort();
    page.cycle(5);
    EXPECT_FALSE(larm->Points()[0].active);
    EXPECT_TRUE(page.box.shownTypes.isEmpty());
}
