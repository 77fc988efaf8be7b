/*
 * Tests the bus settings dialog over a rig of simulated bus components. Each test adds buses to
 * the rig and opens the dialog on them through open(). It then drives the fields with keys and
 * mouse clicks, as an operator would. Afterwards it checks three things: the component's settings,
 * the port entry in the bus system, and the driver's count of port openings. That count tells the
 * changes that only update a running port apart from those that reopen it. The size of a port's
 * RamList shows when standing requests are flushed, and messages records the message boxes the
 * dialog raises.
 */
#include "access/widgets/kivobusform.h"
#include "controls/numinp.h"
#include "widgetrig.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Two modules in group 0, at stations 1 and 7, each with a RAM value at address 10. The image is
// handed to the rig's simulated bus.
QJsonObject plant()
{
    return QJsonDocument::fromJson(R"({ "modules": [
        { "group": 0, "station": 1, "ram": { "10": 1234 } },
        { "group": 0, "station": 7, "ram": { "10": 77 } } ] })")
        .object();
}

// The settings dialog on the rig's bus components, shown and active.
class SettingsDialog : public testing::Test
{
protected:
    // Every test starts with the bus system installed and no bus components, so buses must be
    // added before open().
    SettingsDialog()
        : rig(plant())
    {}

    TKivoBusForm &open()
    {
        // busList() builds a new list at this point, so a bus added after open() gets no tab.
        form = std::make_unique<TKivoBusForm>(rig.busList());
        form->show();
        // Key events sent to the dialog, such as Escape and Ctrl+Tab, need it to be the active
        // window. qWaitForWindowActive fails the test if activation does not arrive.
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }

