/*
 * Checks the point editors TLarmForm, TLoggForm and TTimerForm and the mask dialog TMaskEdit
 * against LocalTable files made in an AlarmPage directory. It covers which page of the editor a
 * record's mask shows and the checks run when a field is left. It also covers insert defaults,
 * read-only mode, deleting after a question and closing with a post. Finally it covers the status
 * shown from bus values. Records go in through addRecord, which creates the table from its schema
 * the first time. page.messages records each text shown and hands out queued answers. The C locale
 * is set around each test so that decimal points in typed text parse the same on every machine.
 */
#include "alarmtestenv.h"
#include "bus/registerbus.h"
#include "page/classinfo.h"
#include "page/registry.h"
#include "supervision/kivotimechannel.h"
#include "supervision/larmform.h"
#include "supervision/loggform.h"
#include "supervision/maskedit.h"
#include "supervision/registersupervision.h"
#include "supervision/revuzav.h"
#include "supervision/tableschemas.h"
#include "supervision/timerform.h"
#include "toolkit/form.h"

#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Turns an ASCII test literal into a QString.
QString F(const char *text)
{
    return QString::fromLatin1(text);
}

using Fields = QVariantMap;

// The root form for the page text loaded in the insert test.
class TEditorTestForm : public TCustomForm
{
    PAGE_CLASS
};

const ClassInfo &TEditorTestForm::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TEditorTestForm, TCustomForm>("TEditorTestForm").build();
    return info;
}

// Creates the file with its kind's schema fields and primary key only if it is missing. It then
// inserts one record, sets each given field and posts it, so fields that are not given keep what
// the new record had.
void addRecord(const QString &path, TableKind kind, const Fields &fields)
{
    if (!LocalTable::exists(path)) {
        const TableSchema &schema = tableSchema(kind);
        LocalTable::create(path, schema.fields, schema.primaryKey);
    }
    LocalTable t;
    t.open(path);
    t.insert();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        t.setValue(it.key(), it.value());
    t.post();
}

// An A-Alarm point at group 1, station 2. Entries in more are inserted last, and QMap::insert
// replaces an existing key, so more can override the defaults.
Fields alarmPoint(int param, const char *mask, const Fields &more = {})
{
    Fields fields{{F("GroupAddress"), 1},
                  {F("StationAddress"), 2},
                  {F("ParameterNumber"), param},
                  {F("ParameterMask"), F(mask)},
                  {F("AlarmType"), F("A-Alarm")}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        fields.insert(it.key(), it.value());
    return fields;
}

class EditorTest : public testing::Test
{
protected:
    // The C locale makes "137.5" parse with a point. TearDown puts the system locale back.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // LARM.DB inside the page's directory.
    QString larm() const { return page.path(F("LARM.DB")); }

    AlarmPage page;
};

} // namespace

TEST_F(EditorTest, TheAlarmEditorShowsThePageOfTheMasksWidth)
{
    // Parameters 100 to 103 carry the masks 0001, 0000, 00F0 and FFFF. They are expected to show
    // the Digital page, the Silent Module page, the Analogue page without the signed choice, and
    // the Analogue page with it.
    addRecord(larm(), TableKind::AlarmPoints, alarmPoint(100, "0001"));
    addRecord(larm(), TableKind::AlarmPoints, alarmPoint(101, "0000"));
    addRecord(larm(), TableKind::AlarmPoints, alarmPoint(102, "00F0"));
    addRecord(larm(), TableKind::AlarmPoints, alarmPoint(103, "FFFF"));
    TLarmForm editor;
    editor.openTable(larm(), true);
    EXPECT_EQ(editor.recordLine(), F("Alarmpoint = 1 / 4"));
    EXPECT_EQ(editor.shownPage(), F("Digital Alarm"));
    editor.Next();
    EXPECT_EQ(editor.shownPage(), F("Silent Module Alarm"));
    editor.Next();
    EXPECT_EQ(editor.shownPage(), F("Analogue Alarm"));
    EXPECT_FALSE(editor.signedChoiceShown());
    editor.Last();
    EXPECT_EQ(editor.recordLine(), F("Alarmpoint = 4 / 4"));
    EXPECT_EQ(editor.shownPage(), F("Analogue Alarm"));
    EXPECT_TRUE(editor.signedChoiceShown());
    EXPECT_EQ(editor.edit(F("ParameterNumber"))->text(), F("103"));
}

