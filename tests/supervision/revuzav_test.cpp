/*
 * Checks TREVUzav, an alarm button on a page. It covers which properties the button publishes and
 * stores, and that a running page loads the points of its table and supervises them through its
 * TKivoBus. A set RAM value raises an active alarm and drives the A-alarm output. It also checks
 * that a page in design loads nothing, that a bad output address is a read error, and that a click
 * opens TCheckLarmForm on the button's table. The fixture adds one A-Alarm point to BOILER.DB, and
 * load reads a page with the button and a bus on COM2 into page.live.
 */
#include "alarmtestenv.h"
#include "bus/registerbus.h"
#include "core/exception.h"
#include "page/classinfo.h"
#include "page/registry.h"
#include "page/writer.h"
#include "supervision/alarmline.h"
#include "supervision/checklarmform.h"
#include "supervision/registersupervision.h"
#include "supervision/revuzav.h"
#include "toolkit/form.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Turns an ASCII test literal into a QString.
QString F(const char *text)
{
    return QString::fromLatin1(text);
}

// The root of the test pages.
class TAlarmTestForm : public TCustomForm
{
    PAGE_CLASS
};

// Built once and shared by every test. It holds the bus and supervision classes plus the test
// form.
const ClassRegistry &registry()
{
    static const ClassRegistry r = [] {
        ClassRegistry classes;
        registerBusClasses(classes);
        registerSupervisionClasses(classes);
        classes.registerClass<TAlarmTestForm>();
        return classes;
    }();
    return r;
}

class AlarmComponentTest : public testing::Test
{
protected:
    AlarmComponentTest()
    {
        // Group 1, station 2, parameter 100, mask 0001, which is the value set with setRamValue(1,
        // 2, 100, 1) in the tests.
        page.addPoint({{F("GroupAddress"), 1},
                       {F("StationAddress"), 2},
                       {F("ParameterNumber"), 100},
                       {F("ParameterMask"), F("0001")},
                       {F("AlarmType"), F("A-Alarm")},
                       {F("AlarmText"), F("Burner fault")}},
                      F("BOILER.DB"));
    }

    // Reads a page with an alarm component (its properties given) and a bus component on COM2.
    void load(const QByteArray &properties)
    {
        const QByteArray text = "object Form1: TAlarmTestForm\n"
                                "  object AlarmButton: TREVUzav\n"
                                "    Left = 8\n"
                                "    Top = 8\n"
                                "    Caption = '&Alarms'\n"
                                "    KivoBus = KivoBus1\n" +
                                properties +
                                "  end\n"
                                "  object KivoBus1: TKivoBus\n"
                                "    CommPort = COM2\n"
                                "  end\n"
                                "end\n";
        page.live.load(text, &registry());
        // Read errors are kept rather than asserted, so a test can check them. The root and both
        // components must still exist.
        readErrors = page.live.readErrors;
        ASSERT_TRUE(page.live.root);
        button = page.live.find<TREVUzav>("AlarmButton");
        bus = page.live.find<TKivoBus>("KivoBus1");
        ASSERT_TRUE(button && bus);
    }

    void cycle(int steps) { page.live.cycle(steps); }

    AlarmPage page;
    TREVUzav *button = nullptr;
    TKivoBus *bus = nullptr;
    QStringList readErrors;
};

} // namespace

const ClassInfo &TAlarmTestForm::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TAlarmTestForm, TCustomForm>("TAlarmTestForm").build();
    return info;
}

TEST_F(AlarmComponentTest, PublishesItsPropertiesWithoutDeclaredDefaults)
{
    const ClassInfo &info = TREVUzav::staticClassInfo();
    QStringList own;
    for (const PropInfo &p : info.ownProperties()) {
        own.append(QString::fromLatin1(p.name));
        // No property of its own declares a default value.
        EXPECT_FALSE(p.defaultValue) << p.name.constData();
    }
    // The button's own properties in this order. Caption and OnClick come from the base class.
    EXPECT_EQ(own, (QStringList{F("KivoBus"), F("TableName"), F("AlarmPoints"), F("OutputAAlarm"),
                                F("DeleteAlarmAtStart"), F("ReadOnly")}));
    EXPECT_TRUE(info.findProperty("Caption"));
    EXPECT_TRUE(info.findProperty("OnClick"));

    // A new component uses LARM.DB with both flags on and no output, and it passes the table name
    // to its source.
    TREVUzav fresh;
    EXPECT_EQ(fresh.TableName(), F("LARM.DB"));
    EXPECT_TRUE(fresh.OutputAAlarm().isEmpty());
    EXPECT_TRUE(fresh.DeleteAlarmAtStart());
    EXPECT_TRUE(fresh.ReadOnly());
    EXPECT_EQ(fresh.source().TableName(), F("LARM.DB"));

    // A new component stores its table and both flags; never AlarmPoints.
    fresh.AlarmPoints()->Add(F("ignored"));
    QStringList stored;
    // AlarmPoints entries are never stored, even with an item added. An empty OutputAAlarm is not
    // stored either.
    for (const PropertyEntry &entry : PageWriter::writeProperties(fresh, fresh))
        stored.append(QString::fromLatin1(entry.name));
    EXPECT_TRUE(stored.contains(F("TableName")));
    EXPECT_TRUE(stored.contains(F("DeleteAlarmAtStart")));
    EXPECT_TRUE(stored.contains(F("ReadOnly")));
    EXPECT_FALSE(stored.contains(F("OutputAAlarm")));
    for (const QString &name : stored)
        EXPECT_FALSE(name.startsWith(F("AlarmPoints"))) << name.toStdString();
}

