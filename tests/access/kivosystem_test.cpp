/*
 * Tests TKivoSystemType. For each opened port it keeps sorted lists of standing requests (RAM,
 * EEPROM, text, enquiry) and a list of silent modules. List reads ("ExList") answer from those
 * records, and each Handle() call advances one step through ports, lists and records, doing at
 * most one transfer. A SimulatedBus built from TwoModules gives real answers. RecordingBus logs
 * each driver call as a text line for the routing, closing and buffer-limit checks.
 * ScriptedMessages records message boxes and queues their answers. "Direkt" calls transfer at
 * once, and a net port is served by a client made by the factory passed to the constructor.
 */
#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "recordingbus.h"
#include "support/testseams.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// QJsonDocument::fromJson gives a null document for text it cannot parse, so malformed fixture
// text becomes an empty object, that is, a bus with no modules.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Module 0.1 answers; module 0.2 is silent.
const char *const TwoModules = R"({ "modules": [
    { "group": 0, "station": 1, "enquiry": "ABC module 1.0",
      "ram": { "3": 30, "5": 50, "7": 70, "10": 4660, "11": 22136 },
      "eeprom": { "300": 16706 },
      "heatmeter": { "820": "meter 820", "840": "meter 840" } },
    { "group": 0, "station": 2, "enquiry": "silent one", "silent": true } ] })";

// Returns the keys in the list's stored order, so a comparison shows both sorting and duplicates.
std::vector<quint32> keysOf(const std::vector<TRamReadType> &list)
{
    std::vector<quint32> keys;
    for (const TRamReadType &record : list)
        keys.push_back(record.Key);
    return keys;
}

// Each test gets a fresh simulated bus and a system over it. ScriptedMessages records any message
// box shown while the test runs.
class KivoSystemTest : public ::testing::Test
{
protected:
    SimulatedBus bus{json(TwoModules)};
    TKivoSystemType system{bus};
    ScriptedMessages messages;

    // Opens a direct port (no server) at 4800 baud. Returns the port handle, or a negative result
    // when the open is refused.
    qint32 open(const char *port = "COM2")
    {
        return system.InitKivoBusList(QLatin1String(port), 4800, {}, 0, 0);
    }
    void cycle(int steps)
    {
        for (int i = 0; i < steps; ++i)
            system.Handle();
    }
};

// The first list read of a parameter registers a record and answers value 0 and error 1 without
// any transfer. One Handle step then reads RAM parameter 10. The EEPROM record only comes up after
// the RAM list has had its step again, so two steps are run before its value (16706) is there.
TEST_F(KivoSystemTest, FirstStandingReadQueuesAndHandleFillsItIn)
{
    const qint32 h = open();
    quint16 value = 99;
    quint16 error = 0;
    system.KivoRamReadExList(h, 0, 1, 10, value, error);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(bus.transferCount(), 0);
    ASSERT_EQ(system.findPort(h)->RamList.size(), 1u);

    system.Handle();
    system.KivoRamReadExList(h, 0, 1, 10, value, error);
    EXPECT_EQ(value, 4660);
    EXPECT_EQ(error, 0);

    system.KivoEEPromReadExList(h, 0, 1, 300, value, error);
    EXPECT_EQ(error, 1);
    cycle(2);
    system.KivoEEPromReadExList(h, 0, 1, 300, value, error);
    EXPECT_EQ(value, 16706);
    EXPECT_EQ(error, 0);
}

// Reads of 7, 3, 5 and 5 leave one record per key in ascending key order; the second 5 is merged
// into the first. Three Handle steps, one per record, then give every value from the fixture.
TEST_F(KivoSystemTest, RequestListsStaySortedWithoutDuplicates)
{
    const qint32 h = open();
    quint16 value = 0;
    quint16 error = 0;
    for (const quint16 param : {7, 3, 5, 5})
        system.KivoRamReadExList(h, 0, 1, param, value, error);
    EXPECT_EQ(keysOf(system.findPort(h)->RamList),
              (std::vector<quint32>{kivoRequestKey(0, 1, 3), kivoRequestKey(0, 1, 5),
                                    kivoRequestKey(0, 1, 7)}));
    cycle(3);
    for (const auto &[param, expected] : {std::pair{3, 30}, {5, 50}, {7, 70}}) {
        system.KivoRamReadExList(h, 0, 1, quint16(param), value, error);
        EXPECT_EQ(value, expected);
        EXPECT_EQ(error, 0);
    }
}

// Worked example: (1, 2, 300) gives 4194304 + 131072 + 300 = 4325676. Group 63 still fits above
// bit 22, and each helper returns its own field unchanged.
TEST_F(KivoSystemTest, RequestKeyPacksGroupStationAndParameter)
{
    EXPECT_EQ(kivoRequestKey(1, 2, 300), (1u << 22) | (2u << 16) | 300u);
    EXPECT_EQ(kivoKeyGroup(kivoRequestKey(63, 5, 9)), 63);
    EXPECT_EQ(kivoKeyStation(kivoRequestKey(63, 5, 9)), 5);
    EXPECT_EQ(kivoKeyParam(kivoRequestKey(63, 5, 9)), 9);
}