TEST_F(EditorTest, MaxAndMinAreCheckedAgainstTheRangeOfTheScaledValue)
{
    // Record 0 has mask 00FF, Scale 0.5 and Offset 10. Record 1 has mask FFFF, Scale 0.5 and is
    // signed.
    addRecord(larm(), TableKind::AlarmPoints,
              alarmPoint(100, "00FF", {{F("Scale"), 0.5}, {F("Offset"), 10}}));
    addRecord(larm(), TableKind::AlarmPoints,
              alarmPoint(101, "FFFF", {{F("Scale"), 0.5}, {F("Signed"), true}}));
    struct Case
    {
        const char *field, *text;
        bool passes;
    };
    // The bounds match raw values 0 to 255 for mask 00FF: 255 × 0.5 + 10 = 137.5 and 0 × 0.5 + 10
    // = 10. So 137.6 and 9.9 fall outside.
    const Case unsignedCases[] = {{"Max", "137.5", true},
                                  {"Max", "137.6", false},
                                  {"Min", "10", true},
                                  {"Min", "9.9", false}};
    // For the signed 16-bit record the bounds are 32767 × 0.5 = 16383.5 and −32768 × 0.5 = −16384.
    const Case signedCases[] = {{"Max", "16383.5", true},
                                {"Max", "16384", false},
                                {"Min", "-16384", true},
                                {"Min", "-16384.5", false}};
    TLarmForm editor;
    editor.openTable(larm(), false);
    // Pairs each case list with the record it applies to. Record 0 stays on First, and record 1
    // moves one Next further.
    for (const auto &[cases, record] :
         {std::pair{std::begin(unsignedCases), 0}, std::pair{std::begin(signedCases), 1}}) {
        editor.First();
        if (record == 1)
            editor.Next();
        // Each list holds exactly four cases.
        for (const Case *c = cases; c != cases + 4; ++c) {
            page.messages.shown.clear();
            editor.typeInto(F(c->field), F(c->text));
            // leaveField returns whether the value passed. A refusal shows exactly one "Wrong
            // Value".
            EXPECT_EQ(editor.leaveField(F(c->field)), c->passes) << c->field << " " << c->text;
            EXPECT_EQ(page.messages.texts(),
                      c->passes ? QStringList() : QStringList{F("Wrong Value")});
        }
    }
}

TEST_F(EditorTest, EveryFieldCheckRefusesWithItsMessageAndKeepsTheValue)
{
    addRecord(larm(), TableKind::AlarmPoints, alarmPoint(100, "FFFF"));
    struct Case
    {
        const char *field, *text, *message; // nullptr: accepted
    };
    // From these cases: GroupAddress 63 passes and 64 fails, and StationAddress 0 fails while 1
    // passes. ParameterNumber 65536 and non-digits fail. Mask 0FF0 passes, while 0F0F and
    // lower-case 00f0 fail with their own message. Scale 0 fails and 65535 passes, Offset 32001
    // fails and −32000 passes, DeadBand −1 fails, and TimeDelay 65536 fails while 30 passes.
    const Case cases[] = {
        {"GroupAddress", "64", "Wrong Value"},
        {"GroupAddress", "63", nullptr},
        {"StationAddress", "0", "Wrong Value"},
        {"StationAddress", "1", nullptr},
        {"ParameterNumber", "65536", "Wrong Value"},
        {"ParameterNumber", "x", "Wrong Value"},
        {"ParameterMask", "00f0", "Wrong MaskValue"},
        {"ParameterMask", "0FF0", nullptr},
        {"ParameterMask", "0F0F", "Wrong MaskValue"},
        {"Scale", "0", "Wrong Value"},
        {"Scale", "65535", nullptr},
        {"Offset", "32001", "Wrong Value"},
        {"Offset", "-32000", nullptr},
        {"DeadBand", "-1", "Wrong Value"},
        {"TimeDelay", "65536", "Wrong Value"},
        {"TimeDelay", "30", nullptr},
    };
    TLarmForm editor;
    editor.openTable(larm(), false);
    for (const Case &c : cases) {
        page.messages.shown.clear();
        editor.typeInto(F(c.field), F(c.text));
        EXPECT_EQ(editor.leaveField(F(c.field)), c.message == nullptr) << c.field << " " << c.text;
        EXPECT_EQ(page.messages.texts(), c.message ? QStringList{F(c.message)} : QStringList())
            << c.field << " " << c.text;
        // A refused text stays in the edit; it is not reset to the stored value.
        EXPECT_EQ(editor.edit(F(c.field))->text(), F(c.text));
    }
}

