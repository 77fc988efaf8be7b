/*
 * Drives LocalTable against real table files in a fresh temporary directory per test. Most tests
 * create a table from a schema with LocalTable::create, open it, and then run the cursor through
 * insert, edit, post, cancel, navigation, locate, bookmarks or transactions, checking the records
 * and state that follow. The fixture's helpers share that directory. addPoint goes through insert,
 * setValue and post, so after it returns the new record is posted; if post throws, the record
 * stays in Insert. Later tests hand open files written straight through QSqlDatabase or as raw
 * bytes, and the last checks that no SQL connection outlives its table.
 */
#include "supervision/localtable.h"
#include "supervision/tableschemas.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own QTemporaryDir, which is removed with the fixture, so table files never
// carry over from one test to the next.
class LocalTableTest : public testing::Test
{
protected:
    QString path(const QString &name = QStringLiteral("LARM.DB")) const
    {
        // Every table file in a test resolves inside the temporary directory; the default name is
        // the alarm table most tests use.
        return dir.filePath(name);
    }

    void createAlarmTable(const QString &name = QStringLiteral("LARM.DB"))
    {
        const TableSchema &schema = tableSchema(TableKind::AlarmPoints);
        // create refuses an existing file, so this helper can run only once per name in a test
        // unless a failure is what the test expects.
        LocalTable::create(path(name), schema.fields, schema.primaryKey);
    }

    static void addPoint(LocalTable &table, int group, int station, int param, const QString &mask,
                         const QString &text = {})
    {
        // insert fills the record from the schema's new-record values first, so only the key
        // fields and the text are set here; the rest keep those defaults.
        table.insert();
        table.setValue(QStringLiteral("GroupAddress"), group);
        table.setValue(QStringLiteral("StationAddress"), station);
        table.setValue(QStringLiteral("ParameterNumber"), param);
        table.setValue(QStringLiteral("ParameterMask"), mask);
        table.setValue(QStringLiteral("AlarmText"), text);
        // post throws ETableError on a duplicate key and leaves the table in Insert, which the
        // key-violation test relies on.
        table.post();
    }

    // The records in key order as "group.station.param.mask".
    static QStringList walk(LocalTable &table)
    {
        QStringList keys;
        // eof turns true only when next is called on the last record, so the last record is read
        // before the loop stops.
        for (table.first(); !table.eof(); table.next())
            keys.append(QStringLiteral("%1.%2.%3.%4")
                            .arg(table.asInteger(QStringLiteral("GroupAddress")))
                            .arg(table.asInteger(QStringLiteral("StationAddress")))
                            .arg(table.asInteger(QStringLiteral("ParameterNumber")))
                            .arg(table.asText(QStringLiteral("ParameterMask"))));
        return keys;
    }

    QTemporaryDir dir;
};

TEST_F(LocalTableTest, NewTableHasTheFieldsTypesAndKeyItWasCreatedWith)
{
    createAlarmTable();
    LocalTable table;
    table.open(path());
    const TableSchema &schema = tableSchema(TableKind::AlarmPoints);
    // ASSERT stops the test here if the counts differ, so the loop below never indexes past either
    // list.
    ASSERT_EQ(table.fields().size(), schema.fields.size());
    for (int i = 0; i < schema.fields.size(); ++i) {
        EXPECT_EQ(table.fields()[i].name, schema.fields[i].name);
        EXPECT_EQ(table.fields()[i].type, schema.fields[i].type) << i;
        EXPECT_EQ(table.fields()[i].size, schema.fields[i].size) << i;
        EXPECT_EQ(table.fields()[i].newValue, schema.fields[i].newValue) << i;
    }
    EXPECT_EQ(table.primaryKey(), schema.primaryKey);
    EXPECT_EQ(table.recordCount(), 0);
    // An empty table has no current record: its number is 0 and the cursor is at both ends at
    // once.
    EXPECT_EQ(table.recordNumber(), 0);
    EXPECT_TRUE(table.eof());
    EXPECT_TRUE(table.bof());
    // With no current record, a field reads as null instead of throwing.
    EXPECT_TRUE(table.isNull(QStringLiteral("AlarmText")));
    // A table made by create is an SQLite table, not a Paradox one.
    EXPECT_FALSE(table.isParadox());
}