// One Handle step on the record makes two transfers: parameter 10 (4660 = 0x1234) becomes the high
// word and parameter 11 (22136 = 0x5678) the low word, giving 0x12345678. A 16-bit read of
// parameter 10 then returns the high word from that same single record.
TEST_F(KivoSystemTest, ThirtyTwoBitReadSharesTheSixteenBitRecord)
{
    const qint32 h = open();
    quint32 value32 = 0;
    quint16 value = 0;
    quint16 error = 0;
    system.KivoRamRead32ExList(h, 0, 1, 10, value32, error);
    EXPECT_EQ(error, 1);
    system.Handle();
    EXPECT_EQ(bus.transferCount(), 2);

    system.KivoRamRead32ExList(h, 0, 1, 10, value32, error);
    EXPECT_EQ(value32, 0x12345678u);
    EXPECT_EQ(error, 0);
    system.KivoRamReadExList(h, 0, 1, 10, value, error);
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(system.findPort(h)->RamList.size(), 1u);
}

// The check runs for RAM parameter 10 and for EEPROM parameter 300, with a flush before each pass
// so the second starts with empty lists. Once a 16-bit record has been answered, a 32-bit read of
// it reports error 1 until its low word has been fetched. 16-bit readers keep getting the known
// word with error 0 meanwhile. Two steps later the high half of the 32-bit value is that word.
TEST_F(KivoSystemTest, SixteenBitRecordTurningThirtyTwoBitKeepsItsWordForSixteenBitReaders)
{
    const qint32 h = open();
    for (const bool eeprom : {false, true}) {
        const quint16 param = eeprom ? 300 : 10;
        quint16 value = 0;
        quint16 error = 0;
        quint32 value32 = 0;
        const auto read16 = [&] {
            eeprom ? system.KivoEEPromReadExList(h, 0, 1, param, value, error)
                   : system.KivoRamReadExList(h, 0, 1, param, value, error);
        };
        const auto read32 = [&] {
            eeprom ? system.KivoEEPromRead32ExList(h, 0, 1, param, value32, error)
                   : system.KivoRamRead32ExList(h, 0, 1, param, value32, error);
        };
        system.FlushKivoBusList(h);
        read16();
        cycle(2);
        read16();
        const quint16 word = value;
        ASSERT_EQ(error, 0);

        read32();
        EXPECT_EQ(error, 1) << "the low word is not known yet";
        read16();
        EXPECT_EQ(value, word);
        EXPECT_EQ(error, 0);

        cycle(2);
        read32();
        EXPECT_EQ(error, 0);
        EXPECT_EQ(value32 >> 16, word);
    }
}

// Module 0.2 is silent in the fixture. The enquiry leaves its output untouched and answers error
// 1. While a module stays in the silent list, its RAM records get no transfer and still fail with
// error 1. The only transfer is the repeated enquiry, which gives 1 transfer after two steps and 3
// after six.
TEST_F(KivoSystemTest, SilentModuleIsAnsweredLocallyUntilItsEnquirySucceeds)
{
    const qint32 h = open();
    QByteArray answer = "untouched";
    quint16 value = 0;
    quint16 error = 0;
    system.KivoEnquiryExList(h, 0, 2, answer, error);
    EXPECT_EQ(answer, "untouched");
    EXPECT_EQ(error, 1);
    system.KivoRamReadExList(h, 0, 2, 5, value, error);

    // RAM request answered locally, then the failing enquiry: one transfer per cycle.
    cycle(2);
    EXPECT_EQ(bus.transferCount(), 1);
    cycle(4);
    EXPECT_EQ(bus.transferCount(), 3);
    system.KivoRamReadExList(h, 0, 2, 5, value, error);
    EXPECT_EQ(error, 1);

    // Once the module answers, its enquiry succeeds and its RAM record reads the new value (555).
    // After that, the enquiry is no longer repeated.
    bus.setSilent(0, 2, false);
    bus.setRamValue(0, 2, 5, 555);
    cycle(2);
    system.KivoEnquiryExList(h, 0, 2, answer, error);
    EXPECT_EQ(answer, "silent one");
    EXPECT_EQ(error, 0);
    bus.resetTransferCount();
    cycle(2);
    EXPECT_EQ(bus.transferCount(), 1) << "an answering module is not enquired again";
    system.KivoRamReadExList(h, 0, 2, 5, value, error);
    EXPECT_EQ(value, 555);
    EXPECT_EQ(error, 0);

    // A failed read marks the module silent again.
    bus.setSilent(0, 2, true);
    cycle(2);
    system.KivoEnquiryExList(h, 0, 2, answer, error);
    EXPECT_EQ(error, 1);
}

// Requests exist only on the second port. Each entry is the cursor after one step, and it names
// the next record to read. The step that reads the last record of a port also moves the cursor on
// to the next port. Each port without requests then takes one step with no transfer, until the
// cursor is back at parameter 3 of the second port.
TEST_F(KivoSystemTest, HandleSpendsOneStepOnEachPortWithoutRequests)
{
    open("COM1");
    const qint32 second = open("COM2");
    open("COM3");
    quint16 value = 0;
    quint16 error = 0;
    system.KivoRamReadExList(second, 0, 1, 3, value, error);
    system.KivoRamReadExList(second, 0, 1, 5, value, error);

    // port, list, index and transfers after each step
    const std::vector<std::array<int, 4>> expected = {{1, 0, 0, 0}, {1, 0, 1, 1}, {2, 0, 0, 2},
                                                      {0, 0, 0, 2}, {1, 0, 0, 2}, {1, 0, 1, 3}};
    for (std::size_t step = 0; step < expected.size(); ++step) {
        system.Handle();
        EXPECT_EQ((std::array<int, 4>{system.curPort(), system.curList(), system.curIndex(),
                                      bus.transferCount()}),
                  expected[step])
            << "step " << step;
    }
}