TEST_F(EditorTest, ANewRecordGetsItsValuesAndAPostReloadsTheRunningPagesAlarmComponents)
{
    // An empty alarm table and a page whose alarm component supervises it.
    {
        const TableSchema &schema = tableSchema(TableKind::AlarmPoints);
        // The table is created empty before the page loads, so the alarm component starts with no
        // points.
        LocalTable::create(larm(), schema.fields, schema.primaryKey);
    }
    ClassRegistry classes;
    registerBusClasses(classes);
    registerSupervisionClasses(classes);
    classes.registerClass<TEditorTestForm>();
    // The page holds a TREVUzav tied to KivoBus1 on COM2, which loads its points from LARM.DB.
    ASSERT_TRUE(page.live.load("object Form1: TEditorTestForm\n"
                               "  object AlarmButton: TREVUzav\n"
                               "    KivoBus = KivoBus1\n"
                               "  end\n"
                               "  object KivoBus1: TKivoBus\n"
                               "    CommPort = COM2\n"
                               "  end\n"
                               "end\n",
                               &classes))
        << page.live.readErrors.join(u'\n').toStdString();
    auto *component = page.live.find<TREVUzav>("AlarmButton");
    ASSERT_TRUE(component);
    EXPECT_TRUE(component->source().Points().empty());

    TLarmForm editor;
    editor.openTable(larm(), false);
    // An empty table shows 0 / 0.
    EXPECT_EQ(editor.recordLine(), F("Alarmpoint = 0 / 0"));
    editor.Insert();
    // Insert fills StationAddress 1, mask FFFF and Scale 1. The full mask then shows the Analogue
    // page with the signed choice.
    EXPECT_EQ(editor.edit(F("StationAddress"))->text(), F("1"));
    EXPECT_EQ(editor.edit(F("ParameterMask"))->text(), F("FFFF"));
    EXPECT_EQ(editor.edit(F("Scale"))->text(), F("1"));
    EXPECT_EQ(editor.shownPage(), F("Analogue Alarm"));
    EXPECT_TRUE(editor.signedChoiceShown());
    editor.typeInto(F("ParameterNumber"), F("100"));
    editor.typeInto(F("AlarmText"), F("Boiler"));
    // Post saves the record and also makes the running page's alarm component load its points
    // again, so its count goes from 0 to 1, with parameter 100.
    editor.Post();
    EXPECT_EQ(editor.recordLine(), F("Alarmpoint = 1 / 1"));
    EXPECT_EQ(editor.edit(F("AlarmText"))->text(), F("Boiler"));
    ASSERT_EQ(component->source().Points().size(), 1u);
    EXPECT_EQ(component->source().Points()[0].parameterNumber, 100);
}

TEST_F(EditorTest, AReadOnlyEditorChangesNothing)
{
    // In read-only mode, typing, Insert, Post and the mask button change nothing. One record
    // remains, its AlarmText is still empty, and the edit is read-only.
    addRecord(larm(), TableKind::AlarmPoints, alarmPoint(100, "FFFF"));
    TLarmForm editor;
    editor.openTable(larm(), true);
    editor.typeInto(F("AlarmText"), F("changed"));
    editor.Insert();
    editor.Post();
    editor.MaskButtonClick();
    EXPECT_EQ(editor.recordLine(), F("Alarmpoint = 1 / 1"));
    EXPECT_EQ(editor.table().asText(F("AlarmText")), QString());
    EXPECT_TRUE(editor.edit(F("AlarmText"))->isReadOnly());
}

TEST_F(EditorTest, DeleteAsksFirstAndNoKeepsTheRecord)
{
    addRecord(larm(), TableKind::AlarmPoints, alarmPoint(100, "FFFF"));
    addRecord(larm(), TableKind::AlarmPoints, alarmPoint(101, "FFFF"));
    // Answers are used in order, so the first Delete gets No and the second gets Yes.
    page.messages.answers.enqueue(MsgAnswer::No);
    page.messages.answers.enqueue(MsgAnswer::Yes);
    TLarmForm editor;
    editor.openTable(larm(), false);

    editor.Delete();
    // After No both records remain. After Yes one remains, and the cursor sits on it.
    EXPECT_EQ(editor.recordLine(), F("Alarmpoint = 1 / 2"));
    editor.Delete();
    EXPECT_EQ(editor.recordLine(), F("Alarmpoint = 1 / 1"));
    ASSERT_EQ(page.messages.shown.size(), 2);
    EXPECT_EQ(page.messages.shown[0].text, F("Delete record?"));
    EXPECT_EQ(page.messages.shown[0].buttons, MsgButtons::YesNo);
}