TEST_F(LocalTableTest, InsertFillsTheNewRecordValuesThenTheHandler)
{
    createAlarmTable();
    LocalTable table;
    table.open(path());
    // The handler runs after the schema's new-record values are filled in, so it can override
    // them; AlarmText shows its value, while the other fields keep the schema defaults.
    table.setNewRecordHandler(
        [](LocalTable &t) { t.setValue(QStringLiteral("AlarmText"), QStringLiteral("new")); });
    table.insert();
    EXPECT_EQ(table.state(), LocalTable::State::Insert);
    // A record not yet posted has number 0; after post it takes its place in key order, here 1.
    EXPECT_EQ(table.recordNumber(), 0);
    EXPECT_EQ(table.asInteger(QStringLiteral("GroupAddress")), 0);
    EXPECT_EQ(table.asInteger(QStringLiteral("StationAddress")), 1);
    EXPECT_EQ(table.asText(QStringLiteral("ParameterMask")), QStringLiteral("FFFF"));
    EXPECT_FALSE(table.asBoolean(QStringLiteral("Signed")));
    // value gives a boolean field back as a bool QVariant, not as the stored integer.
    EXPECT_EQ(table.value(QStringLiteral("Signed")), QVariant(false));
    EXPECT_DOUBLE_EQ(table.asReal(QStringLiteral("Scale")), 1.0);
    EXPECT_EQ(table.asText(QStringLiteral("AlarmState")), QStringLiteral("To True"));
    EXPECT_EQ(table.asText(QStringLiteral("AlarmType")), QStringLiteral("No Alarm"));
    EXPECT_EQ(table.asText(QStringLiteral("AlarmText")), QStringLiteral("new"));
    table.post();
    EXPECT_EQ(table.state(), LocalTable::State::Browse);
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.recordNumber(), 1);
    EXPECT_EQ(table.asText(QStringLiteral("AlarmText")), QStringLiteral("new"));
}

TEST_F(LocalTableTest, WalksInKeyOrderWhateverTheOrderOfEntry)
{
    createAlarmTable();
    LocalTable table;
    table.open(path());
    addPoint(table, 10, 1, 5, QStringLiteral("0001"));
    addPoint(table, 2, 3, 300, QStringLiteral("00F0"));
    addPoint(table, 2, 3, 300, QStringLiteral("0001"));
    addPoint(table, 9, 1, 5, QStringLiteral("FFFF"));
    addPoint(table, 2, 1, 7, QStringLiteral("0001"));
    // GroupAddress sorts as a number, so 10 follows 9; masks sort as text, so 0001 comes before
    // 00F0 under the same key.
    const QStringList expected = {"2.1.7.0001", "2.3.300.0001", "2.3.300.00F0", "9.1.5.FFFF",
                                  "10.1.5.0001"};
    EXPECT_EQ(walk(table), expected);
    table.close();
    // Reopening read-only walks in the same order, so the order comes from the key and not from
    // the session that inserted the records.
    table.open(path(), true);
    EXPECT_EQ(walk(table), expected);
}

TEST_F(LocalTableTest, NavigationSetsRecordNumberAndEnds)
{
    createAlarmTable();
    LocalTable table;
    table.open(path());
    for (int p = 1; p <= 3; ++p)
        addPoint(table, 1, 1, p, QStringLiteral("0001"));
    table.close();
    // Reopening puts the cursor where open places it, rather than on the record the last post left
    // current.
    table.open(path());
    EXPECT_TRUE(table.bof());
    EXPECT_FALSE(table.eof());
    // Opening a non-empty table lands on record 1 and counts as bof.
    EXPECT_EQ(table.recordNumber(), 1);
    table.next();
    table.next();
    EXPECT_EQ(table.recordNumber(), 3);
    EXPECT_FALSE(table.eof());
    table.next();
    EXPECT_TRUE(table.eof());
    // Moving past the last record sets eof but keeps record 3 current.
    EXPECT_EQ(table.recordNumber(), 3);
    table.prior();
    EXPECT_EQ(table.recordNumber(), 2);
    EXPECT_FALSE(table.bof());
    table.first();
    EXPECT_TRUE(table.bof());
    table.prior();
    EXPECT_TRUE(table.bof());
    // prior on the first record stays there with bof still true.
    EXPECT_EQ(table.recordNumber(), 1);
    table.last();
    // last sets eof at once, unlike reaching the last record with next.
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.recordNumber(), 3);
    EXPECT_EQ(table.asInteger(QStringLiteral("ParameterNumber")), 3);
}