// One request sits in each list. Each step moves curList on by one (1, 2, 3, then 0) and keeps the
// index at 0. The text request for meter type 840 gets that meter's fixture text.
TEST_F(KivoSystemTest, HandleWorksTheListsInOrder)
{
    const qint32 h = open();
    quint16 value = 0;
    quint16 error = 0;
    QByteArray text;
    system.KivoTextReadExList(h, 0, 1, 840, text, error);
    system.KivoEEPromReadExList(h, 0, 1, 300, value, error);
    system.KivoEnquiryExList(h, 0, 1, text, error);
    system.KivoRamReadExList(h, 0, 1, 3, value, error);

    const std::vector<std::pair<int, int>> lists = {{1, 0}, {2, 0}, {3, 0}, {0, 0}};
    for (const auto &[list, index] : lists) {
        system.Handle();
        EXPECT_EQ(system.curList(), list);
        EXPECT_EQ(system.curIndex(), index);
    }
    system.KivoTextReadExList(h, 0, 1, 840, text, error);
    EXPECT_EQ(text, "meter 840");
    EXPECT_EQ(error, 0);
}

// Handles may not be consecutive, so ports are closed through the array. The check runs once for
// closing the second and once for the third of three ports, while the cursor is at index 1 of the
// second port. In both runs the cursor goes back to port 0, list 0, index 0, and the next step
// reads port 0's first record (now 333), leaving index 1.
TEST_F(KivoSystemTest, ClosingAnyPortRestartsTheCycleAtTheFirstPort)
{
    for (const int closed : {0, 1}) {
        SimulatedBus localBus{json(TwoModules)};
        TKivoSystemType local(localBus);
        const qint32 ports[] = {local.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0),
                                local.InitKivoBusList(QStringLiteral("COM2"), 4800, {}, 0, 0),
                                local.InitKivoBusList(QStringLiteral("COM3"), 4800, {}, 0, 0)};
        quint16 value = 0;
        quint16 error = 0;
        for (const qint32 h : ports) {
            local.KivoRamReadExList(h, 0, 1, 3, value, error);
            local.KivoRamReadExList(h, 0, 1, 5, value, error);
        }
        local.Handle();
        local.Handle();
        local.Handle();
        ASSERT_EQ(local.curPort(), 1);
        ASSERT_EQ(local.curIndex(), 1);

        local.ExitKivoBusList(ports[closed + 1]);
        EXPECT_EQ(local.portList().size(), 2u);
        EXPECT_EQ(local.curPort(), 0);
        EXPECT_EQ(local.curList(), 0);
        EXPECT_EQ(local.curIndex(), 0);

        localBus.setRamValue(0, 1, 3, 333);
        local.Handle();
        local.KivoRamReadExList(ports[0], 0, 1, 3, value, error);
        EXPECT_EQ(value, 333) << "closed port " << closed + 1;
        EXPECT_EQ(local.curIndex(), 1);
    }
}

// A second direct open of a name that is already open returns -1. It shows one OK-only warning,
// and only the first port is kept.
TEST_F(KivoSystemTest, SecondPortOnTheSameNameIsRefusedWithAWarning)
{
    const qint32 first = open();
    EXPECT_GE(first, 0);
    EXPECT_EQ(open(), -1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("Double defined comport, Check used KIVOBUS-components "));
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Warning);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(system.portList().size(), 1u);
}

// A direct port and a net port on the same name are both kept, without any message. The factory
// receives server, port and timeout; the client opens with the name and baud rate. Each new port
// gets one repeat, and the handle is whatever the driver or client returned from its open.
TEST_F(KivoSystemTest, NetAndDirectPortsOnTheSameNameAreBothAccepted)
{
    RecordingBus driver;
    driver.openResult = 3;
    auto *client = new RecordingBus;
    client->openResult = 1280 + 7;
    QStringList created;
    TKivoSystemType local(driver, [&](const QString &server, quint16 port, qint32 timeOut) {
        created.append(QStringLiteral("%1:%2 %3").arg(server).arg(port).arg(timeOut));
        return std::unique_ptr<BusDriver>(client);
    });

    EXPECT_EQ(local.InitKivoBusList(QStringLiteral("COM2"), 4800, {}, 0, 0), 3);
    EXPECT_EQ(
        local.InitKivoBusList(QStringLiteral("COM2"), 9600, QStringLiteral("10.0.0.5"), 1024, 2000),
        1287);
    EXPECT_EQ(created, QStringList{QStringLiteral("10.0.0.5:1024 2000")});
    EXPECT_EQ(client->calls, (QStringList{QStringLiteral("openPort COM2 9600"),
                                          QStringLiteral("setRepeats 1287 1")}));
    EXPECT_EQ(driver.calls, (QStringList{QStringLiteral("openPort COM2 4800"),
                                         QStringLiteral("setRepeats 3 1")}));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(local.findPort(1287)->ServerAddress, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(local.GetRepeatsList(1287), 1);
}

// Without a factory, a net open returns -1. When the client's own open returns -1, the client is
// destroyed and no port is kept. Neither case calls the direct driver.
TEST_F(KivoSystemTest, FailedOrImpossibleNetOpeningGivesMinusOne)
{
    RecordingBus driver;
    TKivoSystemType withoutFactory(driver);
    EXPECT_EQ(withoutFactory.InitKivoBusList(QStringLiteral("COM1"), 4800,
                                             QStringLiteral("gateway"), 1024, 2000),
              -1);

    bool destroyed = false;
    TKivoSystemType refused(driver, [&](const QString &, quint16, qint32) {
        auto client = std::make_unique<RecordingBus>();
        client->openResult = -1;
        client->destroyed = &destroyed;
        return client;
    });
    EXPECT_EQ(refused.InitKivoBusList(QStringLiteral("COM1"), 4800, QStringLiteral("gateway"), 1024,
                                      2000),
              -1);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(refused.portList().empty());
    EXPECT_TRUE(driver.calls.isEmpty());
}

// A negative open result from the driver is returned unchanged and no port is kept.
// InitKivoBusErrorMsgList hands the code on to the driver's showOpenError.
TEST_F(KivoSystemTest, DriverFailureCodeIsPassedOnAndReported)
{
    RecordingBus driver;
    driver.openResult = -5;
    TKivoSystemType local(driver);
    const qint32 result = local.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0);
    EXPECT_EQ(result, -5);
    EXPECT_TRUE(local.portList().empty());
    local.InitKivoBusErrorMsgList(result, 0);
    EXPECT_EQ(driver.calls.last(), QStringLiteral("showOpenError -5 0"));
}