TEST_F(EditorTest, TheAlarmEvaluationShowsTheStatusOfTheCurrentRecord)
{
    // Sets a raw 950 for group 1, station 2, parameter 100, which the first record supervises.
    // With Scale 0.1 that is 95.00, above Max 90, so the status is Alarm.
    page.driver.setRamValue(1, 2, 100, 950);
    addRecord(larm(), TableKind::AlarmPoints,
              alarmPoint(100, "FFFF", {{F("Scale"), 0.1}, {F("Max"), 90.0}}));
    addRecord(larm(), TableKind::AlarmPoints, alarmPoint(101, "0001"));
    const auto source = page.source();
    TLarmForm editor;
    editor.openTable(larm(), true);
    // settle lets the evaluation run before the status is read.
    page.settle();
    EXPECT_EQ(editor.statusText(), F("Alarm"));
    EXPECT_EQ(editor.statusValue(), F("95.00"));
    editor.Next();
    page.settle();
    EXPECT_EQ(editor.statusText(), F("No Alarm"));
    // The second record, a one-bit mask, shows No Alarm with no value.
    EXPECT_EQ(editor.statusValue(), QString());
}

TEST_F(EditorTest, TheLogEditorHidesTheParameterOfAHeatMeter)
{
    const QString logg = page.path(F("LOGG.DB"));
    // Masks 0001 and FFFF are expected to give the Digital Log page and the Analogue Log page,
    // with the signed choice and the parameter fields shown.
    addRecord(logg, TableKind::LogPoints, {{F("ParameterMask"), F("0001")}});
    addRecord(logg, TableKind::LogPoints,
              {{F("ParameterNumber"), 2}, {F("ParameterMask"), F("FFFF")}});
    TLoggForm editor;
    editor.openTable(logg, true);
    EXPECT_EQ(editor.recordLine(), F("Loggpoint = 1 / 2"));
    EXPECT_EQ(editor.shownPage(), F("Digital Log"));
    editor.Next();
    EXPECT_EQ(editor.shownPage(), F("Analogue Log"));
    EXPECT_TRUE(editor.signedChoiceShown());
    EXPECT_TRUE(editor.parameterFieldsShown());

    TLoggForm heat;
    // The log type is set before openTable, and with it the Heatmeter Log page shows and the
    // parameter fields are hidden.
    heat.setLogType(TKvLoggType::Heatmeter);
    heat.openTable(logg, true);
    EXPECT_EQ(heat.shownPage(), F("Heatmeter Log"));
    EXPECT_FALSE(heat.parameterFieldsShown());
}

TEST_F(EditorTest, TheScheduleEditorChecksTheTimesOfTheTabShownAndAOneBitMask)
{
    const QString timer = page.path(F("TIMER.DB"));
    addRecord(timer, TableKind::TimerPoints, {{F("GroupAddress"), 1}, {F("StationAddress"), 2}});
    TTimerForm editor;
    editor.openTable(timer, false);
    EXPECT_EQ(editor.recordLine(), F("Timerpoint = 1 / 1"));
    // Nine tabs, with "Type1" at index 7. Index 1 is selected before any time is typed.
    EXPECT_EQ(editor.tabs()->count(), 9);
    EXPECT_EQ(editor.tabs()->tabText(7), F("Type1"));
    editor.tabs()->setCurrentIndex(1); // "Mon"
    struct Case
    {
        const char *field, *text, *message;
    };
    // A time needs a two-digit hour and accepts a point as well as a colon. So 08.30 passes, while
    // 8:00, 24:00 and 12:60 fail with the On or Off message of their field.
    const Case cases[] = {{"OnD2T1", "24:00", "Wrong Onvalue"},
                          {"OnD2T1", "8:00", "Wrong Onvalue"},
                          {"OnD2T1", "08.30", nullptr},
                          {"OffD2T3", "12:60", "Wrong Offvalue"},
                          {"OffD2T3", "23:59", nullptr}};
    for (const Case &c : cases) {
        page.messages.shown.clear();
        editor.typeInto(F(c.field), F(c.text));
        EXPECT_EQ(editor.leaveField(F(c.field)), c.message == nullptr) << c.text;
        EXPECT_EQ(page.messages.texts(), c.message ? QStringList{F(c.message)} : QStringList());
    }
    page.messages.shown.clear();
    // A two-bit mask is refused with no message, and a one-bit mask such as 0010 is accepted.
    editor.typeInto(F("ParameterMask"), F("0003"));
    EXPECT_FALSE(editor.leaveField(F("ParameterMask")));
    EXPECT_TRUE(page.messages.shown.isEmpty()) << "a valid mask of two bits has no message";
    editor.typeInto(F("ParameterMask"), F("0010"));
    EXPECT_TRUE(editor.leaveField(F("ParameterMask")));
}