TEST_F(LocalTableTest, EditPostMovesTheRecordToItsKeyAndKeepsItCurrent)
{
    createAlarmTable();
    LocalTable table;
    table.open(path());
    addPoint(table, 1, 1, 1, QStringLiteral("0001"));
    addPoint(table, 1, 1, 2, QStringLiteral("0001"));
    table.first();
    // Fields can be written only after edit or insert; in Browse, setValue throws.
    EXPECT_THROW(table.setValue(QStringLiteral("ParameterNumber"), 9), ETableError);
    table.edit();
    table.setValue(QStringLiteral("ParameterNumber"), 9);
    EXPECT_EQ(table.asInteger(QStringLiteral("ParameterNumber")), 9);
    table.post();
    // Changing ParameterNumber from 1 to 9 moves the record behind the one keyed 2, and it stays
    // current at its new number 2.
    EXPECT_EQ(table.recordNumber(), 2);
    EXPECT_EQ(table.asInteger(QStringLiteral("ParameterNumber")), 9);
    EXPECT_EQ(walk(table), (QStringList{"1.1.2.0001", "1.1.9.0001"}));

    table.first();
    table.edit();
    table.setValue(QStringLiteral("AlarmText"), QStringLiteral("changed"));
    table.cancel();
    // cancel restores the stored value and keeps the same record current.
    EXPECT_EQ(table.asText(QStringLiteral("AlarmText")), QString());
    EXPECT_EQ(table.recordNumber(), 1);

    // Moving on from a changed record posts it.
    table.edit();
    table.setValue(QStringLiteral("AlarmText"), QStringLiteral("kept"));
    // Moving the cursor posts the pending edit, so the value survives the return to the first
    // record.
    table.next();
    table.first();
    EXPECT_EQ(table.asText(QStringLiteral("AlarmText")), QStringLiteral("kept"));
}

TEST_F(LocalTableTest, AnUntouchedNewRecordIsDroppedWhenTheCursorMoves)
{
    createAlarmTable();
    LocalTable table;
    table.open(path());
    addPoint(table, 1, 1, 1, QStringLiteral("0001"));
    table.insert();
    // A new record with no value set is discarded when the cursor moves, so the count stays 1.
    table.first();
    EXPECT_EQ(table.recordCount(), 1);
    table.insert();
    // An untouched new record is still written if post is called on it explicitly.
    table.post();
    EXPECT_EQ(table.recordCount(), 2);
}

TEST_F(LocalTableTest, DeleteMakesTheNextRecordCurrent)
{
    createAlarmTable();
    LocalTable table;
    table.open(path());
    for (int p = 1; p <= 3; ++p)
        addPoint(table, 1, 1, p, QStringLiteral("0001"));
    table.first();
    table.next();
    table.deleteRecord();
    EXPECT_EQ(table.recordCount(), 2);
    // Deleting the middle record of three makes the following one, ParameterNumber 3, current.
    EXPECT_EQ(table.asInteger(QStringLiteral("ParameterNumber")), 3);
    table.deleteRecord();
    // With no record after it, deleting the last one makes the previous record, ParameterNumber 1,
    // current.
    EXPECT_EQ(table.asInteger(QStringLiteral("ParameterNumber")), 1);
    table.deleteRecord();
    EXPECT_TRUE(table.isEmpty());
    // Deleting from an empty table throws.
    EXPECT_THROW(table.deleteRecord(), ETableError);
}