// Calls on the handle of an open net port go to its client. Every other handle, including 1500,
// 999 and 5 that name no open port, goes to the direct driver unchanged.
TEST_F(KivoSystemTest, RoutingByHandle)
{
    RecordingBus driver;
    driver.openResult = 4;
    RecordingBus *client = nullptr;
    TKivoSystemType local(driver, [&](const QString &, quint16, qint32) {
        auto made = std::make_unique<RecordingBus>();
        made->openResult = 1536 + 2;
        client = made.get();
        return made;
    });
    const qint32 direct = local.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0);
    const qint32 net =
        local.InitKivoBusList(QStringLiteral("COM1"), 4800, QStringLiteral("gw"), 1024, 2000);
    ASSERT_EQ(net, 1538);
    driver.calls.clear();
    client->calls.clear();

    quint16 value = 0;
    quint16 error = 0;
    for (const qint32 handle : {direct, net, 1500, 999, 5}) {
        local.KivoRamReadDirekt(handle, 0, 1, 10, value, error);
        local.SetKivoTimeOutList(handle, 250);
    }
    const auto expected = [](std::initializer_list<qint32> handles) {
        QStringList lines;
        for (const qint32 h : handles)
            lines << QStringLiteral("ramRead %1 0 1 10").arg(h)
                  << QStringLiteral("setTimeOut %1 250").arg(h);
        return lines;
    };
    EXPECT_EQ(client->calls, expected({net}));
    EXPECT_EQ(driver.calls, expected({direct, 1500, 999, 5}));

    // Raw characters always go to the driver.
    client->calls.clear();
    local.SendCharDirekt(net, 'A');
    // With length -1 the string stops at its first NUL, so only "AT" is sent.
    local.SendStringDirekt(net, QByteArray("AT\0junk", 7), -1);
    EXPECT_TRUE(client->calls.isEmpty());
    EXPECT_EQ(
        driver.calls.mid(driver.calls.size() - 2),
        (QStringList{QStringLiteral("sendChar 1538 65"), QStringLiteral("sendString 1538 AT")}));

    // Closing: the client closes its bus; the driver closes only driver handles.
    bool clientDestroyed = false;
    client->destroyed = &clientDestroyed;
    driver.calls.clear();
    local.ExitKivoBusList(net);
    EXPECT_TRUE(clientDestroyed);
    EXPECT_TRUE(driver.calls.isEmpty());
    local.ExitKivoBusList(direct);
    local.ExitKivoBusList(77);
    EXPECT_EQ(driver.calls,
              (QStringList{QStringLiteral("closePort 4"), QStringLiteral("closePort 77")}));
}

// GetRepeatsList answers 1000 for a handle that names no open port, negative ones included.
// SetNrOfRepeatsList passes any non-negative handle to the driver, known or not, but -1 reaches no
// one.
TEST_F(KivoSystemTest, RepeatsOfUnknownPortsAreAThousand)
{
    RecordingBus driver;
    driver.openResult = 6;
    TKivoSystemType local(driver);
    const qint32 h = local.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0);
    EXPECT_EQ(local.GetRepeatsList(h), 1);
    EXPECT_EQ(local.GetRepeatsList(55), 1000);
    EXPECT_EQ(local.GetRepeatsList(-1), 1000);

    driver.calls.clear();
    local.SetNrOfRepeatsList(h, 4);
    local.SetNrOfRepeatsList(55, 2);
    local.SetNrOfRepeatsList(-1, 9);
    EXPECT_EQ(local.GetRepeatsList(h), 4);
    EXPECT_EQ(driver.calls,
              (QStringList{QStringLiteral("setRepeats 6 4"), QStringLiteral("setRepeats 55 2")}));
}

