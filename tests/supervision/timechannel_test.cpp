/*
 * These tests run a schedule channel over a simulated bus with a manual clock, and the channel
 * writes one masked field of a module RAM word according to day windows. ScheduleTest stores
 * points as rows of TIMER.DB through addPoint, then builds the channel with source(), which loads
 * the points present at that moment. at() sets the clock and runs poll cycles so that reads are
 * answered and writes are done. Each Fields map is keyed by column name, and word() reads the
 * module's RAM to check the outcome.
 */
#include "alarmtestenv.h"
#include "supervision/editorcontext.h"
#include "supervision/kivotimechannel.h"
#include "supervision/localtable.h"
#include "supervision/tableschemas.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Fields = QVariantMap;

QString F(const char *name)
{
    return QString::fromLatin1(name);
}

// Window t of day d (1 = Sunday .. 7 = Saturday, 8 and 9 the special types), active.
Fields window(int day, int t, const char *on, const char *off)
{
    // Column names join a prefix with "D<day>T<t>". For example, window(2, 1, ...) gives
    // ActiveD2T1, OnD2T1 and OffD2T1.
    const QString suffix = QStringLiteral("D%1T%2").arg(day).arg(t);
    return {{F("Active") + suffix, true}, {F("On") + suffix, F(on)}, {F("Off") + suffix, F(off)}};
}

Fields merged(std::initializer_list<Fields> parts)
{
    Fields all;
    // insert replaces an existing key, so later parts win. point() depends on this so that its
    // caller's fields override the defaults.
    for (const Fields &part : parts)
        for (auto it = part.cbegin(); it != part.cend(); ++it)
            all.insert(it.key(), it.value());
    return all;
}

// The schedule point of bit 0 of 1.2.100 unless fields say otherwise.
Fields point(const Fields &fields = {})
{
    // The defaults come first and the caller's fields last. A ParameterNumber of 101 therefore
    // replaces 100, while the group, station and mask stay as they are.
    return merged({{{F("GroupAddress"), 1},
                    {F("StationAddress"), 2},
                    {F("ParameterNumber"), 100},
                    {F("ParameterMask"), F("0001")}},
                   fields});
}

class ScheduleTest : public testing::Test
{
protected:
    void addPoint(const Fields &fields)
    {
        const QString file = page.path(F("TIMER.DB"));
        // The table is created with the TimerPoints schema only when the file is missing, so
        // repeated calls add rows to one table.
        if (!LocalTable::exists(file)) {
            const TableSchema &schema = tableSchema(TableKind::TimerPoints);
            LocalTable::create(file, schema.fields, schema.primaryKey);
        }
        LocalTable t;
        t.open(file);
        t.insert();
        // Each key of the map is written to the column of that name before the row is posted.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            t.setValue(it.key(), it.value());
        t.post();
    }

    std::unique_ptr<TKivoTimeChannel> source()
    {
        // Points are read here, so tests add theirs beforehand. With no table at all, the channel
        // reports it instead (see AMissingTableIsReported).
        auto channel = std::make_unique<TKivoTimeChannel>();
        channel->SetKivoBus(&page.bus);
        channel->LoadTimerPoints();
        return channel;
    }

    // 2026-01-05 is a Monday.
    void at(int day, int hour, int minute, int second = 0)
    {
        // day is the day of the month of that January. The page clock is set absolutely, not
        // advanced.
        page.clock.current = QDateTime(QDate(2026, 1, day), QTime(hour, minute, second));
        // Every standing read answered and acted on.
        page.cycle(12);
    }

    // Reads the RAM word of group 1, station 2, at the point's default parameter 100 unless
    // another is given.
    quint16 word(quint16 param = 100) { return page.driver.ramValue(1, 2, param); }

    AlarmPage page;
};

} // namespace