TEST_F(LocalTableTest, ASecondRecordWithTheSameKeyIsRefusedAndNothingChanges)
{
    createAlarmTable();
    LocalTable table;
    table.open(path());
    addPoint(table, 1, 2, 300, QStringLiteral("0001"), QStringLiteral("first"));
    try {
        addPoint(table, 1, 2, 300, QStringLiteral("0001"), QStringLiteral("second"));
        FAIL() << "no key violation";
    } catch (const ETableError &e) {
        EXPECT_TRUE(e.isKeyViolation());
        // The message lists every key field as name=value, in key order and separated by ", ".
        EXPECT_TRUE(e.message().contains(QLatin1String("GroupAddress=1, StationAddress=2, "
                                                       "ParameterNumber=300, ParameterMask=0001")))
            << e.message().toStdString();
    }
    // The refused record is still being inserted; the caller can correct or cancel it.
    EXPECT_EQ(table.state(), LocalTable::State::Insert);
    table.cancel();
    EXPECT_EQ(table.recordCount(), 1);
    // cancel drops the refused record, and the one already stored keeps its text.
    EXPECT_EQ(table.asText(QStringLiteral("AlarmText")), QStringLiteral("first"));

    // An edit that takes another record's key is refused the same way.
    addPoint(table, 1, 2, 301, QStringLiteral("0001"));
    table.edit();
    table.setValue(QStringLiteral("ParameterNumber"), 300);
    // An edit whose key matches another record's key is refused at post, just as an insert is.
    EXPECT_THROW(table.post(), ETableError);
    table.cancel();
    // After cancel, the edited record is back under its old key 301.
    EXPECT_EQ(walk(table), (QStringList{"1.2.300.0001", "1.2.301.0001"}));
}

TEST_F(LocalTableTest, RequiredFieldsMustHaveAValue)
{
    const TableSchema &schema = tableSchema(TableKind::TableLog);
    LocalTable::create(path(QStringLiteral("KVLOGG.db")), schema.fields, schema.primaryKey);
    LocalTable table;
    table.open(path(QStringLiteral("KVLOGG.db")));
    table.append();
    table.setValue(QStringLiteral("GroupAddress"), 1);
    try {
        // TableLog requires Date, so posting a record that sets only GroupAddress throws, with a
        // message that names the field.
        table.post();
        FAIL() << "posted without a date";
    } catch (const ETableError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'Date' must have a value"));
    }
}

TEST_F(LocalTableTest, LocateFindsARecordByItsKeyValues)
{
    createAlarmTable();
    LocalTable table;
    table.open(path());
    addPoint(table, 1, 2, 300, QStringLiteral("0001"), QStringLiteral("a"));
    addPoint(table, 1, 2, 300, QStringLiteral("00F0"), QStringLiteral("b"));
    addPoint(table, 3, 1, 10, QStringLiteral("0001"), QStringLiteral("c"));
    table.first();
    const QStringList key = {"GroupAddress", "StationAddress", "ParameterNumber", "ParameterMask"};
    // Numbers may come as the texts of an alarm line.
    ASSERT_TRUE(table.locate(key, {"1", "2", "300", "00F0"}));
    EXPECT_EQ(table.asText(QStringLiteral("AlarmText")), QStringLiteral("b"));
    EXPECT_EQ(table.recordNumber(), 2);
    // Not there, or not a number: no record, position unchanged.
    EXPECT_FALSE(table.locate(key, {1, 2, 300, "00f0"}));
    // A value that does not convert to the field type gives false instead of throwing.
    EXPECT_FALSE(table.locate(key, {"x", "2", "300", "0001"}));
    // A failed locate leaves the cursor where it was.
    EXPECT_EQ(table.recordNumber(), 2);
    // Field names match without regard to case, and locate also works on a field outside the key.
    EXPECT_TRUE(table.locate({QStringLiteral("alarmtext")}, {QStringLiteral("c")}));
    EXPECT_EQ(table.recordNumber(), 3);
}

TEST_F(LocalTableTest, BookmarkFindsTheRecordAgainAfterReopening)
{
    createAlarmTable();
    LocalTable table;
    table.open(path());
    for (int p = 1; p <= 4; ++p)
        addPoint(table, 1, 1, p, QStringLiteral("0001"));
    table.first();
    table.next();
    table.next();
    // The bookmark is taken on the third record, ParameterNumber 3.
    const LocalTable::Bookmark mark = table.bookmark();
    table.close();
    table.open(path());
    // A bookmark survives close and reopen, so it does not depend on the open session.
    ASSERT_TRUE(table.gotoBookmark(mark));
    EXPECT_EQ(table.asInteger(QStringLiteral("ParameterNumber")), 3);
    table.deleteRecord();
    table.first();
    // Once its record is deleted, the bookmark finds nothing and the cursor stays on record 1.
    EXPECT_FALSE(table.gotoBookmark(mark));
    EXPECT_EQ(table.recordNumber(), 1);
}