// A port only matches when both its name and its kind (net or direct) agree. A match sets handle
// and clears conflict. A direct port of the same name at another baud rate still counts as
// existing, but handle stays unchanged and conflict becomes 100. When nothing matches, conflict is
// cleared to 0 and handle is left as it was.
TEST_F(KivoSystemTest, CheckIfBussExistMatchesNameAndKind)
{
    RecordingBus driver;
    driver.openResult = 2;
    TKivoSystemType local(driver, [](const QString &, quint16, qint32) {
        auto client = std::make_unique<RecordingBus>();
        client->openResult = 1281;
        return client;
    });
    local.InitKivoBusList(QStringLiteral("COM2"), 4800, {}, 0, 0);
    local.InitKivoBusList(QStringLiteral("COM3"), 9600, QStringLiteral("gw"), 1024, 2000);

    const struct
    {
        bool net;
        const char *port;
        quint16 baud;
        bool exists;
        qint32 handle;
        quint16 conflict;
    } cases[] = {
        {false, "COM2", 4800, true, 2, 0},   {false, "COM2", 9600, true, -9, 100},
        {true, "COM2", 4800, false, -9, 0},  {true, "COM3", 9600, true, 1281, 0},
        {false, "COM3", 9600, false, -9, 0}, {false, "COM4", 4800, false, -9, 0},
    };
    for (const auto &c : cases) {
        qint32 handle = -9;
        quint16 conflict = 55;
        EXPECT_EQ(local.CheckIfBussExist(c.net, QLatin1String(c.port), c.baud, handle, conflict),
                  c.exists)
            << c.port << " net " << c.net;
        EXPECT_EQ(handle, c.handle) << c.port << " net " << c.net;
        EXPECT_EQ(conflict, c.conflict) << c.port << " net " << c.net;
    }
}