    // Replaces the text of a field by typing, as the operator does.
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        // The typed text replaces the old value: a time-out of 110 becomes 500, not 110500.
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // A click on the button's mark, where a radio button or check box takes it.
    static void click(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // A standing request of bus's port, so that a flush can be seen.
    void requestValue(TKivoBus &bus)
    {
        quint16 value = 0;
        quint16 error = 0;
        // The arguments 0, 1 and 10 match the group, station and RAM address of the first module
        // in plant(). The read leaves exactly one entry in the port's RamList.
        rig.system.KivoRamReadExList(bus.PortHandle(), 0, 1, 10, value, error);
        ASSERT_EQ(rig.system.findPort(bus.PortHandle())->RamList.size(), 1u);
    }
    std::size_t standingRequests(TKivoBus &bus)
    {
        // The result of findPort is used directly, so bus's port must be known to the bus system.
        return rig.system.findPort(bus.PortHandle())->RamList.size();
    }

    // Declared first so it is destroyed last, after the dialog and the rig that raise messages.
    ScriptedMessages messages;
    BusRig rig;
    // Declared last so the dialog is destroyed first, while the buses it shows and the bus system
    // still exist.
    std::unique_ptr<TKivoBusForm> form;
};

TEST_F(SettingsDialog, ShowsTheComponentsSettingsOnItsTab)
{
    TKivoBus &bus = rig.addBus(QStringLiteral("KivoBus1"), COM3, TComModeType::Modem);
    bus.SetBaudRate(bd9600);
    bus.SetTimeOut(250);
    bus.SetMainAddress(true);
    bus.SetMainStationAddress(9);
    bus.SetDialString(QStringLiteral("ATDT555"));
    TKivoBusForm &dialog = open();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kivo Bus"));
    EXPECT_EQ(dialog.TabSet1->count(), 1);
    EXPECT_EQ(dialog.TabSet1->tabText(0), QStringLiteral("KivoBus1"));
    EXPECT_EQ(dialog.CommPort->currentText(), QStringLiteral("COM3"));
    EXPECT_EQ(dialog.BaudRate->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(dialog.TimeOut->text(), QStringLiteral("250"));
    EXPECT_EQ(dialog.MainStationAddress->text(), QStringLiteral("9"));
    EXPECT_TRUE(dialog.ModemMode->isChecked());
    EXPECT_EQ(dialog.ComModeNote->currentWidget()->objectName(), QStringLiteral("Modem"));
    EXPECT_EQ(dialog.DialString->text(), QStringLiteral("ATDT555"));
    // No dialling has happened, so the modem reports itself not connected.
    EXPECT_EQ(dialog.Connected->text(), QStringLiteral("Modem Not Connected"));
    // Right after opening, no field is marked as changed.
    EXPECT_FALSE(dialog.marks().any());
    // The address labels are black with "Force Single Address", the memory labels grey
    // without "Force Memory Type".
    EXPECT_EQ(dialog.StationLabel->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(dialog.RAMMem->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    // Force Single Address starts on, so this click turns it off and the group label greys.
    click(dialog.MainAddress);
    EXPECT_EQ(dialog.GroupLabel->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    EXPECT_TRUE(dialog.MainAddress->toolTip().startsWith(QLatin1String("Force Single Address\n")));
    EXPECT_TRUE(dialog.StationLabel->toolTip().contains(QLatin1String("teh specific")));
}

TEST_F(SettingsDialog, ATimeOutAloneGoesToThePortWithoutReopening)
{
    TKivoBus &bus = rig.addBus(QStringLiteral("KivoBus1"), COM2);
    // Counted after addBus, because Loaded() has already opened the port once.
    const int opens = rig.driver.opens;
    TKivoBusForm &dialog = open();
    type(dialog.TimeOut, QStringLiteral("500"));
    QTest::mouseClick(dialog.CloseBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(bus.TimeOut(), 500);
    EXPECT_EQ(rig.system.GetKivoTimeOutList(bus.PortHandle()), 500);
    EXPECT_EQ(rig.driver.opens, opens);
}

TEST_F(SettingsDialog, AnInitStringAloneIsKeptForTheNextDialling)
{
    TKivoBus &bus = rig.addBus(QStringLiteral("KivoBus1"), COM2);
    const int opens = rig.driver.opens;
    TKivoBusForm &dialog = open();
    type(dialog.InitString, QStringLiteral("ATZ"));
    // Escape also applies the typed init string: the component holds it afterwards, and the port
    // is not reopened.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(bus.InitString(), QStringLiteral("ATZ"));
    EXPECT_EQ(rig.driver.opens, opens);
}

TEST_F(SettingsDialog, PortSpeedModeAndDialStringReopenThePort)
{
    TKivoBus &bus = rig.addBus(QStringLiteral("KivoBus1"), COM2);
    TKivoBusForm &dialog = open();
    // Applies one change, closes with CloseBtnClick so the change is applied, and shows the dialog
    // again for the next change. It returns how many port openings the change caused.
    const auto reopens = [&](const std::function<void()> &change) {
        const int opens = rig.driver.opens;
        change();
        dialog.CloseBtnClick();
        dialog.show();
        return rig.driver.opens - opens;
    };
    EXPECT_EQ(reopens([&] {
                  dialog.CommPort->setFocus();
                  // Down in the port box moves from COM2 to the next entry, COM3.
                  QTest::keyClick(dialog.CommPort, Qt::Key_Down);
              }),
              1);
    EXPECT_EQ(bus.CommPort(), COM3);
    EXPECT_EQ(reopens([&] { type(dialog.DialString, QStringLiteral("ATDP1")); }), 1);
    EXPECT_EQ(reopens([&] { click(dialog.ModemMode); }), 1);
    EXPECT_EQ(bus.ComMode(), TComModeType::Modem);
    // Net, Direct and back to Modem within one edit end on the mode applied last, so the port is
    // not reopened.
    EXPECT_EQ(reopens([&] {
                  click(dialog.NetMode);
                  click(dialog.DirectMode);
                  click(dialog.ModemMode);
              }),
              0)
        << "the mode is compared with the one applied last";
    EXPECT_EQ(reopens([] {}), 0);
}

TEST_F(SettingsDialog, ANewMainAddressDeletesThePortsStandingRequests)
{
    TKivoBus &bus = rig.addBus(QStringLiteral("KivoBus1"), COM2);
    requestValue(bus);
    const int opens = rig.driver.opens;
    TKivoBusForm &dialog = open();
    type(dialog.MainStationAddress, QStringLiteral("7"));
    // Enter in the field leaves the dialog open and only marks the field as changed.
    QTest::keyClick(dialog.MainStationAddress, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter is swallowed by the field";
    EXPECT_TRUE(dialog.marks().test(CommField::MainStationAddress));
    dialog.CloseBtnClick();
    EXPECT_EQ(bus.MainStationAddress(), 7);
    // A new main address flushes the port's standing requests without opening the port again.
    EXPECT_EQ(standingRequests(bus), 0u);
    EXPECT_EQ(rig.driver.opens, opens);
}

TEST_F(SettingsDialog, ReInitReopensAndFlushesWithoutChanges)
{
    TKivoBus &bus = rig.addBus(QStringLiteral("KivoBus1"), COM2);
    requestValue(bus);
    const int opens = rig.driver.opens;
    TKivoBusForm &dialog = open();
    // With no field changed, ReInit still reopens the port and flushes its requests, and the
    // dialog stays open.
    QTest::mouseClick(dialog.ReInitBtn, Qt::LeftButton);
    EXPECT_EQ(rig.driver.opens, opens + 1);
    EXPECT_EQ(standingRequests(bus), 0u);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SettingsDialog, AModuleChosenInTheSearchIsAppliedOnlyLater)
{
    TKivoBus &bus = rig.addBus(QStringLiteral("KivoBus1"), COM2);
    bus.SetTimeOut(300);
    TKivoBusForm &dialog = open();
    std::optional<SearchSettings> searched;
    // Stands in for the search window: it records the settings it was given and returns group 5,
    // station 12 as the operator's choice.
    dialog.searchWindow = [&](const SearchSettings &settings) {
        searched = settings;
        return std::optional<std::pair<int, int>>{{5, 12}};
    };
    QTest::mouseClick(dialog.SearchBtn, Qt::LeftButton);
    ASSERT_TRUE(searched);
    EXPECT_EQ(searched->handle, bus.PortHandle());
    EXPECT_EQ(searched->commPort, 1);
    EXPECT_EQ(searched->baudRate, 4);
    EXPECT_EQ(searched->timeOut, 300);
    // The chosen module only fills the address fields. The component keeps group 0 and station 1
    // until the dialog is closed.
    EXPECT_EQ(dialog.MainGroupAddress->text(), QStringLiteral("5"));
    EXPECT_EQ(dialog.MainStationAddress->text(), QStringLiteral("12"));
    EXPECT_EQ(bus.MainGroupAddress(), 0) << "not applied yet";
    EXPECT_EQ(bus.MainStationAddress(), 1);
    dialog.CloseBtnClick();
    EXPECT_EQ(bus.MainGroupAddress(), 5);
    EXPECT_EQ(bus.MainStationAddress(), 12);
}

TEST_F(SettingsDialog, SearchNeedsAnOpenPort)
{
    rig.addBus(QStringLiteral("KivoBus1"), COM2);
    // Both buses are on COM2, so the second one gets no open port and a negative handle.
    TKivoBus &refused = rig.addBus(QStringLiteral("KivoBus2"), COM2);
    ASSERT_LT(refused.PortHandle(), 0);
    // Messages raised before the dialog opens are dropped, so only the search's warning counts.
    messages.shown.clear();
    TKivoBusForm &dialog = open();
    bool searched = false;
    dialog.searchWindow = [&](const SearchSettings &) {
        searched = true;
        return std::optional<std::pair<int, int>>{};
    };
    // Switches to the tab of the bus without a port.
    dialog.TabSet1Change(1);
    dialog.SearchBtnClick();
    EXPECT_FALSE(searched);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Warning);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Can not init bus, Check parameters"));
}

TEST_F(SettingsDialog, SwitchingTabsAppliesTheTabLeftAndCtrlTabWraps)
{
    TKivoBus &first = rig.addBus(QStringLiteral("KivoBus1"), COM2);
    TKivoBus &second = rig.addBus(QStringLiteral("KivoBus2"), COM4);
    TKivoBusForm &dialog = open();
    // Repeats typed on the first tab. Ctrl+Tab applies it to the first bus before the second bus's
    // values, COM4 and 1 repeat, fill the fields.
    type(dialog.Repeats, QStringLiteral("3"));
    QTest::keyClick(&dialog, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog.TabSet1->currentIndex(), 1);
    EXPECT_EQ(first.Repeats(), 3);
    EXPECT_EQ(dialog.CommPort->currentText(), QStringLiteral("COM4"));
    EXPECT_EQ(dialog.Repeats->text(), QStringLiteral("1"));
    EXPECT_EQ(second.Repeats(), 1);

    QTest::keyClick(&dialog, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog.TabSet1->currentIndex(), 0) << "Ctrl+Tab on the last tab wraps";
    // Ctrl+Shift+Backtab on the first tab wraps back to the last one.
    QTest::keyClick(&dialog, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialog.TabSet1->currentIndex(), 1);
    // A click in the middle of the first tab's rectangle brings back the first bus's stored 3
    // repeats.
    QTest::mouseClick(dialog.TabSet1, Qt::LeftButton, {}, dialog.TabSet1->tabRect(0).center());
    EXPECT_EQ(dialog.TabSet1->currentIndex(), 0);
    EXPECT_EQ(dialog.Repeats->text(), QStringLiteral("3"));
}

TEST_F(SettingsDialog, ARefusedNumberKeepsTheDialogOpen)
{
    TKivoBus &bus = rig.addBus(QStringLiteral("KivoBus1"), COM2);
    TKivoBusForm &dialog = open();
    // 30000 is above the time-out's upper limit of 20000. Close is refused, a message says so, and
    // the bus keeps 110, the time-out it had when added.
    type(dialog.TimeOut, QStringLiteral("30000"));
    dialog.CloseBtnClick();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.last().text, QStringLiteral("Value must be between 0 and 20000"));
    EXPECT_EQ(bus.TimeOut(), 110);
}

} // namespace