TEST_F(LocalTableTest, ReadOnlyTablesRefuseChanges)
{
    createAlarmTable();
    {
        // The writable table is destroyed at the end of this block, before the file is reopened
        // read-only.
        LocalTable table;
        table.open(path());
        addPoint(table, 1, 1, 1, QStringLiteral("0001"));
    }
    LocalTable table;
    table.open(path(), true);
    EXPECT_TRUE(table.isReadOnly());
    EXPECT_EQ(table.recordCount(), 1);
    // Each call through a member pointer must throw an error of kind ReadOnly instead of changing
    // the table.
    for (auto change : {&LocalTable::insert, &LocalTable::edit, &LocalTable::deleteRecord}) {
        try {
            (table.*change)();
            FAIL() << "changed a read-only table";
        } catch (const ETableError &e) {
            EXPECT_EQ(e.kind(), ETableError::Kind::ReadOnly);
        }
    }
}

TEST_F(LocalTableTest, ExistsAndOpenFindTheFileWhateverItsCase)
{
    createAlarmTable();
    EXPECT_TRUE(LocalTable::exists(path()));
    // exists ignores the case of the file name, and it reports false for a directory.
    EXPECT_TRUE(LocalTable::exists(path(QStringLiteral("larm.db"))));
    EXPECT_FALSE(LocalTable::exists(path(QStringLiteral("TIMER.DB"))));
    EXPECT_FALSE(LocalTable::exists(dir.path()));
    LocalTable table;
    table.open(path(QStringLiteral("Larm.Db")));
    // Opening under another case resolves to the file's actual name on disk.
    EXPECT_EQ(table.path(), path());

    try {
        table.open(path(QStringLiteral("TIMER.DB")));
        FAIL() << "opened a missing table";
    } catch (const ETableError &e) {
        EXPECT_EQ(e.kind(), ETableError::Kind::NotFound);
    }
    // A failed open leaves the table closed, even though it was open before.
    EXPECT_FALSE(table.isOpen());
    // Opening a missing table creates nothing.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("TIMER.DB"))));
}

TEST_F(LocalTableTest, CreateNeverReplacesAnExistingTable)
{
    createAlarmTable();
    {
        LocalTable table;
        table.open(path());
        addPoint(table, 1, 1, 1, QStringLiteral("0001"));
    }
    // Changing the case of an existing name does not get around the refusal to replace a table.
    EXPECT_THROW(createAlarmTable(QStringLiteral("larm.DB")), ETableError);
    // An empty field list is refused, and so are a path in a missing directory and a key that
    // names an unknown field.
    EXPECT_THROW(LocalTable::create(path(QStringLiteral("x.db")), {}, {}), ETableError);
    EXPECT_THROW(LocalTable::create(dir.filePath(QStringLiteral("missing/x.db")),
                                    tableSchema(TableKind::LogPoints).fields, {}),
                 ETableError);
    EXPECT_THROW(LocalTable::create(path(QStringLiteral("x.db")),
                                    tableSchema(TableKind::LogPoints).fields,
                                    {QStringLiteral("Nothing")}),
                 ETableError);
    LocalTable table;
    table.open(path());
    EXPECT_EQ(table.recordCount(), 1);
    // None of the refused creates leaves a file behind, and the existing table keeps its record.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("LARM.DB")});
}

TEST_F(LocalTableTest, FieldsAreFoundByNameWithoutRegardToCase)
{
    createAlarmTable();
    LocalTable table;
    table.open(path());
    addPoint(table, 4, 5, 6, QStringLiteral("0001"));
    EXPECT_EQ(table.asInteger(QStringLiteral("groupaddress")), 4);
    // field returns the field description, here the four-character size of ParameterMask.
    EXPECT_EQ(table.field(QStringLiteral("PARAMETERMASK")).size, 4);
    try {
        table.asInteger(QStringLiteral("Nothing"));
        FAIL() << "read a missing field";
    } catch (const ETableError &e) {
        EXPECT_EQ(e.kind(), ETableError::Kind::NoSuchField);
        EXPECT_EQ(e.message(), QStringLiteral("Field 'Nothing' not found"));
    }
}

