/*
 * Drives the service windows against a simulated bus built from the plant description. The search
 * window lists modules and starts their setup or memory dialogs. The module-to-file window reads a
 * memory range and writes it to a file, and the file-to-module window loads a file into a module.
 * The fixture installs a system over the simulated bus for the windows to use, opens a port whose
 * handle goes into the search settings, and uninstalls the system in its destructor. Buttons are
 * pressed by real mouse clicks or through the click slots, and file choices come from injected
 * chooser functions.
 */
#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "access/systeminstance.h"
#include "controls/numinp.h"
#include "core/runstate.h"
#include "service/searchform.h"
#include "service/servrform.h"
#include "service/servwform.h"
#include "support/testseams.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Four modules; the expander at 0.5 carries the group 5 room unit on a secondary bus, and ram maps
// an address to its value (50 at address 5 of module 0.3).
const char *plant = R"({ "modules": [
    { "group": 0, "station": 3, "enquiry": "ABC controller", "ram": { "5": 50 } },
    { "group": 0, "station": 5, "enquiry": "X30 expander", "ram": { "4": 32 } },
    { "group": 5, "station": 2, "enquiry": "DEF room unit" },
    { "group": 0, "station": 8, "enquiry": "GHI valve" } ] })";

// The bus system on a simulated plant, installed for the windows, with an open port.
class ServiceWindows : public testing::Test
{
protected:
    // bus is declared before system, so the bus is built from the plant before system takes it;
    // the system is installed globally before the port is opened on it.
    ServiceWindows()
        : bus(QJsonDocument::fromJson(plant).object())
        , system(bus)
    {
        setKivoSystem(&system);
        settings.handle = system.InitKivoBusList(QStringLiteral("COM2"), 4800, {}, 0, 0);
    }
    ~ServiceWindows() override { setKivoSystem(nullptr); }

    // Flattens the tree to one string per item in display order, with children indented by two
    // blanks.
    QStringList entries(const QTreeWidget *tree) const
    {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *top = tree->topLevelItem(i);
            texts.append(top->text(0));
            for (int j = 0; j < top->childCount(); ++j)
                texts.append(QStringLiteral("  ") + top->child(j)->text(0));
        }
        return texts;
    }

    ScriptedMessages messages;
    SimulatedBus bus;
    TKivoSystemType system;
    SearchSettings settings;
    QTemporaryDir dir;
};

// The search window, with the memory dialogs it would open recorded instead.
class RecordingSearchForm : public TSearchForm
{
public:
    using TSearchForm::TSearchForm;
    QStringList opened;

protected:
    void openFileToModule(quint16 group, quint16 station) override
    {
        opened.append(QStringLiteral("FileToModule %1.%2").arg(group).arg(station));
    }
    void openModuleToFile(quint16 group, quint16 station) override
    {
        opened.append(QStringLiteral("ModuleToFile %1.%2").arg(group).arg(station));
    }
};

TEST_F(ServiceWindows, SearchListsTheModulesAndTheSecondaryBusAsABranch)
{
    TSearchForm form(settings);
    form.show();
    QStringList progress;
    // The hook runs as the search moves on and records the label, showing which group and station
    // the search has reached.
    form.afterStation = [&] { progress.append(form.SearchLabel->text()); };
    QTest::mouseClick(form.SearchBtn, Qt::LeftButton);
    // The room unit in group 5 appears as a child of the expander, whose branch is left expanded.
    EXPECT_EQ(entries(form.Outline1), QStringList({"00.03: ABC controller", "00.05: X30 expander",
                                                   "  05.02: DEF room unit", "00.08: GHI valve"}));
    EXPECT_TRUE(form.Outline1->topLevelItem(1)->isExpanded());
    // Group 0 starts at station 1, while the secondary group 5 starts at station 0.
    EXPECT_EQ(progress.value(0), QStringLiteral("Searching : 0 . 1"));
    EXPECT_TRUE(progress.contains(QStringLiteral("Searching : 5 . 0")));
    EXPECT_TRUE(form.SearchLabel->text().isEmpty());
    EXPECT_FALSE(form.selectedModule()) << "no entry is selected after the search";
}

