/*
 * Exercises TKivoBus: its property defaults and which of them a page stores, how the speed sets
 * the time-out, and when and how a port opens in direct, net and modem mode. It also covers how a
 * second bus on the same port and a closed port are reported to sources, what destruction and the
 * comm overrides do, and which message each opening failure shows. Test drivers derive from
 * SimulatedBus to count openings, to act as a gateway client, or to refuse every port. The BusTest
 * fixture runs a live page over the counting driver so Loaded can open ports there, while a bare
 * system without a running page opens nothing.
 */
#include "access/net/client.h"
#include "bus/commoverrides.h"
#include "bus/kivobus.h"
#include "bustestenv.h"
#include "core/exception.h"
#include "page/writer.h"
#include "support/testseams.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Several tests compare this exact text, trailing space included.
const QString DoubleDefined =
    QStringLiteral("Double defined comport, Check used KIVOBUS-components ");

// The simulated bus, counting port openings.
class CountingBus : public SimulatedBus
{
public:
    using SimulatedBus::SimulatedBus;
    int opens = 0;

    // Counts every attempt and then opens as the simulated bus would, so a reopen or an applied
    // override shows up as one more opening.
    qint32 openPort(const QByteArray &portName, qint32 baud) override
    {
        ++opens;
        return SimulatedBus::openPort(portName, baud);
    }
};

// A network client that accepts every bus with one network handle.
class FakeGateway : public SimulatedBus
{
public:
    // Returned for every port, so a test can tell that the bus's handle came from this client.
    static constexpr qint32 Handle = 1282;
    QByteArray openedPort;
    qint32 openedBaud = 0;

    // Records the port name and baud the bus asks for instead of opening anything.
    qint32 openPort(const QByteArray &portName, qint32 baud) override
    {
        openedPort = portName;
        openedBaud = baud;
        return Handle;
    }
};

TKivoBus *busOf(const std::unique_ptr<TComponent> &page)
{
    return findIn<TKivoBus>(*page, "KivoBus1");
}

// Lists the names of the properties the page writer would store for bus, in the writer's order.
QList<QByteArray> storedNames(const TKivoBus &bus, const TComponent &root)
{
    QList<QByteArray> names;
    for (const PropertyEntry &entry : PageWriter::writeProperties(bus, root))
        names.append(entry.name);
    return names;
}

class BusTest : public ::testing::Test
{
protected:
    ScriptedMessages messages;
    CountingBus driver{plantImage()};
    // Members are built in declaration order, so the page gets a driver that already holds the
    // plant image.
    LivePage page{driver};
};

} // namespace