TEST_F(LocalTableTest, ValuesConvertBetweenTheLogicalTypes)
{
    createAlarmTable();
    LocalTable table;
    table.open(path());
    table.insert();
    // A text is converted into the field's type as it is set: "True" becomes a boolean, and " 12 "
    // becomes the integer 12 despite its spaces.
    table.setValue(QStringLiteral("Signed"), QStringLiteral("True"));
    table.setValue(QStringLiteral("Scale"), QStringLiteral("0.25"));
    table.setValue(QStringLiteral("TimeDelay"), QStringLiteral(" 12 "));
    // The integer 42 is stored as text and reads back as a number.
    table.setValue(QStringLiteral("AlarmText"), 42);
    EXPECT_EQ(table.asText(QStringLiteral("Signed")), QStringLiteral("True"));
    EXPECT_EQ(table.asText(QStringLiteral("Scale")), QStringLiteral("0.25"));
    EXPECT_EQ(table.asInteger(QStringLiteral("TimeDelay")), 12);
    EXPECT_EQ(table.asInteger(QStringLiteral("AlarmText")), 42);
    const struct
    {
        const char *field;
        QVariant value;
    } refused[] = {{"TimeDelay", QStringLiteral("twelve")},
                   {"TimeDelay", 1.5},
                   {"Scale", QStringLiteral("1,5")},
                   {"Signed", QStringLiteral("maybe")}};
    for (const auto &c : refused) {
        try {
            table.setValue(QString::fromLatin1(c.field), c.value);
            FAIL() << c.field;
        } catch (const ETableError &e) {
            EXPECT_EQ(e.kind(), ETableError::Kind::Conversion) << c.field;
        }
    }
    // The refused values leave the record unchanged, so it still posts with the values set before
    // them.
    table.post();
    EXPECT_TRUE(table.asBoolean(QStringLiteral("Signed")));
    EXPECT_DOUBLE_EQ(table.asReal(QStringLiteral("Scale")), 0.25);
}

TEST_F(LocalTableTest, DateTimesKeepTheirMomentAndOrder)
{
    const TableSchema &schema = tableSchema(TableKind::TableLog);
    LocalTable::create(path(QStringLiteral("KVLOGG.db")), schema.fields, schema.primaryKey);
    LocalTable table;
    table.open(path(QStringLiteral("KVLOGG.db")));
    const QDateTime late(QDate(2026, 12, 31), QTime(23, 59, 59));
    const QDateTime early(QDate(2026, 12, 9), QTime(7, 0));
    // The later moment is appended first, yet first finds the earlier one, so DateTime values keep
    // their chronological order.
    for (const QDateTime &moment : {late, early}) {
        table.append();
        table.setValue(QStringLiteral("Date"), moment);
        table.setValue(QStringLiteral("GroupAddress"), 1);
        table.setValue(QStringLiteral("StationAddress"), 1);
        table.setValue(QStringLiteral("ParameterNumber"), 1);
        table.setValue(QStringLiteral("ParameterMask"), QStringLiteral("FFFF"));
        table.post();
    }
    table.first();
    EXPECT_EQ(table.asDateTime(QStringLiteral("Date")), early);
    // value gives a DateTime field back as a QDateTime equal to the moment stored.
    EXPECT_EQ(table.value(QStringLiteral("Date")), QVariant(early));
    table.next();
    // As text, a DateTime reads as year-month-day, a space, then the time to the second.
    EXPECT_EQ(table.asText(QStringLiteral("Date")), QStringLiteral("2026-12-31 23:59:59"));
}

TEST_F(LocalTableTest, ATransactionRolledBackLeavesTheTableAsItWas)
{
    createAlarmTable();
    LocalTable table;
    table.open(path());
    addPoint(table, 1, 1, 1, QStringLiteral("0001"));
    table.startTransaction();
    addPoint(table, 1, 1, 2, QStringLiteral("0001"));
    addPoint(table, 1, 1, 3, QStringLiteral("0001"));
    EXPECT_EQ(table.recordCount(), 3);
    // rollback removes both records posted since startTransaction, leaving only the one posted
    // before it.
    table.rollback();
    EXPECT_EQ(table.recordCount(), 1);
    table.startTransaction();
    addPoint(table, 1, 1, 4, QStringLiteral("0001"));
    table.commit();
    table.close();
    table.open(path());
    // After commit, the record inserted in the transaction is still there after reopening.
    EXPECT_EQ(table.recordCount(), 2);
}