TEST_F(AlarmComponentTest, ARunningPageLoadsThePointsAndSupervisesThem)
{
    load("    TableName = 'BOILER.DB'\n"
         "    OutputAAlarm = '1.2.103.0002'\n"
         "    DeleteAlarmAtStart = False\n"
         "    ReadOnly = False\n");
    EXPECT_TRUE(readErrors.isEmpty()) << readErrors.join(u'\n').toStdString();
    EXPECT_EQ(button->TableName(), F("BOILER.DB"));
    EXPECT_EQ(button->OutputAAlarm(), F("1.2.103.0002"));
    EXPECT_FALSE(button->DeleteAlarmAtStart());
    EXPECT_FALSE(button->ReadOnly());
    EXPECT_EQ(button->source().KivoBus(), bus);
    ASSERT_EQ(button->source().Points().size(), 1u);
    ASSERT_GE(bus->PortHandle(), 0);

    // Bus cycles run before and after the value is set, so the change is seen.
    cycle(4);
    page.driver.setRamValue(1, 2, 100, 1);
    cycle(6);
    ASSERT_EQ(page.active().size(), 1);
    // The alarm key is the table, type, group, station, parameter and mask joined by semicolons.
    EXPECT_EQ(AlarmLines::keyOf(page.active()[0]), F("BOILER.DB;A-Alarm;1;2;100;0001"));
    // The output string here reads as group, station, parameter and mask. So the A-alarm writes 2
    // to parameter 103 of group 1, station 2.
    EXPECT_EQ(page.driver.ramValue(1, 2, 103), 2) << "the A-alarm output";

    // After a change to the table the points are loaded again, all inactive.
    button->ReloadAlarmPoints();
    // The points are loaded again as inactive, and the active line stays because
    // DeleteAlarmAtStart is off.
    EXPECT_FALSE(button->source().Points()[0].active);
    EXPECT_TRUE(page.passive().isEmpty());
    EXPECT_EQ(page.active().size(), 1) << "DeleteAlarmAtStart is off";
}

TEST_F(AlarmComponentTest, APageInDesignLoadsNoPoints)
{
    // A page that is not running loads no points.
    runState().pageRunning = false;
    load("    TableName = 'BOILER.DB'\n");
    EXPECT_FALSE(button->source().PointsLoaded());
}

TEST_F(AlarmComponentTest, AWrongOutputAddressIsAReadErrorAndSwitchesNothing)
{
    load("    TableName = 'BOILER.DB'\n"
         "    OutputAAlarm = '1.0.300.0001'\n");
    // Station 0 makes a read error naming "Wrong OutputString", and the property is left empty.
    ASSERT_EQ(readErrors.size(), 1);
    EXPECT_TRUE(readErrors[0].contains(F("Wrong OutputString"))) << readErrors[0].toStdString();
    EXPECT_TRUE(button->OutputAAlarm().isEmpty());
    EXPECT_THROW(button->SetOutputAAlarm(F("64.1.1.0001")), Exception);
    button->SetOutputAAlarm(F("1.2.300.0001"));
    // Group 64 and mask 0003 throw, and the address that was set before stays.
    EXPECT_THROW(button->SetOutputAAlarm(F("1.2.300.0003")), Exception);
    EXPECT_EQ(button->OutputAAlarm(), F("1.2.300.0001")) << "the old address stays";
    // An empty address switches the output off.
    button->SetOutputAAlarm(QString());
    EXPECT_FALSE(button->source().Output().isOn());
}

TEST_F(AlarmComponentTest, AClickOpensTheAlarmWindowOnTheComponentsTable)
{
    // The window is created before the page loads. Its store points at the page directory.
    TCheckLarmForm window;
    window.store().setDirectory(page.dir.path());
    load("    TableName = 'BOILER.DB'\n"
         "    ReadOnly = False\n");
    cycle(4);
    page.driver.setRamValue(1, 2, 100, 1);
    cycle(6);
    // The window is hidden, the list cleared and the log viewer shown first, so the click itself
    // must show the window, fill both lists and hide the log viewer.
    window.hide();
    window.ActiveList->clear();
    window.LogViewer->setVisible(true);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    // The window takes the table name and the read-only flag from the clicked component.
    EXPECT_EQ(window.tableName(), F("BOILER.DB"));
    EXPECT_FALSE(window.readOnly());
    EXPECT_EQ(window.ActiveList->count(), 1);
    EXPECT_EQ(window.StatusList->count(), 1);
    EXPECT_FALSE(window.LogViewer->isVisibleTo(&window));
}