TEST(KivoBusProperties, ABareComponentHasTheConstructorValuesAndStoresOnlyTheRest)
{
    const auto root = readTestPage("object Form1: TTestForm\n"
                                   "  object KivoBus1: TKivoBus\n"
                                   "  end\n"
                                   "end\n");
    const TKivoBus &bus = *busOf(root);
    // A component with nothing set gets only its constructor values, and COM2 and bd4800 are the
    // baseline that later tests compare against.
    EXPECT_EQ(bus.CommPort(), COM2);
    EXPECT_EQ(bus.BaudRate(), bd4800);
    EXPECT_EQ(bus.Repeats(), 1);
    EXPECT_EQ(bus.TimeOut(), 110);
    EXPECT_EQ(bus.CommFormat(), f8e1);
    EXPECT_EQ(bus.MainGroupAddress(), 0);
    EXPECT_EQ(bus.MainStationAddress(), 1);
    EXPECT_FALSE(bus.MainAddress());
    EXPECT_FALSE(bus.MainMemType());
    EXPECT_EQ(bus.MainMemoryType(), mtRam);
    EXPECT_EQ(bus.ComMode(), TComModeType::Direct);
    EXPECT_EQ(bus.InitString(), QStringLiteral("AT&F\\N0\\G1&C1%C0&K3Q0E1S0=0"));
    EXPECT_EQ(bus.DialString(), QStringLiteral("ATDT"));
    EXPECT_EQ(bus.ServerAddress(), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(bus.PortNumber(), 1024);
    EXPECT_EQ(bus.NetTimeOut(), 2000);
    EXPECT_EQ(bus.PortHandle(), -1);
    EXPECT_TRUE(bus.IsLoaded());
    EXPECT_TRUE(bus.ReportClosed());
    EXPECT_FALSE(bus.DialedUp());

    // Values equal to a declared default are left out; PortNumber and NetTimeOut have none.
    EXPECT_EQ(storedNames(bus, *root),
              (QList<QByteArray>{"InitString", "DialString", "ServerAddress", "PortNumber",
                                 "NetTimeOut"}));
}

TEST(KivoBusProperties, EveryPropertyIsReadFromAPage)
{
    QStringList errors;
    const auto root = readTestPage("object Form1: TTestForm\n"
                                   "  object KivoBus1: TKivoBus\n"
                                   "    CommPort = COM5\n"
                                   "    BaudRate = bd19200\n"
                                   "    Repeats = 3\n"
                                   "    TimeOut = 90\n"
                                   "    CommFormat = f8o1\n"
                                   "    MainGroupAddress = 2\n"
                                   "    MainStationAddress = 4\n"
                                   "    MainAddress = True\n"
                                   "    MainMemType = True\n"
                                   "    MainMemoryType = mtEEprom\n"
                                   "    ComMode = Net\n"
                                   "    InitString = 'ATZ'\n"
                                   "    DialString = 'ATDP'\n"
                                   "    ServerAddress = '10.0.0.7'\n"
                                   "    PortNumber = 1100\n"
                                   "    NetTimeOut = 500\n"
                                   "  end\n"
                                   "end\n",
                                   &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const TKivoBus &bus = *busOf(root);
    EXPECT_EQ(bus.CommPort(), COM5);
    EXPECT_EQ(bus.BaudRate(), bd19200);
    EXPECT_EQ(bus.Repeats(), 3);
    EXPECT_EQ(bus.TimeOut(), 90);
    EXPECT_EQ(bus.CommFormat(), f8o1);
    EXPECT_EQ(bus.MainGroupAddress(), 2);
    EXPECT_EQ(bus.MainStationAddress(), 4);
    EXPECT_TRUE(bus.MainAddress());
    EXPECT_TRUE(bus.MainMemType());
    EXPECT_EQ(bus.MainMemoryType(), mtEEprom);
    EXPECT_EQ(bus.ComMode(), TComModeType::Net);
    EXPECT_EQ(bus.InitString(), QStringLiteral("ATZ"));
    EXPECT_EQ(bus.DialString(), QStringLiteral("ATDP"));
    EXPECT_EQ(bus.ServerAddress(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(bus.PortNumber(), 1100);
    EXPECT_EQ(bus.NetTimeOut(), 500);
}

TEST(KivoBusProperties, TheSpeedSetsTheTimeOutUnlessThePageStoresOne)
{
    // Each speed maps to a time-out: 300 to 275, 600 to 220, 1200 and 2400 to 165, and 9600, 19200
    // and the default 4800 to 110; a TimeOut stored in the page wins over the speed.
    const struct
    {
        const char *properties;
        qint32 timeOut;
    } cases[] = {
        {"BaudRate = bd300\n", 275},   {"BaudRate = bd300\nTimeOut = 400\n", 400},
        {"BaudRate = bd600\n", 220},   {"BaudRate = bd1200\n", 165},
        {"BaudRate = bd2400\n", 165},  {"BaudRate = bd9600\n", 110},
        {"BaudRate = bd19200\n", 110}, {"", 110},
    };
    for (const auto &c : cases) {
        const QByteArray text = QByteArray("object Form1: TTestForm\nobject KivoBus1: TKivoBus\n") +
                                c.properties + "end\nend\n";
        const auto root = readTestPage(text.constData());
        EXPECT_EQ(busOf(root)->TimeOut(), c.timeOut) << c.properties;
    }

    // bd4800 is already the speed of a new bus, so setting it again keeps the 400.
    TKivoBus bus;
    bus.SetTimeOut(400);
    bus.SetBaudRate(bd4800);
    EXPECT_EQ(bus.TimeOut(), 400) << "an unchanged speed leaves the time-out alone";
}

TEST(KivoBusPort, NoPortOpensWhileNoPageRuns)
{
    CountingBus driver{plantImage()};
    TKivoSystemType system{driver};
    TKivoBus bus;
    bus.Loaded();
    // Without a running page, OpenPort leaves the bus closed and never reaches the driver.
    bus.OpenPort();
    EXPECT_EQ(bus.PortHandle(), -1);
    EXPECT_EQ(driver.opens, 0);
}

TEST(KivoBusPort, WithoutABusSystemTheComponentStaysClosed)
{
    ScriptedMessages messages;
    // runState() is shared by every test, so it is saved, changed, and put back before any
    // expectation.
    const RunState saved = runState();
    runState().pageRunning = true;
    TKivoBus bus;
    Watched<TKivoParam> w(&bus, 0, 1, 10);
    bus.Loaded();
    bus.PollSources();
    runState() = saved;
    EXPECT_EQ(bus.PortHandle(), -1);
    // With a running page but no bus system, the source gets one report with error flag 1 and no
    // message is shown.
    EXPECT_EQ(w.reports, (QList<LinkReport>{{0, 1}}));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(BusTest, ADirectPortOpensWithTheComponentsSettings)
{
    TKivoBus bus;
    bus.SetCommPort(COM3);
    bus.SetBaudRate(bd9600);
    bus.SetRepeats(4);
    bus.SetTimeOut(300);
    bus.SetCommFormat(f8n1);
    bus.Loaded();

    const qint32 h = bus.PortHandle();
    // In this fixture Loaded opens the port at once; the settings then split between the port
    // entry (name, baud, repeats) and the driver (time-out).
    ASSERT_GE(h, 0);
    const TKivoPortType *port = page.system.findPort(h);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->PortName, QStringLiteral("COM3"));
    EXPECT_EQ(port->Baud, 9600);
    EXPECT_TRUE(port->ServerAddress.isEmpty());
    EXPECT_EQ(port->Repeats, 4);
    EXPECT_EQ(driver.getTimeOut(h), 300);

    // With the port open the setters reach it and the getters ask it.
    bus.SetRepeats(6);
    EXPECT_EQ(port->Repeats, 6);
    bus.SetTimeOut(250);
    EXPECT_EQ(driver.getTimeOut(h), 250);
    // This is changed in the driver directly, and TimeOut() reads it back from there while the
    // port is open.
    driver.setTimeOut(h, 180);
    EXPECT_EQ(bus.TimeOut(), 180);

    // Reopening closes first: one port, no double definition.
    bus.Reopen();
    EXPECT_EQ(page.system.portList().size(), 1u);
    // That makes two openings in all: the first from Loaded and this one.
    EXPECT_EQ(driver.opens, 2);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(KivoBusPort, ANetPortGoesToTheGatewayOfTheComponent)
{
    ScriptedMessages messages;
    SimulatedBus driver{plantImage()};
    QString server;
    quint16 portNumber = 0;
    qint32 netTimeOut = 0;
    FakeGateway *gateway = nullptr;
    // The factory records what the bus passes to it and hands back a FakeGateway, whose pointer
    // stays in gateway.
    LivePage page(driver, [&](const QString &address, quint16 port, qint32 timeOut) {
        server = address;
        portNumber = port;
        netTimeOut = timeOut;
        auto client = std::make_unique<FakeGateway>();
        gateway = client.get();
        return client;
    });

    TKivoBus direct;
    direct.Loaded();
    EXPECT_EQ(gateway, nullptr) << "Direct mode never asks for a client";

    TKivoBus bus;
    bus.SetComMode(TComModeType::Net);
    bus.SetServerAddress(QStringLiteral("10.1.2.3"));
    bus.SetPortNumber(1100);
    bus.SetNetTimeOut(750);
    bus.SetBaudRate(bd2400);
    bus.Loaded();
    EXPECT_EQ(bus.PortHandle(), FakeGateway::Handle);
    EXPECT_EQ(server, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(portNumber, 1100);
    EXPECT_EQ(netTimeOut, 750);
    ASSERT_NE(gateway, nullptr);
    // The net client gets the bus's port name, the default COM2, and the baud of bd2400.
    EXPECT_EQ(gateway->openedPort, QByteArray("COM2"));
    EXPECT_EQ(gateway->openedBaud, 2400);
    EXPECT_TRUE(messages.shown.isEmpty()) << "a Net and a Direct port on COM2 may coexist";
}

TEST_F(BusTest, TheSecondComponentOnAPortStaysClosedAndItsSourcesAreToldOnce)
{
    TKivoBus first;
    TKivoBus second;
    Watched<TKivoParam> onFirst(&first, 0, 1, 10);
    Watched<TKivoParam> onSecond(&second, 0, 1, 10);
    first.Loaded();
    second.Loaded();
    // first takes the port; second finds it taken, stays closed, and shows the double-definition
    // text exactly once.
    EXPECT_GE(first.PortHandle(), 0);
    EXPECT_LT(second.PortHandle(), 0);
    EXPECT_EQ(messages.texts().count(DoubleDefined), 1);

    for (int i = 0; i < 5; ++i) {
        page.system.Handle();
        first.PollSources();
        second.PollSources();
    }
    // Across five cycles the closed bus tells its source only once: value 0 with error flag 1.
    EXPECT_EQ(onSecond.reports, (QList<LinkReport>{{0, 1}}));
    EXPECT_EQ(onSecond.param.ErrorFlag(), 1);
    EXPECT_EQ(onFirst.reports.last(), (LinkReport{1234, 0}));
}

TEST_F(BusTest, AClosedPortIsReportedAgainOnlyAfterACycleWithAnOpenPort)
{
    TKivoBus bus;
    Watched<TKivoParam> w(&bus, 0, 1, 10);
    bus.Loaded();
    page.cycle(bus, 3);
    ASSERT_EQ(w.reports.last(), (LinkReport{1234, 0}));
    const qsizetype answered = w.reports.size();

    // Closing removes the port from the system list and resets the handle to -1.
    bus.ClosePort();
    EXPECT_EQ(bus.PortHandle(), -1);
    EXPECT_TRUE(page.system.portList().empty());
    page.cycle(bus, 3);
    // The following cycles add exactly one report, which keeps the last value 1234 with the error
    // flag set; ReportClosed then turns false.
    EXPECT_EQ(w.reports.mid(answered), (QList<LinkReport>{{1234, 1}}));
    EXPECT_FALSE(bus.ReportClosed());

    // A cycle with the port open sets ReportClosed again, so closing once more yields one new
    // report within two cycles.
    bus.OpenPort();
    page.cycle(bus, 3);
    EXPECT_TRUE(bus.ReportClosed());
    bus.ClosePort();
    const qsizetype reopened = w.reports.size();
    page.cycle(bus, 2);
    EXPECT_EQ(w.reports.size(), reopened + 1);

    TKivoBus empty;
    // A bus with no sources keeps ReportClosed true after polling.
    empty.PollSources();
    EXPECT_TRUE(empty.ReportClosed()) << "nothing to report to";
}

TEST_F(BusTest, DestructionClosesThePortAndDetachesTheSources)
{
    auto bus = std::make_unique<TKivoBus>();
    Watched<TKivoParam> a(bus.get(), 0, 1, 10);
    Watched<TKivoParam32> b(bus.get(), 0, 1, 20);
    bus->Loaded();
    ASSERT_EQ(page.system.portList().size(), 1u);

    // Destroying the bus removes its port and clears the bus of each source, whatever its
    // parameter type.
    bus.reset();
    EXPECT_TRUE(page.system.portList().empty());
    EXPECT_EQ(a.param.KivoBus(), nullptr);
    EXPECT_EQ(b.param.KivoBus(), nullptr);
    // A detached source can still be polled and written, and its Value then returns what was set.
    a.param.Poll();
    a.param.SetValue(3);
    EXPECT_EQ(a.param.Value(), 3);
}

TEST_F(BusTest, WithOverridesLoadedLeavesThePortToApplyCommOverrides)
{
    // In these overrides, position 0 picks COM3, 1 the 9600 speed, 2 format f8n1, 3 repeats 4 and
    // 4 time-out 300; 5 and 6 give main group 1 and station 3, and 7 picks EEPROM as the main
    // memory type.
    runState().commOverrides = true;
    runState().overrides = {3, 2, 5, 4, 300, 1, 3, 2};
    const auto root = readTestPage("object Form1: TTestForm\n"
                                   "  object Temp: TTestParamControl\n"
                                   "    KivoBus = KivoBus1\n"
                                   "    ParameterNr = 10\n"
                                   "    MainAddress = True\n"
                                   "  end\n"
                                   "  object KivoBus1: TKivoBus\n"
                                   "    Repeats = 2\n"
                                   "  end\n"
                                   "end\n");
    TKivoBus &bus = *busOf(root);
    // With overrides pending, Loaded leaves the bus closed and the driver untouched.
    EXPECT_EQ(bus.PortHandle(), -1);
    EXPECT_EQ(driver.opens, 0);

    // Applying the overrides opens the port once with the new settings, and the page's own Repeats
    // = 2 gives way to 4.
    applyCommOverrides(bus, runState());
    EXPECT_EQ(driver.opens, 1);
    const TKivoPortType *port = page.system.findPort(bus.PortHandle());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->PortName, QStringLiteral("COM3"));
    EXPECT_EQ(port->Baud, 9600);
    EXPECT_EQ(bus.CommFormat(), f8n1);
    EXPECT_EQ(bus.Repeats(), 4);
    EXPECT_EQ(bus.TimeOut(), 300);
    EXPECT_EQ(bus.MainGroupAddress(), 1);
    EXPECT_EQ(bus.MainStationAddress(), 3);
    EXPECT_EQ(bus.MainMemoryType(), mtEEprom);
    EXPECT_TRUE(port->RamList.empty());

    // The source follows the main address that the overrides set.
    const TKivoParam &param = findIn<TTestParamControl>(*root, "Temp")->param();
    EXPECT_EQ(param.ActualGroup(), 1);
    EXPECT_EQ(param.ActualStation(), 3);
}

TEST_F(BusTest, MemoryTypeOverrideZeroKeepsThePagesOwn)
{
    TKivoBus bus;
    bus.SetMainMemoryType(mtEEprom);
    runState().commOverrides = true;
    bus.Loaded();
    RunState state;
    // Here the 1s pick COM1 and bd300, 0 picks format f8e1, and memory type 0 leaves the page's
    // EEPROM setting.
    state.overrides = {1, 1, 0, 1, 110, 0, 1, 0};
    applyCommOverrides(bus, state);
    EXPECT_EQ(bus.MainMemoryType(), mtEEprom);
    EXPECT_EQ(bus.CommPort(), COM1);
    EXPECT_EQ(bus.BaudRate(), bd300);
    // bd300 alone would set 275, as the speed table shows, but the time-out override brings it to
    // 110.
    EXPECT_EQ(bus.TimeOut(), 110) << "the time-out override comes after the speed";
    EXPECT_EQ(bus.CommFormat(), f8e1);
    // Memory type 1 selects RAM, and each application reopens the port, so opens reaches 2.
    state.overrides[7] = 1;
    applyCommOverrides(bus, state);
    EXPECT_EQ(bus.MainMemoryType(), mtRam);
    EXPECT_EQ(driver.opens, 2);
}

TEST_F(BusTest, OverridesOutOfRangeChangeNothing)
{
    TKivoBus bus;
    runState().commOverrides = true;
    bus.Loaded();
    // This baseline passes, and each case breaks exactly one position: with 99 everywhere except
    // repeats and time-out, which are refused at 0, -1 and 65536.
    const std::array<qint32, 8> valid{2, 1, 4, 1, 110, 0, 1, 0};
    std::vector<std::pair<int, qint32>> refused;
    for (int position = 0; position < 8; ++position)
        refused.emplace_back(position, position == 3 || position == 4 ? 0 : 99);
    // Repeats and time-out are 16-bit counts.
    for (const qint32 value : {-1, 65536})
        refused.insert(refused.end(), {{3, value}, {4, value}});
    for (const auto &[position, value] : refused) {
        RunState state;
        state.overrides = valid;
        state.overrides[position] = value;
        try {
            applyCommOverrides(bus, state);
            ADD_FAILURE() << "position " << position + 2 << " = " << value << " accepted";
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Pano Viewer parameters is out of range !"));
        }
    }
    // Every refusal throws the same message and applies nothing, so the port stays at the default
    // COM2 and never opens.
    EXPECT_EQ(bus.CommPort(), COM2);
    EXPECT_EQ(driver.opens, 0);
}

TEST_F(BusTest, AModemPortIsDialledAndHungUpThroughTheInstalledDialer)
{
    struct Call
    {
        TKivoBus::ModemAction action;
        TKivoBus::ModemLine line;
    };
    QList<Call> calls;
    // The dialer is a static hook shared by every bus; this one records each call and reports
    // success only for Dial.
    TKivoBus::setModemDialer(
        [&](TKivoBus &, TKivoBus::ModemAction action, const TKivoBus::ModemLine &line) {
            calls.append({action, line});
            return action == TKivoBus::ModemAction::Dial;
        });

    auto bus = std::make_unique<TKivoBus>();
    bus->SetComMode(TComModeType::Modem);
    bus->SetCommPort(COM4);
    bus->SetBaudRate(bd1200);
    bus->SetInitString(QStringLiteral("ATZ"));
    bus->Loaded();
    const qint32 h = bus->PortHandle();
    EXPECT_TRUE(bus->DialedUp());
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].action, TKivoBus::ModemAction::Dial);
    EXPECT_EQ(calls[0].line.handle, h);
    EXPECT_EQ(calls[0].line.commPort, COM4);
    EXPECT_EQ(calls[0].line.baudRate, bd1200);
    // 165 is the time-out that bd1200 sets, since nothing else set one.
    EXPECT_EQ(calls[0].line.timeOut, 165);
    EXPECT_EQ(calls[0].line.initString, QStringLiteral("ATZ"));
    EXPECT_EQ(calls[0].line.dialString, QStringLiteral("ATDT"));

    // Destroying a dialed bus hangs up through the same hook with the same handle.
    bus.reset();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].action, TKivoBus::ModemAction::HangUp);
    EXPECT_EQ(calls[1].line.handle, h);

    // The dialer is cleared here because the installed lambda refers to calls, a local of this
    // test; without a dialer a modem port opens but is not dialed up.
    TKivoBus::setModemDialer({});
    TKivoBus undialled;
    undialled.SetComMode(TComModeType::Modem);
    undialled.Loaded();
    EXPECT_GE(undialled.PortHandle(), 0);
    EXPECT_FALSE(undialled.DialedUp());
}

TEST_F(BusTest, AnExceptionWhileOpeningLeavesTheComponentClosedWithoutAMessage)
{
    // A dialer that throws makes the opening fail after the port was acquired.
    TKivoBus::setModemDialer(
        [](TKivoBus &, TKivoBus::ModemAction, const TKivoBus::ModemLine &) -> bool {
            throw Exception(QStringLiteral("modem gone"));
        });
    TKivoBus bus;
    bus.SetComMode(TComModeType::Modem);
    bus.Loaded();
    // Cleared right after Loaded so that later openings, here and in other tests, do not throw.
    TKivoBus::setModemDialer({});
    // Loaded catches the exception, releases the port it opened, and stays closed without showing
    // a message.
    EXPECT_EQ(bus.PortHandle(), -1);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(page.system.portList().empty()) << "the port it opened is released";

    // With the throwing dialer gone, Reopen succeeds.
    bus.Reopen();
    EXPECT_GE(bus.PortHandle(), 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

namespace {

// A loopback port on which nobody listens.
quint16 closedLoopbackPort()
{
    // Binding to port 0 lets the system pick a free loopback port, and the socket is closed
    // without listening, so connections to that port are refused; the function returns 0 if the
    // binding or the lookup fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// A driver that refuses every port with its own failure code.
class RefusingDriver : public SimulatedBus
{
public:
    // The -7 code must appear in the message that is shown.
    qint32 openPort(const QByteArray &, qint32) override { return -7; }
};

} // namespace

TEST(KivoBusPort, AFailedOpeningIsReportedWithOneMessage)
{
    const quint16 closedPort = closedLoopbackPort();
    ASSERT_NE(closedPort, 0);
    struct Case
    {
        const char *failure;
        QStringList shown;
    };
    const Case cases[] = {
        {"second bus on the port", {DoubleDefined}},
        {"gateway unreachable", {QStringLiteral("Can not connect to Server")}},
        {"driver refuses the port",
         {QStringLiteral("Bus driver error -7: the port could not be opened.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failure);
        ScriptedMessages messages;
        SimulatedBus simulated{plantImage()};
        RefusingDriver refusing;
        // The refusing driver is chosen from the expected text, and the other cases use the plant
        // simulation; createNetClient gives the net case a real client.
        const bool driverRefuses = c.shown.first().startsWith(u"Bus driver");
        LivePage page(driverRefuses ? static_cast<SimulatedBus &>(refusing) : simulated,
                      createNetClient);
        TKivoBus first;
        TKivoBus bus;
        // For the double definition, a first bus takes the default port before bus loads.
        if (c.shown.first() == DoubleDefined) {
            first.Loaded();
            ASSERT_GE(first.PortHandle(), 0);
        } else if (!driverRefuses) {
            bus.SetComMode(TComModeType::Net);
            bus.SetServerAddress(QStringLiteral("127.0.0.1"));
            bus.SetPortNumber(closedPort);
            bus.SetNetTimeOut(300);
        }
        bus.Loaded();
        // Every failure leaves a negative handle and exactly the one expected message.
        EXPECT_LT(bus.PortHandle(), 0);
        EXPECT_EQ(messages.texts(), c.shown) << messages.texts().join(u'|').toStdString();
    }
}