TEST_F(LocalTableTest, TablesMadeByOtherToolsAreReadByTheirDeclaredTypes)
{
    {
        const QString name = QStringLiteral("foreign_table_maker");
        {
            // A separately named connection writes the file without LocalTable, the way another
            // tool would.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path(QStringLiteral("TIMER.DB")));
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(QStringLiteral(
                "CREATE TABLE points (GroupAddress INT, ParameterMask VARCHAR(4) DEFAULT '0001', "
                "ActiveD1T1 BOOLEAN, Scale DOUBLE, Stamp TIMESTAMP, Note)")));
            ASSERT_TRUE(query.exec(
                QStringLiteral("INSERT INTO points (GroupAddress, ActiveD1T1) VALUES (5, 1)")));
            ASSERT_TRUE(query.exec(
                QStringLiteral("INSERT INTO points (GroupAddress, ActiveD1T1) VALUES (2, 0)")));
            db.close();
        }
        // db and query are destroyed by the inner block first, because Qt warns about connections
        // still in use when removeDatabase runs while they exist.
        QSqlDatabase::removeDatabase(name);
    }
    LocalTable table;
    table.open(path(QStringLiteral("TIMER.DB")));
    // Declared types map to logical types: INT gives Integer, VARCHAR gives Text, BOOLEAN gives
    // Boolean, DOUBLE gives Real, TIMESTAMP gives DateTime, and a column with no type gives Text.
    const QList<FieldType> types = {FieldType::Integer, FieldType::Text,     FieldType::Boolean,
                                    FieldType::Real,    FieldType::DateTime, FieldType::Text};
    ASSERT_EQ(table.fields().size(), types.size());
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ(table.fields()[i].type, types[i]) << i;
    // VARCHAR(4) gives the field size 4, and the DEFAULT clause becomes the value that insert
    // fills in.
    EXPECT_EQ(table.fields()[1].size, 4);
    EXPECT_EQ(table.fields()[1].newValue, QVariant(QStringLiteral("0001")));
    // Without a key: the order of entry.
    EXPECT_TRUE(table.primaryKey().isEmpty());
    // The table has no key, so records come in the order they were inserted: 5 before 2.
    EXPECT_EQ(table.asInteger(QStringLiteral("GroupAddress")), 5);
    EXPECT_TRUE(table.asBoolean(QStringLiteral("ActiveD1T1")));
    table.next();
    EXPECT_EQ(table.asInteger(QStringLiteral("GroupAddress")), 2);
    table.insert();
    EXPECT_EQ(table.asText(QStringLiteral("ParameterMask")), QStringLiteral("0001"));
}

TEST_F(LocalTableTest, FilesThatAreNoTableAreRefusedClearly)
{
    const struct
    {
        const char *name;
        QByteArray content;
        const char *message;
    } cases[] = {
        {"text.db", QByteArray("GroupAddress;StationAddress\r\n1;2\r\n"),
         "is neither an SQLite table nor a Paradox table"},
        {"empty.db", QByteArray(), "holds no table"},
        {"zeros.db", QByteArray(4096, '\0'), "is neither an SQLite table nor a Paradox table"},
    };
    for (const auto &c : cases) {
        QFile file(path(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        LocalTable table;
        try {
            table.open(file.fileName());
            FAIL() << c.name;
        } catch (const ETableError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message)))
                << e.message().toStdString();
        }
        // After each failed open the table is left closed.
        EXPECT_FALSE(table.isOpen());
    }
}

TEST_F(LocalTableTest, EveryConnectionIsRemovedOnClose)
{
    createAlarmTable();
    const QStringList before = QSqlDatabase::connectionNames();
    {
        LocalTable a;
        LocalTable b;
        a.open(path());
        // The read-only second table uses its own connection to the same file and sees the record
        // the first one posts.
        b.open(path(), true);
        addPoint(a, 1, 1, 1, QStringLiteral("0001"));
        EXPECT_EQ(b.recordCount(), 1);
        // Each open table adds exactly one named connection.
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), before.size() + 2);
        a.close();
    }
    // a is closed explicitly and b by its destructor, and both remove their connections.
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}

} // namespace