TEST_F(EditorTest, TheScheduleEvaluationSetsTheTimerStatus)
{
    const QString timer = page.path(F("TIMER.DB"));
    // The point is set to TimerMode On. Its status is empty until six bus cycles have run through
    // the channel, and then it reads "On".
    addRecord(timer, TableKind::TimerPoints,
              {{F("GroupAddress"), 1},
               {F("StationAddress"), 2},
               {F("ParameterNumber"), 100},
               {F("TimerMode"), F("On")}});
    TKivoTimeChannel channel;
    channel.SetKivoBus(&page.bus);
    channel.LoadTimerPoints();
    TTimerForm editor;
    editor.openTable(timer, true);
    EXPECT_EQ(editor.timerStatus(), QString());
    page.cycle(6);
    EXPECT_EQ(editor.timerStatus(), F("On"));
}

TEST(MaskDialogTest, TheBoxesShowTheMaskAndClicksMakeTheResult)
{
    // Expects lower-case input to stay as typed and be padded to four digits, with bits 0 to 4
    // ticked. Loading a mask leaves changed false.
    pointeditors::TMaskEdit dialog;
    dialog.setMaskText(F("1f"));
    EXPECT_EQ(dialog.shownText(), F("001f"));
    for (int bit = 0; bit < 16; ++bit)
        EXPECT_EQ(dialog.isBitTicked(bit), bit <= 4) << bit;
    EXPECT_FALSE(dialog.changed());
    // Clicking the five ticked boxes clears them all. The result is then an empty string while the
    // shown text is 0000.
    for (int bit = 0; bit <= 4; ++bit)
        dialog.clickBit(bit);
    EXPECT_TRUE(dialog.changed());
    EXPECT_EQ(dialog.result(), QString()) << "all boxes unticked";
    EXPECT_EQ(dialog.shownText(), F("0000"));
    dialog.clickBit(15);
    // Ticking bits 15 and 3 gives 8008.
    dialog.clickBit(3);
    EXPECT_EQ(dialog.result(), F("8008"));

    // "x1" is expected to show as 0001 and an empty text as 0000. Loading new text resets changed.
    dialog.setMaskText(F("x1"));
    EXPECT_EQ(dialog.shownText(), F("0001"));
    dialog.setMaskText(QString());
    EXPECT_EQ(dialog.shownText(), F("0000"));
    EXPECT_FALSE(dialog.changed());
}

TEST_F(EditorTest, ClosingTheEditorPostsAChangedRecordUnlessTheTableRefusesIt)
{
    addRecord(larm(), TableKind::AlarmPoints, alarmPoint(100, "FFFF"));
    addRecord(larm(), TableKind::AlarmPoints, alarmPoint(101, "FFFF"));
    {
        // Accepting a changed record posts it, which a separate LocalTable confirms by reading the
        // first record.
        TLarmForm editor;
        editor.openTable(larm(), false);
        editor.typeInto(F("AlarmText"), F("Kept"));
        editor.done(QDialog::Accepted);
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    }
    {
        LocalTable t;
        t.open(larm(), true);
        EXPECT_EQ(t.asText(F("AlarmText")), F("Kept"));
    }
    TLarmForm editor;
    editor.openTable(larm(), false);
    // -1 marks that done did not set a result.
    editor.setResult(-1);
    // The key of the second point: refused, and the editor stays open.
    editor.typeInto(F("ParameterNumber"), F("101"));
    // ParameterNumber 101 repeats the second point's key, so the post is refused. The result stays
    // -1, and one message starting "Key violation" is shown.
    editor.done(QDialog::Accepted);
    EXPECT_EQ(editor.result(), -1);
    ASSERT_EQ(page.messages.shown.size(), 1);
    EXPECT_TRUE(page.messages.shown[0].text.startsWith(F("Key violation")));
}
