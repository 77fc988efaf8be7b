/*
 * Runs the viewer program on page fixtures that hold bus components, with the driver replaced by a
 * CountingBus. That bus records the name of each port opened. The tests check that idle cycles
 * bring module values to the page's edits. Command-line values reach the bus only when the page
 * has exactly one bus, and otherwise every bus opens as stored. The menu item opens the settings
 * dialog on the page's bus.
 */
#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "access/systeminstance.h"
#include "access/widgets/kivobusform.h"
#include "app/kivoform.h"
#include "app/pkidle.h"
#include "app/startup.h"
#include "app/viewform.h"
#include "apptestutil.h"
#include "bus/kivobus.h"
#include "controls/numinp.h"
#include "core/runstate.h"
#include "toolkit/menus.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

namespace {

// The simulated bus of these tests, counting how often a port is opened.
class CountingBus : public SimulatedBus
{
public:
    // Station 1 has a RAM value and station 12 an EEPROM value, both at address 10. Together they
    // match the station 12 and memory type given on the command line below.
    CountingBus()
        : SimulatedBus(QJsonDocument::fromJson(R"({ "modules": [
              { "group": 0, "station": 1, "ram": { "10": 1234 } },
              { "group": 0, "station": 12, "eeprom": { "10": 77 } } ] })")
                           .object())
    {}

    qint32 openPort(const QByteArray &portName, qint32 baud) override
    {
        // One entry per opening, so a test can check both which ports opened and how often.
        opened.append(QString::fromLatin1(portName));
        return SimulatedBus::openPort(portName, baud);
    }

    QStringList opened;
};

class PageBusTest : public ShellTest
{
protected:
    // Declared before program, so its nullptr initializer runs before the factory can set it.
    CountingBus *bus = nullptr;
    // The program owns the driver. bus only keeps a pointer to it, valid while program lives.
    TViewerProgram program{[this] {
        auto driver = std::make_unique<CountingBus>();
        bus = driver.get();
        return driver;
    }};

    TKIVOForm *runForm() { return Scheduler()->FRunForm; }
    // Null when the run form has no component of that name or the component is no TKivoBus.
    TKivoBus *kivoBus() { return dynamic_cast<TKivoBus *>(runForm()->FindComponent(u"KivoBus1")); }
    QLineEdit *edit() { return dynamic_cast<QLineEdit *>(runForm()->FindComponent(u"Edit1")); }
};

} // namespace

TEST_F(PageBusTest, TheSchedulerKeepsThePageLiveFromTheBus)
{
    ASSERT_TRUE(program.start({page(QStringLiteral("withbus"))}));
    ASSERT_NE(kivoBus(), nullptr);
    EXPECT_EQ(bus->opened, QStringList{QStringLiteral("COM2")});
    EXPECT_GE(kivoBus()->PortHandle(), 0);
    // With a bus on the page, the program's Kivo Bus item is enabled.
    EXPECT_TRUE(program.viewForm()->KivoBus->Enabled());
    // Idle cycles work off the standing read and the edit shows the module's value.
    EXPECT_TRUE(waitFor([this] { return edit()->text() == QLatin1String("1234"); }, 5000))
        << edit()->text().toStdString();
}

TEST_F(PageBusTest, CommandLineValuesReachTheBusComponentWhichOpensOnceWithThem)
{
    ASSERT_TRUE(program.start(
        {page(QStringLiteral("withbus")), "3", "2", "6", "3", "500", "0", "12", "2"}));
    TKivoBus *kivo = kivoBus();
    ASSERT_NE(kivo, nullptr);
    EXPECT_EQ(bus->opened, QStringList{QStringLiteral("COM3")});
    EXPECT_EQ(kivo->CommPort(), COM3);
    EXPECT_EQ(kivo->CommFormat(), f8n1);
    EXPECT_EQ(kivo->BaudRate(), bd19200);
    EXPECT_EQ(kivo->Repeats(), 3);
    EXPECT_EQ(kivo->TimeOut(), 500);
    EXPECT_EQ(kivo->MainGroupAddress(), 0);
    EXPECT_EQ(kivo->MainStationAddress(), 12);
    EXPECT_EQ(kivo->MainMemoryType(), mtEEprom);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(PageBusTest, TheKivoBusItemOpensTheSettingsDialogOnThePagesBus)
{
    ASSERT_TRUE(program.start({page(QStringLiteral("withbus"))}));
    QStringList seen;
    // Click() runs the dialog modally. This timer plays the operator by checking every 10 ms for
    // the active modal dialog, then editing and closing it.
    QTimer operator_;
    operator_.setInterval(10);
    QObject::connect(&operator_, &QTimer::timeout, [&] {
        auto *dialog = dynamic_cast<TKivoBusForm *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = QStringList{dialog->windowTitle(), dialog->TabSet1->tabText(0),
                           dialog->CommPort->currentText()};
        dialog->TimeOut->setText(QStringLiteral("480"));
        // setText alone does not emit textEdited, so the signal is sent by hand, as typing would
        // send it.
        Q_EMIT dialog->TimeOut->textEdited(dialog->TimeOut->text());
        dialog->CloseBtn->click();
    });
    operator_.start();
    program.viewForm()->KivoBus->Click();
    operator_.stop();
    EXPECT_EQ(seen, (QStringList{"Kivo Bus", "KivoBus1", "COM2"}));
    EXPECT_EQ(kivoBus()->TimeOut(), 480);
    // A time-out change alone does not reopen the port.
    EXPECT_EQ(bus->opened, QStringList{QStringLiteral("COM2")}) << "not re-opened";
}

TEST_F(PageBusTest, CommandLineValuesWithOtherThanOneBusAreIgnoredAndEveryBusOpensAsStored)
{
    const QStringList values{"3", "2", "6", "3", "500", "0", "12", "2"};

    ASSERT_TRUE(program.start(QStringList{page(QStringLiteral("twobus"))} + values));
    auto *second = dynamic_cast<TKivoBus *>(runForm()->FindComponent(u"KivoBus2"));
    ASSERT_NE(kivoBus(), nullptr);
    ASSERT_NE(second, nullptr);
    QStringList opened = bus->opened;
    // Sorted because the tests do not fix the order in which the two buses open.
    opened.sort();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("COM1"), QStringLiteral("COM2")}));
    for (const TKivoBus *kivo : {kivoBus(), second}) {
        SCOPED_TRACE(kivo->Name().toStdString());
        EXPECT_GE(kivo->PortHandle(), 0);
        EXPECT_EQ(kivo->BaudRate(), bd4800);
        EXPECT_EQ(kivo->TimeOut(), 110);
        EXPECT_EQ(kivo->MainStationAddress(), 1);
        EXPECT_EQ(kivo->MainMemoryType(), mtRam);
    }
    auto *edit2 = dynamic_cast<QLineEdit *>(runForm()->FindComponent(u"Edit2"));
    EXPECT_TRUE(waitFor(
        [&] {
            return edit()->text() == QLatin1String("1234") && edit2->text() == QLatin1String("77");
        },
        5000))
        << edit()->text().toStdString() << " " << edit2->text().toStdString();
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(PageBusTest, CommandLineValuesOnAPageWithoutBusAreIgnored)
{
    ASSERT_TRUE(
        program.start({page(QStringLiteral("plain")), "3", "2", "6", "3", "500", "0", "12", "2"}));
    // The values are valid, so the overrides are recorded in the run state even though no bus is
    // there to take them.
    EXPECT_TRUE(runState().commOverrides);
    EXPECT_TRUE(bus->opened.isEmpty());
    EXPECT_TRUE(Scheduler()->KivoBusList.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}