// A handle that is negative or names no open port gives error 1: list reads set value to 0 and
// empty the text. Such a handle never makes a record or a transfer.
TEST_F(KivoSystemTest, UnknownOrNegativeHandlesNeverCreateRequests)
{
    quint16 value = 7;
    quint16 error = 0;
    system.KivoRamReadDirektExList(3, 0, 1, 10, value, error);
    EXPECT_EQ(error, 1);
    system.KivoRamWriteExList(3, 0, 1, 10, 5, error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(bus.transferCount(), 0) << "no port is open";

    const qint32 h = open();
    QByteArray text = "x";
    for (const qint32 handle : {-1, 77}) {
        system.KivoRamReadExList(handle, 0, 1, 10, value, error);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(error, 1);
        system.KivoTextReadExList(handle, 0, 1, 820, text, error);
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(error, 1);
    }
    system.KivoEEPromReadDirektExList(-1, 0, 1, 300, value, error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(bus.transferCount(), 0);

    // Addresses outside the bus would alias another module's key.
    system.KivoRamReadExList(h, 64, 1, 10, value, error);
    system.KivoRamReadExList(h, 0, 65, 10, value, error);
    const TKivoPortType *port = system.findPort(h);
    EXPECT_TRUE(port->RamList.empty());
    EXPECT_TRUE(port->EEPromList.empty());
    EXPECT_TRUE(port->TextList.empty());
}

// A direct read of a parameter that has a standing record also updates that record, so the next
// list read answers 4660 at once. A 32-bit direct read does not replace the 16-bit word the record
// holds.
TEST_F(KivoSystemTest, ImmediateReadRefreshesTheStandingRequest)
{
    const qint32 h = open();
    quint16 value = 0;
    quint16 error = 0;
    QByteArray answer;
    system.KivoRamReadExList(h, 0, 1, 10, value, error);
    system.KivoRamReadDirektExList(h, 0, 1, 10, value, error);
    EXPECT_EQ(value, 4660);
    EXPECT_EQ(error, 0);
    system.KivoRamReadExList(h, 0, 1, 10, value, error);
    EXPECT_EQ(value, 4660);
    EXPECT_EQ(error, 0);

    quint32 value32 = 0;
    system.KivoRamRead32DirektExList(h, 0, 1, 10, value32, error);
    EXPECT_EQ(value32, 0x12345678u);
    system.KivoRamReadExList(h, 0, 1, 10, value, error);
    EXPECT_EQ(value, 4660) << "a 16-bit request keeps the parameter's own word";

    // A failed read of a requested parameter marks the module silent.
    system.KivoEnquiryExList(h, 0, 1, answer, error);
    cycle(2);
    system.KivoEnquiryExList(h, 0, 1, answer, error);
    ASSERT_EQ(error, 0);
    bus.setSilent(0, 1, true);
    system.KivoRamReadDirektExList(h, 0, 1, 10, value, error);
    EXPECT_NE(error, 0);
    system.KivoRamReadExList(h, 0, 1, 10, value, error);
    EXPECT_NE(error, 0);
    system.KivoEnquiryExList(h, 0, 1, answer, error);
    EXPECT_EQ(error, 1);
}

// A write with no standing record makes exactly one transfer. With a record, the write is followed
// by a read-back, making two transfers, and the record then holds the written value. A 32-bit
// write puts the high half at the parameter and the low half at the next one (40 gets 0xABCD, 41
// gets 0x0123). The silent module 0.2 refuses the write.
TEST_F(KivoSystemTest, WritesReadTheStandingRequestBack)
{
    const qint32 h = open();
    quint16 value = 0;
    quint16 error = 0;
    system.KivoRamWriteExList(h, 0, 1, 20, 1, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(bus.transferCount(), 1) << "no request, no read-back";

    system.KivoRamReadExList(h, 0, 1, 20, value, error);
    bus.resetTransferCount();
    system.KivoRamWriteExList(h, 0, 1, 20, 2222, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(bus.transferCount(), 2);
    system.KivoRamReadExList(h, 0, 1, 20, value, error);
    EXPECT_EQ(value, 2222);
    EXPECT_EQ(error, 0);

    system.KivoMemoryWriteExList(h, 0, 1, 300, 7, error);
    EXPECT_EQ(bus.eepromValue(0, 1, 300), 7);

    quint32 value32 = 0;
    system.KivoRamRead32ExList(h, 0, 1, 40, value32, error);
    system.KivoRamWrite32ExList(h, 0, 1, 40, 0xABCD0123u, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(bus.ramValue(0, 1, 40), 0xABCD);
    EXPECT_EQ(bus.ramValue(0, 1, 41), 0x0123);
    system.KivoRamRead32ExList(h, 0, 1, 40, value32, error);
    EXPECT_EQ(value32, 0xABCD0123u);
    EXPECT_EQ(error, 0);

    system.KivoEEPromRead32ExList(h, 0, 1, 50, value32, error);
    system.KivoMemoryWrite32ExList(h, 0, 1, 50, 0x00020003u, error);
    system.KivoEEPromRead32ExList(h, 0, 1, 50, value32, error);
    EXPECT_EQ(value32, 0x00020003u);

    system.KivoRamWriteExList(h, 0, 2, 20, 1, error);
    EXPECT_NE(error, 0) << "silent module";
}

// The driver fails every write with 5, and the write passes that code on. The read-back that
// follows is itself valid, so the record reports error 0. For the 32-bit write, only the high word
// (1) of 0x00010002 is sent.
TEST_F(KivoSystemTest, FailedWriteIsNotReportedAsSuccessByTheReadBack)
{
    RecordingBus driver;
    driver.openResult = 1;
    driver.writeError = 5;
    TKivoSystemType local(driver);
    const qint32 h = local.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0);
    quint16 value = 0;
    quint16 error = 0;
    local.KivoRamReadExList(h, 0, 1, 20, value, error);
    local.KivoRamWriteExList(h, 0, 1, 20, 99, error);
    EXPECT_EQ(error, 5);
    local.KivoRamReadExList(h, 0, 1, 20, value, error);
    EXPECT_EQ(error, 0) << "the read-back itself was valid";

    driver.calls.clear();
    local.KivoRamWrite32ExList(h, 0, 1, 30, 0x00010002u, error);
    EXPECT_EQ(error, 5);
    EXPECT_EQ(driver.callsOf(QStringLiteral("ramWrite")),
              QStringList{QStringLiteral("ramWrite 1 0 1 30 1")})
        << "the low half is not written after a failed high half";
}

// Reads alternate between error 1 and error 0, so the first half fails and the second succeeds.
// The whole 32-bit read must still report error 1.
TEST_F(KivoSystemTest, FailedFirstHalfOfAThirtyTwoBitReadIsAFailure)
{
    RecordingBus driver;
    driver.openResult = 1;
    TKivoSystemType local(driver);
    const qint32 h = local.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0);
    int reads = 0;
    driver.duringRead = [&] { driver.readError = (reads++ % 2 == 0) ? 1 : 0; };
    quint32 value32 = 0;
    quint16 error = 0;
    local.KivoRamRead32DirektExList(h, 0, 1, 30, value32, error);
    EXPECT_EQ(error, 1);
}

// The exchange runs only for meter types 820 and 840. Type 830 fails with error 1 without a
// transfer. A standing record of type 820 takes the answer of an 840 exchange, as the message
// says. A negative handle fails.
TEST_F(KivoSystemTest, MeterExchangeServesOnlyTypes820And840)
{
    const qint32 h = open();
    QByteArray text;
    quint16 error = 0;
    system.KivoTextReadExList(h, 0, 1, 820, text, error);

    system.KivoTextWriteExList(h, 0, 1, 830, error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(bus.transferCount(), 0);

    system.KivoTextWriteExList(h, 0, 1, 840, error);
    EXPECT_EQ(error, 0);
    system.KivoTextReadExList(h, 0, 1, 820, text, error);
    EXPECT_EQ(text, "meter 840") << "the record takes the answer whatever its own type";
    system.KivoTextWriteExList(h, 0, 1, 820, error);
    system.KivoTextReadExList(h, 0, 1, 820, text, error);
    EXPECT_EQ(text, "meter 820");
    EXPECT_EQ(error, 0);

    system.KivoTextWriteExList(-1, 0, 1, 820, error);
    EXPECT_EQ(error, 1);
}

// A standing text record of type 830 is passed over on every step and keeps error 1.
TEST_F(KivoSystemTest, StandingMeterRequestOfAnotherTypeIsNeverCarriedOut)
{
    const qint32 h = open();
    QByteArray text;
    quint16 error = 0;
    system.KivoTextReadExList(h, 0, 1, 830, text, error);
    cycle(4);
    EXPECT_EQ(bus.transferCount(), 0);
    system.KivoTextReadExList(h, 0, 1, 830, text, error);
    EXPECT_EQ(error, 1);
}

// After one step, the flush empties the request lists and the silent list and sets the index back
// to 0. The port itself stays open, and later steps have nothing to transfer.
TEST_F(KivoSystemTest, FlushDropsTheRequestsAndKeepsThePort)
{
    const qint32 h = open();
    quint16 value = 0;
    quint16 error = 0;
    QByteArray text;
    system.KivoRamReadExList(h, 0, 1, 3, value, error);
    system.KivoEnquiryExList(h, 0, 1, text, error);
    cycle(1);
    system.FlushKivoBusList(h);
    const TKivoPortType *port = system.findPort(h);
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->RamList.empty());
    EXPECT_TRUE(port->SilentList.empty());
    EXPECT_EQ(system.curIndex(), 0);
    bus.resetTransferCount();
    cycle(3);
    EXPECT_EQ(bus.transferCount(), 0);
}

// The 400-byte enquiry answer comes back cut to 255 bytes. The texts from KivoMemTextExDirekt come
// back as the recording driver gives them. For KivoTextExDirekt, length -1 stops at the first NUL,
// a length of 2 sends two bytes, and a length of 50 beyond the three bytes of data sends all
// three. The flag and the received text and length are passed through as they are.
TEST_F(KivoSystemTest, PassThroughOperationsKeepTheBufferLimits)
{
    RecordingBus driver;
    driver.openResult = 1;
    driver.enquiryAnswer = QByteArray(400, 'e');
    TKivoSystemType local(driver);
    QByteArray answer;
    QByteArray text1;
    QByteArray text2;
    quint16 error = 0;
    local.KivoEnquiryExDirekt(1, 0, 1, answer, error);
    EXPECT_EQ(answer.size(), 255);
    local.KivoMemTextExDirekt(1, 0, 1, 9, text1, text2, error);
    EXPECT_EQ(text1.size(), 256);
    EXPECT_EQ(text2, "b");

    QByteArray received;
    qint32 receivedLength = 0;
    quint16 status2 = 9;
    local.KivoTextExDirekt(1, 0, 1, QByteArray("\x01\x02\0rest", 7), -1, received, receivedLength,
                           true, error, status2);
    local.KivoTextExDirekt(1, 0, 1, QByteArray("abcdef"), 2, received, receivedLength, false, error,
                           status2);
    local.KivoTextExDirekt(1, 0, 1, QByteArray("abc"), 50, received, receivedLength, false, error,
                           status2);
    EXPECT_EQ(driver.callsOf(QStringLiteral("textExchange")),
              (QStringList{QStringLiteral("textExchange 1 0 1 0102 1"),
                           QStringLiteral("textExchange 1 0 1 6162 0"),
                           QStringLiteral("textExchange 1 0 1 616263 0")}));
    EXPECT_EQ(received, "TEXT");
    EXPECT_EQ(receivedLength, 4);
}

// The nested Handle does nothing, so only one ramRead reaches the driver. The read made meanwhile
// still registers parameter 1, giving three records, and the cursor ends at index 1.
TEST_F(KivoSystemTest, PollingStepIsNotReentered)
{
    RecordingBus driver;
    driver.openResult = 1;
    TKivoSystemType local(driver);
    const qint32 h = local.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0);
    quint16 value = 0;
    quint16 error = 0;
    local.KivoRamReadExList(h, 0, 1, 3, value, error);
    local.KivoRamReadExList(h, 0, 1, 4, value, error);
    // A modal loop inside the read runs the scheduler again, and a source reads meanwhile.
    driver.duringRead = [&] {
        local.Handle();
        local.KivoRamReadExList(h, 0, 1, 1, value, error);
    };
    local.Handle();
    EXPECT_EQ(driver.callsOf(QStringLiteral("ramRead")).size(), 1);
    EXPECT_EQ(local.findPort(h)->RamList.size(), 3u);
    EXPECT_EQ(local.curIndex(), 1);
}

// The port is closed from inside its own client's read. The client stays alive until that read
// returns and is destroyed after it; the port list is then empty and the cursor is back at port 0.
TEST_F(KivoSystemTest, NetPortClosedDuringItsOwnOperationOutlivesIt)
{
    RecordingBus driver;
    bool clientDestroyed = false;
    RecordingBus *client = nullptr;
    TKivoSystemType local(driver, [&](const QString &, quint16, qint32) {
        auto made = std::make_unique<RecordingBus>();
        made->openResult = 1280;
        made->destroyed = &clientDestroyed;
        client = made.get();
        return made;
    });
    const qint32 h =
        local.InitKivoBusList(QStringLiteral("COM1"), 4800, QStringLiteral("gw"), 1024, 100);
    quint16 value = 0;
    quint16 error = 0;
    local.KivoRamReadExList(h, 0, 1, 3, value, error);
    bool aliveDuringRead = false;
    client->duringRead = [&] {
        local.ExitKivoBusList(h);
        aliveDuringRead = !clientDestroyed;
    };
    local.Handle();
    EXPECT_TRUE(aliveDuringRead);
    EXPECT_TRUE(clientDestroyed);
    EXPECT_TRUE(local.portList().empty());
    EXPECT_EQ(local.curPort(), 0);
}

// When the system is destroyed it calls closePort on each open direct port, in the order they were
// opened.
TEST_F(KivoSystemTest, DestroyingTheSystemClosesEveryPort)
{
    RecordingBus driver;
    {
        TKivoSystemType local(driver);
        driver.openResult = 1;
        local.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0);
        driver.openResult = 2;
        local.InitKivoBusList(QStringLiteral("COM2"), 4800, {}, 0, 0);
        driver.calls.clear();
    }
    EXPECT_EQ(driver.calls,
              (QStringList{QStringLiteral("closePort 1"), QStringLiteral("closePort 2")}));
}

// lastCause gives Pending for a newly registered record and None once it has been answered. A
// direct read of the silent module gives SilentModule, and the standing record keeps that cause. A
// negative handle, and a handle whose port has been closed, give NoConnection.
TEST_F(KivoSystemTest, EveryFailureCarriesItsCauseBesideTheErrorWord)
{
    const qint32 h = open();
    quint16 value = 0;
    quint16 error = 0;
    system.KivoRamReadExList(h, 0, 1, 10, value, error);
    EXPECT_EQ(system.lastCause(), BusCause::Pending);
    system.Handle();
    system.KivoRamReadExList(h, 0, 1, 10, value, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(system.lastCause(), BusCause::None);

    system.KivoRamReadDirekt(h, 0, 2, 10, value, error);
    EXPECT_NE(error, 0);
    EXPECT_EQ(system.lastCause(), BusCause::SilentModule);
    system.KivoRamReadExList(h, 0, 2, 10, value, error);
    cycle(4);
    system.KivoRamReadExList(h, 0, 2, 10, value, error);
    EXPECT_NE(error, 0);
    EXPECT_EQ(system.lastCause(), BusCause::SilentModule) << "kept with the standing request";

    system.KivoRamReadExList(-1, 0, 1, 10, value, error);
    EXPECT_EQ(system.lastCause(), BusCause::NoConnection);
    system.ExitKivoBusList(h);
    QByteArray answer;
    system.KivoEnquiryExDirekt(h, 0, 1, answer, error);
    EXPECT_NE(error, 0);
    EXPECT_EQ(system.lastCause(), BusCause::NoConnection);
    EXPECT_EQ(busCauseText(BusCause::SilentModule), QStringLiteral("the module does not answer"));
}

// A matching driver version passes without any message. A mismatch shows an OK/Cancel warning each
// time it is checked: Cancel gives false and OK gives true. The answers are queued in that order.
TEST(DriverVersion, MismatchAsksWhetherToContinue)
{
    RecordingBus driver;
    ScriptedMessages messages;
    EXPECT_TRUE(confirmDriverVersion(driver));
    EXPECT_TRUE(messages.shown.isEmpty());

    driver.versionNumber = 2000;
    messages.answers.enqueue(MsgAnswer::Cancel);
    messages.answers.enqueue(MsgAnswer::Ok);
    EXPECT_FALSE(confirmDriverVersion(driver));
    EXPECT_TRUE(confirmDriverVersion(driver));
    ASSERT_EQ(messages.shown.size(), 2);
    const RecordedMessage &shown = messages.shown[0];
    EXPECT_EQ(shown.kind, MsgKind::Warning);
    EXPECT_EQ(shown.title, QStringLiteral("ZIDAZ32.DLL"));
    EXPECT_EQ(shown.text,
              QStringLiteral("DLL version does not match header file version. Continue?"));
    EXPECT_EQ(shown.buttons, MsgButtons::OkCancel);
}

} // namespace

// A reader that keeps where its record is gets, read for read, what the plain standing reads
// give, while requests are added before its record, lists are flushed and ports close and open.
TEST_F(KivoSystemTest, RememberedReadsAnswerAsThePlainReadsDo)
{
    // The remembered read goes through KivoParamReadExList, one call covering RAM or EEPROM and 16
    // or 32 bits, with a TStandingReadRef per reader. Each such read must give the same value,
    // error and lastCause as the matching plain list read. This must hold after answers, after
    // requests are sorted in before it, after a flush, and while its port is closed and opened
    // again.
    qint32 h = open();
    TStandingReadRef ram;
    TStandingReadRef ram32;
    TStandingReadRef eeprom;
    struct Answer
    {
        quint32 value;
        quint16 error;
        BusCause cause;
        bool operator==(const Answer &) const = default;
    };
    // The outputs start at 99 so that a field the call leaves unset shows up in the comparison.
    const auto remembered = [&](TStandingReadRef &ref, bool onEEProm, quint16 param, bool read32) {
        Answer a{99, 99, BusCause::None};
        system.KivoParamReadExList(ref, onEEProm, h, 0, 1, param, read32, a.value, a.error);
        a.cause = system.lastCause();
        return a;
    };
    const auto plain = [&](bool onEEProm, quint16 param, bool read32) {
        Answer a{99, 99, BusCause::None};
        quint16 word = 0;
        if (read32 && onEEProm)
            system.KivoEEPromRead32ExList(h, 0, 1, param, a.value, a.error);
        else if (read32)
            system.KivoRamRead32ExList(h, 0, 1, param, a.value, a.error);
        else if (onEEProm)
            system.KivoEEPromReadExList(h, 0, 1, param, word, a.error);
        else
            system.KivoRamReadExList(h, 0, 1, param, word, a.error);
        if (!read32)
            a.value = word;
        a.cause = system.lastCause();
        return a;
    };
    const auto same = [&](const char *when) {
        EXPECT_EQ(remembered(ram, false, 7, false), plain(false, 7, false)) << when;
        EXPECT_EQ(remembered(ram32, false, 10, true), plain(false, 10, true)) << when;
        EXPECT_EQ(remembered(eeprom, true, 300, false), plain(true, 300, false)) << when;
    };

    // The first call on an empty reference registers the record and, like a plain read, answers
    // error 1.
    EXPECT_EQ(remembered(ram, false, 7, false).error, 1) << "registered by the first read";
    remembered(ram32, false, 10, true);
    remembered(eeprom, true, 300, false);
    cycle(6);
    same("answered");
    EXPECT_EQ(remembered(ram, false, 7, false).value, 70u);

    // Requests sorted in before the remembered ones move them in their lists.
    quint16 value = 0;
    quint16 error = 0;
    system.KivoRamReadExList(h, 0, 1, 3, value, error);
    system.KivoRamReadExList(h, 0, 1, 5, value, error);
    same("after requests were added before them");
    cycle(8);
    same("after the new requests were answered");

    system.FlushKivoBusList(h);
    same("after a flush");
    cycle(6);
    same("answered again after the flush");

    // The references still point at records of the closed port. They must then answer as the plain
    // reads do, on no port and again on the newly opened one.
    system.ExitKivoBusList(h);
    same("with the port closed");
    h = open();
    same("on the port opened again");
    cycle(6);
    same("answered on the port opened again");
    EXPECT_EQ(remembered(ram, false, 7, false).value, 70u);
}