TEST(ScheduleWindowTest, AWindowHoldsItsBoundsAndCrossesMidnight)
{
    struct Case
    {
        const char *on, *off, *time;
        bool inside;
    };
    // Both bounds are inclusive to the second: 17:00:00 is inside and 17:00:01 is not. On later
    // than Off wraps past midnight, so 22:00-06:00 holds 23:59:59 and 00:00:00. Equal bounds of
    // 00:00 hold any time. '.' and '-' separators are accepted. A one-digit hour or hour 24 gives
    // a window that holds none of the tested times.
    const Case cases[] = {
        {"08:00", "17:00", "08:00:00", true},  {"08:00", "17:00", "17:00:00", true},
        {"08:00", "17:00", "17:00:01", false}, {"08:00", "17:00", "07:59:59", false},
        {"22:00", "06:00", "22:00:00", true},  {"22:00", "06:00", "23:59:59", true},
        {"22:00", "06:00", "00:00:00", true},  {"22:00", "06:00", "06:00:00", true},
        {"22:00", "06:00", "06:00:01", false}, {"22:00", "06:00", "21:59:59", false},
        {"00:00", "00:00", "12:34:56", true},  {"08.30", "09-00", "08:45:00", true},
        {"8:00", "17:00", "12:00:00", false},  {"24:00", "06:00", "23:00:00", false},
    };
    for (const Case &c : cases) {
        TTimeChannelType::Window w;
        w.active = true;
        w.on = TTimeChannelType::timeOf(F(c.on));
        w.off = TTimeChannelType::timeOf(F(c.off));
        EXPECT_EQ(w.contains(QTime::fromString(F(c.time), F("hh:mm:ss"))), c.inside)
            << c.on << "-" << c.off << " at " << c.time;
    }
}

TEST_F(ScheduleTest, TheBitFollowsTheWeekdayWindowAndIsWrittenOnlyOnADifference)
{
    // Monday gets windows 1 and 3. The word starts at 0x8000 so that a bit outside the mask can be
    // seen to survive.
    addPoint(point(merged({window(2, 1, "08:00", "17:00"), window(2, 3, "20:00", "20:30")})));
    page.driver.setRamValue(1, 2, 100, 0x8000);
    const auto channel = source();
    // DayIndex uses the numbering of window(), where Monday is 2.
    EXPECT_EQ(channel->DayIndex(), 2);

    // One second before the inclusive 08:00 start, so the bit is still clear.
    at(5, 7, 59, 59);
    EXPECT_EQ(word(), 0x8000);
    at(5, 8, 0);
    // 0x8000 | 0x0001 = 0x8001, because only the mask bit is written.
    EXPECT_EQ(word(), 0x8001) << "the other bits stay";
    const qint64 transfers = page.driver.transferCount();
    page.cycle(20);
    // Only the standing read goes on: no write while the bit is as wanted.
    EXPECT_EQ(page.driver.transferCount() - transfers, 20);

    page.driver.setRamValue(1, 2, 100, 0x8000);
    // settle gives the channel time to read the changed word and write the bit again.
    page.settle();
    EXPECT_EQ(word(), 0x8001) << "a bit changed by someone else is set back";
    // One second past the inclusive 17:00 end.
    at(5, 17, 0, 1);
    EXPECT_EQ(word(), 0x8000);
    at(5, 20, 15);
    EXPECT_EQ(word(), 0x8001) << "window 3";
    // Day 3 defines no window, so the bit clears and DayIndex follows the new day.
    at(6, 8, 30);
    EXPECT_EQ(word(), 0x8000) << "Tuesday has no window";
    EXPECT_EQ(channel->DayIndex(), 3);
}

