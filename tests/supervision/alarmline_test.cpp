/*
 * Checks the semicolon-separated alarm line format and the date-time text it begins with. It
 * covers composing a line, extracting the key and single fields, and making a receipt line. It
 * also pins the exact set of date-time forms the parser accepts.
 */
#include "supervision/alarmline.h"
#include "supervision/datetimetext.h"

#include <gtest/gtest.h>

namespace {

TEST(AlarmLines, ComposeKeyAndReceipt)
{
    const QDateTime time(QDate(2026, 12, 31), QTime(23, 59, 59));
    const QString line = AlarmLines::compose(time, QStringLiteral("LARM.DB"), AlarmLines::AAlarm, 1,
                                             2, 300, QStringLiteral("00F0"), QStringLiteral("12,5"),
                                             QStringLiteral("Boiler"));
    // The fields are time, database, alarm type, group, station, parameter, mask, value and text;
    // a status field can follow.
    EXPECT_EQ(line, QStringLiteral("2026-12-31 23:59:59;LARM.DB;A-Alarm;1;2;300;00F0;12,5;Boiler"));
    // The key drops the time, value, text and status, so a line and its later states share one
    // key.
    EXPECT_EQ(AlarmLines::keyOf(line + QStringLiteral(";Activated")),
              QStringLiteral("LARM.DB;A-Alarm;1;2;300;00F0"));
    EXPECT_EQ(AlarmLines::field(line, AlarmLines::Value), QStringLiteral("12,5"));
    EXPECT_EQ(AlarmLines::field(line, AlarmLines::Status), QString());
    // A receipt gets the new time, an empty value and no status, but keeps the text; one minute on
    // here crosses into the next year.
    EXPECT_EQ(AlarmLines::receipt(time.addSecs(60), line + QStringLiteral(";Activated")),
              QStringLiteral("2027-01-01 00:00:59;LARM.DB;A-Alarm;1;2;300;00F0;;Boiler"));
    // Short lines give empty fields rather than failing.
    EXPECT_EQ(AlarmLines::receipt(time, QStringLiteral("x;T.DB;B-Alarm")),
              QStringLiteral("2026-12-31 23:59:59;T.DB;B-Alarm;;;;;;"));
}

TEST(DateTimeText, ReadsTheFormsItWritesAndRefusesOthers)
{
    const QDateTime moment(QDate(2026, 2, 28), QTime(7, 5, 9));
    EXPECT_EQ(dateTimeText(moment), QStringLiteral("2026-02-28 07:05:09"));
    const struct
    {
        const char *text;
        QDateTime expected;
    } cases[] = {
        {"2026-02-28 07:05:09", moment},
        {"2026-02-28T07:05:09", moment},
        {"2026-02-28 07:05:09.250", moment.addMSecs(250)},
        {"2026-02-28 07:05", QDateTime(QDate(2026, 2, 28), QTime(7, 5))},
        {"2026-02-28", QDate(2026, 2, 28).startOfDay()},
        {"2026-02-29 07:05:09", {}},
        {"2026-02-28 07:05:09Z", {}},
        {"2026-02-28 07:05:09+01:00", {}},
        {"28.02.2026 07:05:09", {}},
        {"", {}},
    };
    // Time zone suffixes, a day the month lacks, a day-first order and empty text all give an
    // invalid QDateTime, while a missing seconds part reads as zero and a missing time as the
    // start of the day.
    for (const auto &c : cases)
        EXPECT_EQ(parseDateTimeText(QString::fromLatin1(c.text)), c.expected) << c.text;
}

} // namespace