TEST_F(ServiceWindows, StopAndSkipArePressedDuringTheSearch)
{
    TSearchForm form(settings);
    form.show();
    // Skipping at 5.0 leaves out the rest of group 5, so the room unit is not found, and stopping
    // at 0.6 ends the search before the valve at 0.8.
    form.afterStation = [&] {
        if (form.SearchLabel->text() == QLatin1String("Searching : 5 . 0"))
            QTest::mouseClick(form.SkippBtn, Qt::LeftButton);
        if (form.SearchLabel->text() == QLatin1String("Searching : 0 . 6"))
            QTest::mouseClick(form.StopBtn, Qt::LeftButton);
        // Other clicks wait for the search.
        QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
    };
    form.SearchBtnClick();
    EXPECT_EQ(entries(form.Outline1),
              QStringList({"00.03: ABC controller", "00.05: X30 expander"}));
    // The close clicks made from inside the search leave the window open even after the search
    // ends.
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ServiceWindows, DoubleClickTakesTheModuleAndClosesTheWindow)
{
    TSearchForm form(settings);
    form.show();
    form.SearchBtnClick();
    // No module has been taken yet, which reads as -1.
    EXPECT_EQ(form.chosenGroup(), -1);
    QTreeWidgetItem *unit = form.Outline1->topLevelItem(1)->child(0);
    const QRect place = form.Outline1->visualItemRect(unit);
    // A double click begins with a click.
    QTest::mouseClick(form.Outline1->viewport(), Qt::LeftButton, {}, place.center());
    // Double-clicking the room unit child sets group 5 and station 2 and hides the window.
    QTest::mouseDClick(form.Outline1->viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_EQ(form.chosenGroup(), 5);
    EXPECT_EQ(form.chosenStation(), 2);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ServiceWindows, MemoryButtonsOpenTheDialogsForTheSelectedModule)
{
    RecordingSearchForm form(settings);
    form.show();
    // Before any search nothing is selected, yet the dialog still opens, for module 0.1.
    form.FileToModuleBtnClick();
    form.SearchBtnClick();
    // Top-level item 2 is the valve 00.08, because the room unit is a child and not a top-level
    // item.
    form.Outline1->setCurrentItem(form.Outline1->topLevelItem(2));
    QTest::mouseClick(form.MToFBtn, Qt::LeftButton);
    QTest::mouseClick(form.FToMBtn, Qt::LeftButton);
    EXPECT_EQ(form.opened,
              QStringList({"FileToModule 0.1", "ModuleToFile 0.8", "FileToModule 0.8"}));
}

TEST_F(ServiceWindows, SetupStartsTheModulesPageAndClosesTheWindow)
{
    FixedDirs dirs(dir.path(), dir.path());
    RecordingLauncher launcher;
    settings.repeats = 2;
    TSearchForm form(settings);
    // The chooser is replaced so that no file dialog opens; it returns an empty path.
    form.chooseFile = [](const QString &, const QString &, int, const QString &) {
        return QString();
    };
    form.show();
    QTest::mouseClick(form.SetupBtn, Qt::LeftButton);
    // With nothing selected, the setup button only shows the message and the window stays open.
    ASSERT_EQ(messages.texts(), QStringList({"Select module !"}));
    EXPECT_TRUE(form.isVisible());

    form.SearchBtnClick();
    form.Outline1->setCurrentItem(form.Outline1->topLevelItem(0));
    QTest::mouseClick(form.SetupBtn, Qt::LeftButton);
    ASSERT_EQ(launcher.started.size(), 1);
    // The line ends with the ABC page, the settings numbers, group 0, station 3 and the closing 0,
    // and the window closes after the start.
    EXPECT_TRUE(launcher.started[0].endsWith(QLatin1String("ABCsetup.dff 2 1 4 2 110 0 3 0")))
        << launcher.started[0].toStdString();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ServiceWindows, ModuleToFileChecksTheRangeAndSavesOrAppends)
{
    TServRForm form(settings.handle);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Module to File"));
    // The range fields start at $0000 and $0100, with RAM chosen.
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("$0000"));
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("$0100"));
    EXPECT_TRUE(form.RamButton->isChecked());
    form.SetModule(0, 3);
    const QString path = dir.filePath(QStringLiteral("m.cfg"));
    int asked = 0;
    form.chooseFile = [&](bool) {
        ++asked;
        return path;
    };
    form.Edit1->setText(QStringLiteral("$10"));
    // A start of $10 above a stop of $0F is refused before any file is chosen.
    form.Edit2->setText(QStringLiteral("$0F"));
    form.OkBtn2Click();
    EXPECT_EQ(form.Label3->text(),
              QStringLiteral("Stop Module Address must be greater than Start ModuleAddress"));
    EXPECT_EQ(asked, 0) << "nothing is written";

    // A value without $ is also accepted; the range 4 to $5 reads two words.
    form.Edit1->setText(QStringLiteral("4"));
    form.Edit2->setText(QStringLiteral("$5"));
    form.OkBtn2Click();
    EXPECT_EQ(form.Label3->text(), QStringLiteral("Loading OK"));
    EXPECT_EQ(form.Meter->value(), 100);
    form.EEpromButton->setChecked(true);
    form.OKBtnClick();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The RAM block is headed by R and the start address in four hex digits, then one four-digit
    // hex word per address, so the 50 at address 5 shows as 0032; the EEPROM block follows headed
    // by P, and its words read as 0000.
    EXPECT_EQ(file.readAll(), "R0004\r\n0000 0032 P0004\r\n0000 0000 ");

    // A station the plant lacks gives no answer, so the read fails with the silent-module message.
    form.SetModule(9, 9);
    form.OkBtn2Click();
    EXPECT_EQ(messages.texts(), QStringList({"Module is Silent"}));
    EXPECT_EQ(form.Label3->text(), QStringLiteral("Error! File from module could not be saved"));
}