TEST_F(ScheduleTest, ASpecialDateOfTheIniFileUsesItsDayType)
{
    QFile ini(page.path(F("pkdate.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Each line maps a date to a value. Values 1 and 2 select day types 8 and 9. Value 3 is not a
    // special type, as the expectation at the Thursday check shows.
    ini.write("[Special Date]\r\n2026-01-06=1\r\n2026-01-07=2\r\n2026-01-08=3\r\n");
    ini.close();
    // Each window is placed so that the day type in use can be told apart: Tuesday 06-07, type 8
    // 10-11, type 9 12-13, Thursday 14-15.
    addPoint(point(merged({window(3, 1, "06:00", "07:00"), window(8, 1, "10:00", "11:00"),
                           window(9, 1, "12:00", "13:00"), window(5, 1, "14:00", "15:00")})));
    const auto channel = source();

    at(6, 6, 30);
    // 06:30 lies in Tuesday's window, so a clear bit shows that type 8 replaced the weekday.
    EXPECT_EQ(word(), 0) << "type 1 instead of Tuesday";
    EXPECT_EQ(channel->DayIndex(), 8);
    at(6, 10, 30);
    EXPECT_EQ(word(), 1);
    at(7, 12, 30);
    EXPECT_EQ(channel->DayIndex(), 9);
    EXPECT_EQ(word(), 1);
    at(8, 14, 30);
    EXPECT_EQ(channel->DayIndex(), 5) << "another value is an ordinary Thursday";
    EXPECT_EQ(word(), 1);
}

TEST_F(ScheduleTest, ModesOnAndOffForceTheBit)
{
    addPoint(point({{F("TimerMode"), F("On")}}));
    // Mode Off wins even with a window flagged active and the word starting at 1. Mode On sets the
    // bit with no windows at all.
    addPoint(
        point({{F("ParameterNumber"), 101}, {F("TimerMode"), F("Off")}, {F("ActiveD2T1"), true}}));
    page.driver.setRamValue(1, 2, 101, 1);
    const auto channel = source();
    at(5, 9, 0);
    EXPECT_EQ(word(100), 1);
    EXPECT_EQ(word(101), 0);
}

TEST_F(ScheduleTest, AWiderFieldIsOnOnlyAtOneAndIsSetToExactlyOne)
{
    // Mask 0006 covers bits 1 and 2. Starting from 0x0006 (field value 3), mode On writes the
    // field to exactly 1, which is 1 << 1 = 0x0002.
    addPoint(point({{F("ParameterMask"), F("0006")}, {F("TimerMode"), F("On")}}));
    page.driver.setRamValue(1, 2, 100, 0x0006);
    const auto channel = source();
    at(5, 9, 0);
    EXPECT_EQ(word(), 0x0002);
    const qint64 transfers = page.driver.transferCount();
    page.cycle(10);
    // Ten cycles give ten reads and no write once the field reads 1.
    EXPECT_EQ(page.driver.transferCount() - transfers, 10) << "no write once the field is 1";
}

TEST_F(ScheduleTest, AWeekOfAWorkdaySchedule)
{
    Fields days;
    // Days 2 to 6 are Monday to Friday, each with 07:00-18:00. The weekend has no window.
    for (int day = 2; day <= 6; ++day)
        days = merged({days, window(day, 1, "07:00", "18:00")});
    addPoint(point(days));
    const auto channel = source();
    // Every half hour of a week from Monday 00:00; the bit as it is after each step.
    QStringList onAt;
    QDateTime moment(QDate(2026, 1, 5), QTime(0, 0));
    bool lastOn = false;
    // 7 * 48 = 336 half-hour steps cover one week, with three cycles at each step.
    for (int step = 0; step < 7 * 48; ++step, moment = moment.addSecs(1800)) {
        page.clock.current = moment;
        page.cycle(3);
        const bool on = word() & 1;
        if (on != lastOn)
            onAt.append(moment.toString(F("ddd hh:mm")) + (on ? F(" on") : F(" off")));
        lastOn = on;
    }
    QStringList expected;
    for (const char *day : {"Mon", "Tue", "Wed", "Thu", "Fri"})
        expected << F(day) + F(" 07:00 on") << F(day) + F(" 18:30 off");
    EXPECT_EQ(onAt, expected);
}

TEST_F(ScheduleTest, AnUnansweredPointIsLeftAlone)
{
    // Station 9 answers nothing on this bus. Mode On must still lead to no write there.
    addPoint(point({{F("StationAddress"), 9}, {F("TimerMode"), F("On")}}));
    const auto channel = source();
    // This counts every transfer, reads included, so the growth checked below comes from tried
    // reads.
    const qint64 writesBefore = page.driver.transferCount();
    at(5, 9, 0);
    // The silent module gets its standing read tried, never a write.
    EXPECT_GT(page.driver.transferCount(), writesBefore);
    EXPECT_EQ(page.driver.ramValue(1, 9, 100), 0);
}

namespace {

// The view accepts only point 1.2.101 with mask 0001 and records every status given to it.
class RecordingTimerView : public TimerStatusView
{
public:
    bool showsPoint(quint16 group, quint16 station, quint16 parameter,
                    const QString &mask) const override
    {
        return group == 1 && station == 2 && parameter == 101 && mask == QLatin1String("0001");
    }
    void setTimerStatus(bool on) override { statuses.append(on); }

    QList<bool> statuses;
};

} // namespace

TEST_F(ScheduleTest, AnOpenEditorShowsTheStatusOfItsPoint)
{
    // Point 100 is forced on and 101 off. Since the view shows only 101, a true in statuses would
    // mean another point's status leaked in.
    addPoint(point({{F("TimerMode"), F("On")}}));
    addPoint(point({{F("ParameterNumber"), 101}, {F("TimerMode"), F("Off")}}));
    const auto channel = source();
    RecordingTimerView view;
    // The view is installed only around at() and removed before it leaves scope.
    setTimerStatusView(&view);
    at(5, 9, 0);
    setTimerStatusView(nullptr);
    ASSERT_FALSE(view.statuses.isEmpty());
    EXPECT_FALSE(view.statuses.contains(true));
}

TEST_F(ScheduleTest, AMissingTableIsReported)
{
    // No addPoint was called, so TIMER.DB does not exist and exactly one message is expected.
    const auto channel = source();
    EXPECT_EQ(page.messages.texts(), QStringList{F("Can not find the database!")});
}
