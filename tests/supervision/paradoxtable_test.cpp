/*
 * Checks that LocalTable opens a Paradox table written by the fixture as data it may only read.
 * Records come back sorted by the four key fields, and each column is mapped to a FieldType.
 * Attempts to write are refused with an error, and the file's bytes stay unchanged. A file cut
 * short makes open throw and leaves the table closed. Each test writes its own table into its own
 * QTemporaryDir, so the tests share no file.
 */
#include "paradoxfixture.h"
#include "supervision/localtable.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

namespace {

// A legacy alarm table with four key fields, written out of key order.
QString writeLegacyAlarmTable(const QString &path)
{
    // The nine columns cover the short, long, alpha, logical, number, date and timestamp kinds.
    // The third value of each entry is the field size, and the first test reads it back as 40 for
    // AlarmText.
    const QList<ParadoxColumn> columns = {
        {"GroupAddress", pxfShort, 2},   {"StationAddress", pxfShort, 2},
        {"ParameterNumber", pxfLong, 4}, {"ParameterMask", pxfAlpha, 4},
        {"Signed", pxfLogical, 1},       {"Scale", pxfNumber, 8},
        {"AlarmText", pxfAlpha, 40},     {"Installed", pxfDate, 4},
        {"Checked", pxfTimestamp, 8},
    };
    // Records are written as (2,1,300,…), (1,3,10,"FFFF") and (1,3,10,"00F0"). Sorted by key, they
    // read back as 00F0, FFFF and then the group 2 record, which is the order the first test
    // walks. The third record leaves Signed, AlarmText, Installed and Checked as empty QVariants,
    // so they are stored as nulls. The non-ASCII text checks that it survives the round trip.
    const QList<QVariantList> records = {
        {2, 1, 300, "0001", true, 0.5, QString::fromUtf8("Värme Å"), QDate(2019, 3, 1),
         QDateTime(QDate(2020, 2, 29), QTime(13, 45, 10))},
        {1, 3, 10, "FFFF", false, 1.0, "Pump", QDate(1999, 12, 31), QVariant()},
        {1, 3, 10, "00F0", QVariant(), 2.0, QVariant(), QVariant(), QVariant()},
    };
    // Passes 4 as the number of leading key fields. The helper returns an empty string on success,
    // and every caller asserts that.
    return writeParadoxTable(path, columns, records, 4);
}

TEST(ParadoxTable, ALegacyTableIsReadInKeyOrderWithItsTypes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LARM.DB"));
    ASSERT_EQ(writeLegacyAlarmTable(path), QString());

    LocalTable table;
    table.open(path);
    EXPECT_TRUE(table.isParadox());
    EXPECT_TRUE(table.isReadOnly());
    EXPECT_EQ(table.primaryKey(),
              (QStringList{"GroupAddress", "StationAddress", "ParameterNumber", "ParameterMask"}));
    // Short and long both become Integer, and alpha becomes Text. Logical becomes Boolean and
    // number becomes Real, while date and timestamp both become DateTime.
    const QList<FieldType> types = {FieldType::Integer, FieldType::Integer,  FieldType::Integer,
                                    FieldType::Text,    FieldType::Boolean,  FieldType::Real,
                                    FieldType::Text,    FieldType::DateTime, FieldType::DateTime};
    ASSERT_EQ(table.fields().size(), types.size());
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ(table.fields()[i].type, types[i]) << i;
    EXPECT_EQ(table.field(QStringLiteral("AlarmText")).size, 40);
    ASSERT_EQ(table.recordCount(), 3);

    // The first record in key order is the one with mask 00F0. Its null fields read as isNull for
    // text, false for a boolean and an invalid date time.
    table.first();
    EXPECT_EQ(table.asText(QStringLiteral("ParameterMask")), QStringLiteral("00F0"));
    EXPECT_TRUE(table.isNull(QStringLiteral("AlarmText")));
    EXPECT_FALSE(table.asBoolean(QStringLiteral("Signed")));
    EXPECT_FALSE(table.asDateTime(QStringLiteral("Installed")).isValid());
    table.next();
    EXPECT_EQ(table.asText(QStringLiteral("ParameterMask")), QStringLiteral("FFFF"));
    EXPECT_EQ(table.asText(QStringLiteral("AlarmText")), QStringLiteral("Pump"));
    // A date-only field reads back as the start of that day.
    EXPECT_EQ(table.asDateTime(QStringLiteral("Installed")), QDate(1999, 12, 31).startOfDay());
    table.next();
    EXPECT_EQ(table.asInteger(QStringLiteral("GroupAddress")), 2);
    EXPECT_EQ(table.asInteger(QStringLiteral("ParameterNumber")), 300);
    EXPECT_TRUE(table.asBoolean(QStringLiteral("Signed")));
    EXPECT_DOUBLE_EQ(table.asReal(QStringLiteral("Scale")), 0.5);
    EXPECT_EQ(table.asText(QStringLiteral("AlarmText")), QString::fromUtf8("Värme Å"));
    // The timestamp keeps its seconds and its leap-day date.
    EXPECT_EQ(table.asDateTime(QStringLiteral("Checked")),
              QDateTime(QDate(2020, 2, 29), QTime(13, 45, 10)));
    // Moving past the third and last record sets eof.
    table.next();
    EXPECT_TRUE(table.eof());

    // locate matches on a subset of the key fields, here group 1 and mask FFFF. That is the second
    // record in key order, and recordNumber counts from 1, so it gives 2.
    EXPECT_TRUE(table.locate({QStringLiteral("GroupAddress"), QStringLiteral("ParameterMask")},
                             {1, QStringLiteral("FFFF")}));
    EXPECT_EQ(table.recordNumber(), 2);
}

TEST(ParadoxTable, ALegacyTableCanOnlyBeRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LARM.DB"));
    ASSERT_EQ(writeLegacyAlarmTable(path), QString());
    // The file's bytes are taken before the table is opened, so the end of the test can show that
    // nothing was written, not even by close.
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    LocalTable table;
    table.open(path);
    // edit must throw an ETableError of kind ReadOnly whose message names "pktable convert".
    // Reaching FAIL means no throw happened.
    try {
        table.edit();
        FAIL() << "edited a Paradox table";
    } catch (const ETableError &e) {
        EXPECT_EQ(e.kind(), ETableError::Kind::ReadOnly);
        EXPECT_TRUE(e.message().contains(QLatin1String("pktable convert")));
    }
    // insert and startTransaction are refused in the same way.
    EXPECT_THROW(table.insert(), ETableError);
    EXPECT_THROW(table.startTransaction(), ETableError);
    // The table is closed before the file is read again, so a write made on close would also show
    // up in the comparison.
    table.close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST(ParadoxTable, ADamagedLegacyTableGivesAnErrorNotACrash)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LARM.DB"));
    ASSERT_EQ(writeLegacyAlarmTable(path), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // The header claims more than the file holds.
    for (const qsizetype size : {qsizetype(0x60), qsizetype(0x400), qsizetype(0x810)}) {
        // Three prefixes of a valid file are tried, and each one is written to its own file named
        // with the decimal length, for example CUT96.DB for 0x60. open must throw, and isOpen must
        // stay false.
        const QString cut = dir.filePath(QStringLiteral("CUT%1.DB").arg(size));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(whole.left(size));
        out.close();
        LocalTable table;
        // The size is streamed into the failure text so that a failing cut can be told apart from
        // the others.
        EXPECT_THROW(table.open(cut), ETableError) << size;
        EXPECT_FALSE(table.isOpen());
    }
}

} // namespace