TEST_F(ServiceWindows, ParameterFieldsRefuseWhatIsNoParameterNumber)
{
    TServRForm form(settings.handle);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Edit1->setFocus();
    // $1000 is one above $FFF, the top of the range the message names; leaving the field with Tab
    // shows the message and keeps the focus in the field.
    form.Edit1->setText(QStringLiteral("$1000"));
    QTest::keyClick(form.Edit1, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(messages.texts(), QStringList({"Value out of range (0-$FFF)"}));
    EXPECT_TRUE(form.Edit1->hasFocus());
    // Text that is not a number gives a different message.
    form.Edit1->setText(QStringLiteral("x"));
    QTest::keyClick(form.Edit1, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Illegal input"));
}

TEST_F(ServiceWindows, FileToModuleLoadsOrSaysWhyNot)
{
    const QString path = dir.filePath(QStringLiteral("m.cfg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first line holds R and a four-digit hex address, then come hex words each followed by a
    // blank; 1234 goes to address $40.
    file.write("R0040\r\n1234 ");
    file.close();

    TServWForm form(settings.handle);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("File to Module"));
    EXPECT_EQ(form.OKBtn->text(), QStringLiteral("&Save"));
    form.SetModule(0, 8);
    form.chooseFile = [&] { return path; };
    form.OKBtnClick();
    EXPECT_EQ(bus.ramValue(0, 8, 0x40), 0x1234);
    // An empty status label means the load succeeded.
    EXPECT_TRUE(form.Label2->text().isEmpty());

    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The header is no longer on the first line, so the file is refused as the wrong type.
    file.write("\r\nR0040\r\n1234 ");
    file.close();
    form.OKBtnClick();
    EXPECT_EQ(messages.texts(), QStringList({"Wrong File Type"}));
    EXPECT_EQ(form.Label2->text(),
              QStringLiteral("Error! File could not be written to KIVO module"));
}

} // namespace
