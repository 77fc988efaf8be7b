/*
 * Drives TClient end to end against two kinds of gateway. An InProcessGateway answers over
 * loopback TCP and carries requests onto a FakeBus; a ScriptedGateway thread returns fixed answer
 * fields for the tests that need malformed answers. openPort connects, takes the greeting, sends
 * an OpenBus request and returns a bus handle. Each later operation sends one request frame whose
 * first two fields are the command and the sequence number, then turns the answer into outputs and
 * an error word. GatewayFaults make the gateway drop, delay, mute or corrupt its traffic, and the
 * tests check what is sent, lastCause, and which messages are shown.
 */
#include "access/net/client.h"
#include "netfixtures.h"
#include "support/testseams.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using NetFrames::Command;

namespace {
// Milliseconds given to each TClient; tests that time a failure pass a shorter value.
constexpr qint32 NetTimeOut = 2000;

class ClientTest : public ::testing::Test
{
protected:
    // The handle counter is static and several tests assert its value, so each test resets it.
    // After the reset, the first opening gets 5 * 256 = 1280 and leaves the counter at 6.
    void SetUp() override { TClient::resetHandleCounter(); }

    // Called from each test rather than from SetUp, so faults can be chosen first. Resetting
    // gateway leaves its port without a server, which NoGatewayFailsTheFirstOpeningOnce relies on.
    void startGateway(GatewayFaults faults = {})
    {
        gateway = std::make_unique<InProcessGateway>(bus, std::move(faults));
    }
    std::unique_ptr<TClient> newClient(qint32 netTimeOut = NetTimeOut)
    {
        return std::make_unique<TClient>(QStringLiteral("127.0.0.1"), gateway->port(), netTimeOut);
    }
    // Commands of the requests the gateway received, in order.
    QList<int> commandsReceived() const
    {
        QList<int> commands;
        // Field 0 of each request is the command in decimal. A field that does not parse becomes
        // -1, so it still shows in the list.
        for (const NetFrames::Frame &frame : gateway->server().requests())
            commands.append(NetFrames::toDecimal(frame.field(0)).value_or(-1));
        return commands;
    }

    // Members are destroyed in reverse order: the gateway, which is built on bus, goes before bus,
    // and messages goes last.
    ScriptedMessages messages;
    FakeBus bus;
    std::unique_ptr<InProcessGateway> gateway;
};

struct Read
{
    // 0xFFFF in both fields marks an output that ramRead left unset. A failed read sets value 0
    // and error 1, as the tests expect.
    quint16 value = 0xFFFF;
    quint16 error = 0xFFFF;
};

Read ramRead(TClient &client, qint32 handle, quint16 group, quint16 station, quint16 param)
{
    Read read;
    client.ramRead(handle, group, station, param, read.value, read.error);
    return read;
}

// A gateway that greets one connection and answers its requests, in turn, with the given
// fields, whatever they ask; then it closes the connection.
class ScriptedGateway
{
public:
    // Binding to port 0 lets the kernel pick a free port. If any step fails, m_port stays 0 and no
    // thread starts, so tests assert the port is not 0 before using it.
    explicit ScriptedGateway(QList<QList<QByteArray>> answers)
        : m_listener(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // answers is moved into the lambda, so serve works on its own list after the constructor
        // returns.
        m_thread = std::thread([this, answers = std::move(answers)] { serve(answers); });
    }
    // The listener is shut down before the join so that a serve thread still waiting in accept,
    // with no client ever connecting, can return, and the join does not wait for ever.
    ~ScriptedGateway()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }

    quint16 port() const { return m_port; }

private:
    void serve(const QList<QList<QByteArray>> &answers)
    {
        // Serves only the first connection it accepts and greets it before reading anything. The
        // sends use MSG_NOSIGNAL so that a client that has gone raises no SIGPIPE.
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        ::send(connection, "KIVO", 4, MSG_NOSIGNAL);
        NetFrames::FrameParser parser = NetFrames::FrameParser::forRequests();
        // Each answer goes to the next request in turn, whatever its command. The loop ends early
        // if the client closes, or a read fails, before a whole frame is in.
        for (const QList<QByteArray> &fields : answers) {
            char buffer[512];
            // A frame may need several recv calls, and one recv may bring in more than one frame;
            // the parser keeps what is left over.
            while (!parser.hasFrame()) {
                const ssize_t received = ::recv(connection, buffer, sizeof buffer, 0);
                if (received <= 0)
                    break;
                parser.feed(QByteArrayView(buffer, received));
            }
            if (!parser.hasFrame())
                break;
            // The answer carries the request's own sequence number, or 0 if it has none, so it
            // matches the request it answers.
            const QByteArray answer =
                NetFrames::encodeAnswer(parser.frame().sequence().value_or(0), fields);
            // Drops the frame just answered so that hasFrame looks at the next one, which may
            // already be buffered.
            parser.next();
            ::send(connection, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
        }
        ::close(connection);
    }

    int m_listener;
    quint16 m_port = 0;
    std::thread m_thread;
};
} // namespace

TEST_F(ClientTest, OpeningGivesANetworkHandleAndSendsTheFields)
{
    startGateway();
    auto client = newClient();
    EXPECT_EQ(client->connectionState(), TClientSocket::NeverConnected);
    // Before any opening there is no connection and no bus handle.
    EXPECT_EQ(client->busHandle(), -1);

    const qint32 handle = client->openPort("COM1", 4800);
    // The first opening after the reset gets 5 * 256 = 1280 and moves the counter to 6.
    EXPECT_EQ(handle, 1280);
    EXPECT_EQ(client->busHandle(), 1280);
    EXPECT_EQ(client->connectionState(), TClientSocket::Connected);
    EXPECT_EQ(TClient::handleCounter(), 6);
    const auto opens = gateway->requests(Command::OpenBus);
    ASSERT_EQ(opens.size(), 1);
    // OpenBus fields: command 01, sequence 1, then the port name and the baud rate as decimal
    // text.
    EXPECT_EQ(opens[0].fields(), (QList<QByteArray>{"01", "1", "COM1", "4800"}));

    bus.setRam(1, 2, 300, 1234);
    const Read read = ramRead(*client, handle, 1, 2, 300);
    EXPECT_EQ(read.value, 1234);
    EXPECT_EQ(read.error, 0);
    const auto reads = gateway->requests(Command::RamRead);
    ASSERT_EQ(reads.size(), 1);
    // A read sends command 21, the next sequence 2, and 0 in the third field, which matches the
    // low byte of 1280. Group, station and parameter follow.
    EXPECT_EQ(reads[0].fields(), (QList<QByteArray>{"21", "2", "0", "1", "2", "300"}));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ClientTest, EveryCommandIsCarriedToTheBus)
{
    startGateway();
    auto client = newClient();
    const qint32 handle = client->openPort("COM2", 9600);
    ASSERT_GT(handle, 1000);

    // Starts at 1, so each check for 0 proves that the call wrote the error word.
    quint16 error = 1;
    // 65535, the largest 16-bit value, goes through the write and reads back unchanged.
    client->ramWrite(handle, 3, 4, 10, 65535, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(bus.ram(3, 4, 10), 65535);
    EXPECT_EQ(ramRead(*client, handle, 3, 4, 10).value, 65535);

    client->memoryWrite(handle, 3, 4, 11, 42, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(bus.eeprom(3, 4, 11), 42);
    quint16 value = 0;
    client->eepromRead(handle, 3, 4, 11, value, error);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(error, 0);

    // The time-out is read back through the gateway; the repeats are checked on the bus itself.
    client->setTimeOut(handle, 250);
    EXPECT_EQ(client->getTimeOut(handle), 250);
    client->setRepeats(handle, 2);
    EXPECT_EQ(bus.repeats("COM2"), 2);

    QByteArray answer;
    client->enquiry(handle, 3, 4, answer, error);
    EXPECT_EQ(answer, "Module 3.4");
    EXPECT_EQ(error, 0);

    QByteArray text1, text2;
    client->memTextExchange(handle, 3, 4, 300, text1, text2, error);
    EXPECT_EQ(text1, "Text300");
    EXPECT_EQ(text2, "Unit");
    EXPECT_EQ(error, 0);

    // The format fields follow the 0 from the opening. setBusCommFormat is a separate request and
    // is checked only by its count.
    client->setCommFormat(handle, 9600, 8, 2, 0, 0);
    client->setBusCommFormat(handle);
    const auto formats = gateway->requests(Command::SetCommFormat);
    ASSERT_EQ(formats.size(), 1);
    EXPECT_EQ(formats[0].fields().mid(2), (QList<QByteArray>{"0", "9600", "8", "2", "0", "0"}));
    EXPECT_EQ(gateway->requests(Command::SetBusCommFormat).size(), 1);

    client->closePort(handle);
    // Closing the only opening of COM2 leaves no port open on the bus.
    EXPECT_EQ(bus.openPorts(), 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ClientTest, MeterExchangeCarriesFrameBytesBothWays)
{
    startGateway();
    auto client = newClient();
    const qint32 handle = client->openPort("COM1", 4800);

    QByteArray received;
    quint16 error = 1, status2 = 1;
    // After the 0 from the opening, the request fields are group, station, the byte count 1, the
    // raw byte, and F where the flag argument is false.
    client->textExchange(handle, 1, 2, QByteArray(1, '\x01'), received, false, error, status2);
    EXPECT_EQ(received, QByteArray("\x01\x02\x01\x01"));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(status2, 0);
    const auto exchanges = gateway->requests(Command::TextExchange);
    ASSERT_EQ(exchanges.size(), 1);
    EXPECT_EQ(exchanges[0].fields().mid(2),
              (QList<QByteArray>{"0", "1", "2", "1", QByteArray(1, '\x01'), "F"}));

    // An empty frame with the flag set gets a shorter answer and status2 1 from the fake bus.
    client->textExchange(handle, 1, 2, QByteArray(), received, true, error, status2);
    EXPECT_EQ(received, QByteArray("\x01\x02\x01"));
    EXPECT_EQ(status2, 1);
}

TEST_F(ClientTest, ModuleFailuresComeBackAsErrorWords)
{
    startGateway();
    auto client = newClient();
    const qint32 handle = client->openPort("COM1", 4800);

    // The fake bus never answers for SilentStation. The read gives value 0 and error 1 and shows
    // no message.
    const Read read = ramRead(*client, handle, 1, FakeBus::SilentStation, 1);
    EXPECT_EQ(read.value, 0);
    EXPECT_EQ(read.error, 1);
    QByteArray answer = "old";
    quint16 error = 0;
    // A failed enquiry also clears the answer, which held "old".
    client->enquiry(handle, 1, FakeBus::SilentStation, answer, error);
    EXPECT_EQ(error, 1);
    EXPECT_TRUE(answer.isEmpty());
    // A handle this connection never opened.
    EXPECT_EQ(ramRead(*client, handle + 1, 1, 2, 3).error, 1);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ClientTest, AWrongGreetingFailsTheFirstOpeningOnce)
{
    GatewayFaults faults;
    // The gateway greets with HELLO instead of the expected greeting, so the client gives up
    // before sending any request.
    faults.greeting = "HELLO";
    startGateway(faults);
    auto client = newClient();

    EXPECT_EQ(client->openPort("COM1", 4800), -1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Can not connect to Server"));
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Warning);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
    EXPECT_TRUE(gateway->server().requests().isEmpty());
    // A failed opening does not use up a counter value; the counter stays at 5.
    EXPECT_EQ(TClient::handleCounter(), 5);
}

TEST_F(ClientTest, NoGatewayFailsTheFirstOpeningOnce)
{
    startGateway();
    const quint16 port = gateway->port();
    // Destroying the gateway leaves its port with no server, so the connect is refused.
    gateway.reset();
    TClient client(QStringLiteral("localhost"), port, NetTimeOut);

    EXPECT_EQ(client.openPort("COM1", 4800), -1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Can not connect to Server")});

    // Without a connection nothing is sent and every operation gives its failure values.
    EXPECT_EQ(client.getTimeOut(1280), TClient::DefaultTimeOut);
    const Read read = ramRead(client, 1280, 1, 2, 3);
    EXPECT_EQ(read.value, 0);
    EXPECT_EQ(read.error, 1);
    QByteArray text1 = "x", text2 = "y";
    quint16 error = 0;
    client.memTextExchange(1280, 1, 2, 3, text1, text2, error);
    EXPECT_TRUE(text1.isEmpty() && text2.isEmpty());
    EXPECT_EQ(error, 1);
    // One message comes from the opening, and one more from each of the three calls that follow,
    // none of which connects.
    EXPECT_EQ(messages.shown.size(), 4);
}

TEST_F(ClientTest, ARefusedOpeningIsReported)
{
    startGateway();
    auto client = newClient();
    // The gateway hands on the driver's failure code, which is no bus handle.
    EXPECT_EQ(client->openPort("LPT1", 4800), -1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("BusH not valid from InitKivoBus")});
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Warning);
    EXPECT_EQ(client->busHandle(), -1);
    // The failed opening leaves the counter at 5 and no bus handle, so the next opening still gets
    // 1280.
    EXPECT_EQ(TClient::handleCounter(), 5);
    EXPECT_EQ(client->openPort("COM1", 4800), 1280);
}

TEST_F(ClientTest, ALostConnectionIsMadeAgainWithTheSameHandle)
{
    GatewayFaults faults;
    // The gateway drops the connection after its third request, that is after open, set time-out
    // and set repeats.
    faults.dropAfter = 3;
    startGateway(faults);
    auto client = newClient();
    const qint32 handle = client->openPort("COM1", 4800);
    client->setTimeOut(handle, 250);
    client->setRepeats(handle, 2);
    ASSERT_TRUE(gateway->waitForClosedConnections(1));
    bus.setRam(0, 5, 7, 77);

    const Read read = ramRead(*client, handle, 0, 5, 7);
    EXPECT_EQ(read.value, 77);
    EXPECT_EQ(read.error, 0);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(client->connectionState(), TClientSocket::Connected);
    EXPECT_EQ(client->busHandle(), handle);
    EXPECT_EQ(TClient::handleCounter(), 7);
    // After the first three requests, the client re-opens (1), sends the repeats (5) and then the
    // time-out (3) again with gateway handle 0, then reads (21). The re-opening moves the counter
    // from 6 to 7, while busHandle stays 1280.
    EXPECT_EQ(commandsReceived(), (QList<int>{1, 3, 5, 1, 5, 3, 21}));
    const QList<NetFrames::Frame> requests = gateway->server().requests();
    EXPECT_EQ(requests[4].fields().mid(2), (QList<QByteArray>{"0", "2"}));
    EXPECT_EQ(requests[5].fields().mid(2), (QList<QByteArray>{"0", "250"}));
}

TEST_F(ClientTest, AReopeningWithAnotherHandleGoesOnWithThatHandle)
{
    GatewayFaults faults;
    // Here the drop comes after the first read, which is the fourth request.
    faults.dropAfter = 4;
    startGateway(faults);
    auto client = newClient();
    const qint32 handle = client->openPort("COM1", 4800);
    client->setTimeOut(handle, 250);
    client->setRepeats(handle, 2);
    EXPECT_EQ(ramRead(*client, handle, 1, 1, 1).error, 0);
    ASSERT_TRUE(gateway->waitForClosedConnections(1));
    // Meanwhile another viewer takes the gateway handle that was freed.
    auto other = newClient();
    // The high part is 6 because the client's opening moved the counter to 6. The low byte 0 is
    // the gateway handle the client held before.
    EXPECT_EQ(other->openPort("COM2", 4800), 256 * 6 + 0);
    bus.setRam(1, 1, 1, 11);

    const Read read = ramRead(*client, handle, 1, 1, 1);
    EXPECT_EQ(read.value, 11);
    EXPECT_EQ(read.error, 0);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(client->connectionState(), TClientSocket::Connected);
    // The bus system goes on with the handle it knows.
    EXPECT_EQ(client->busHandle(), handle);
    // The re-opening gets gateway handle 1, so the resent repeats, the time-out and the read all
    // carry 1 in their first field after the sequence.
    EXPECT_EQ(commandsReceived(), (QList<int>{1, 3, 5, 21, 1, 1, 5, 3, 21}));
    const QList<NetFrames::Frame> requests = gateway->server().requests();
    EXPECT_EQ(requests[5].fields().mid(2), (QList<QByteArray>{"COM1", "4800"}));
    EXPECT_EQ(requests[6].fields().mid(2), (QList<QByteArray>{"1", "2"}));
    EXPECT_EQ(requests[7].fields().mid(2), (QList<QByteArray>{"1", "250"}));
    EXPECT_EQ(requests[8].fields().mid(2), (QList<QByteArray>{"1", "1", "1", "1"}));
    // COM2 and the re-opened COM1 are both open on the bus, and the repeats value 2 was carried
    // onto COM1.
    EXPECT_EQ(bus.openPorts(), 2);
    EXPECT_EQ(bus.repeats("COM1"), 2);

    // Closing the bus closes the opening the gateway made on the new connection.
    client->closePort(handle);
    EXPECT_EQ(bus.openPorts(), 1);
    // The other viewer's opening still works after the client's is closed.
    EXPECT_EQ(ramRead(*other, 256 * 6, 1, 1, 1).value, 11);
}

TEST_F(ClientTest, LateAnswersAreDropped)
{
    GatewayFaults faults;
    // Even with stale answers coming from the gateway, the read must still take the value 4321
    // that belongs to it.
    faults.stale = 2;
    startGateway(faults);
    auto client = newClient();
    const qint32 handle = client->openPort("COM1", 4800);
    bus.setRam(1, 2, 3, 4321);

    const Read read = ramRead(*client, handle, 1, 2, 3);
    EXPECT_EQ(read.value, 4321);
    EXPECT_EQ(read.error, 0);
}

TEST_F(ClientTest, AChecksumErrorFailsTheOperation)
{
    GatewayFaults faults;
    // The gateway corrupts the checksum of the answer to its second request, the first read. The
    // read after it succeeds, and no message is shown.
    faults.badChecksum = 2;
    startGateway(faults);
    auto client = newClient();
    const qint32 handle = client->openPort("COM1", 4800);
    bus.setRam(1, 2, 3, 4321);

    const Read failed = ramRead(*client, handle, 1, 2, 3);
    EXPECT_EQ(failed.value, 0);
    EXPECT_EQ(failed.error, 1);
    const Read next = ramRead(*client, handle, 1, 2, 3);
    EXPECT_EQ(next.value, 4321);
    EXPECT_EQ(next.error, 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ClientTest, DelayedAnswersAreWaitedFor)
{
    GatewayFaults faults;
    faults.delayMs = 30;
    startGateway(faults);
    // The client's net time-out is 0, yet the answer delayed by 30 ms still arrives in time.
    auto client = newClient(0);
    const qint32 handle = client->openPort("COM1", 4800);
    bus.setRam(1, 2, 3, 9);
    EXPECT_EQ(ramRead(*client, handle, 1, 2, 3).value, 9);
}

TEST_F(ClientTest, ASilentGatewayFailsAfterTheWaitingTime)
{
    startGateway();
    constexpr qint32 shortNetTimeOut = 100;
    constexpr int shortExtraWait = 50;
    auto client = newClient(shortNetTimeOut);
    // The client waits for the net time-out plus the extra wait, at least 100 + 50 = 150 ms,
    // before it fails.
    client->setExtraWait(shortExtraWait);
    const qint32 handle = client->openPort("COM1", 4800);
    GatewayFaults faults;
    faults.mute = true;
    // Muted only after the opening, so that just the read goes unanswered.
    gateway->server().setFaults(faults);

    QElapsedTimer timer;
    timer.start();
    const Read read = ramRead(*client, handle, 1, 2, 3);
    EXPECT_GE(timer.elapsed(), shortNetTimeOut + shortExtraWait);
    EXPECT_EQ(read.value, 0);
    EXPECT_EQ(read.error, 1);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ClientTest, ATimeOutGivesUpTheConnectionUntilTheNextPollStep)
{
    startGateway();
    auto client = newClient(100);
    client->setExtraWait(50);
    const qint32 handle = client->openPort("COM1", 4800);
    bus.setRam(1, 2, 3, 5);
    GatewayFaults mute;
    mute.mute = true;
    gateway->server().setFaults(mute);

    EXPECT_EQ(ramRead(*client, handle, 1, 2, 3).error, 1);
    EXPECT_EQ(client->lastCause(), BusCause::TimeOut);
    // After the time-out the client's connection is closed, and the gateway sees it go.
    ASSERT_TRUE(gateway->waitForClosedConnections(1));
    EXPECT_EQ(client->connectionState(), TClientSocket::ConnectionLost);

    // The operations that follow fail at once: nothing is sent, nothing is waited for.
    const qsizetype sent = gateway->server().requests().size();
    // Unmuting shows that nothing is sent because of the lost state, not because the gateway would
    // stay silent.
    gateway->server().setFaults({});
    EXPECT_EQ(ramRead(*client, handle, 1, 2, 3).error, 1);
    // The cause changes from TimeOut to NoConnection for the calls that fail without sending.
    EXPECT_EQ(client->lastCause(), BusCause::NoConnection);
    quint16 error = 0;
    client->ramWrite(handle, 1, 2, 3, 6, error);
    EXPECT_EQ(error, 1);
    QByteArray answer;
    client->enquiry(handle, 1, 2, answer, error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(gateway->server().requests().size(), sent);
    EXPECT_EQ(bus.ram(1, 2, 3), 5);

    // The next poll step connects again, silently, and carries the operation out.
    client->beginPollStep();
    const Read read = ramRead(*client, handle, 1, 2, 3);
    EXPECT_EQ(read.value, 5);
    EXPECT_EQ(read.error, 0);
    EXPECT_EQ(client->connectionState(), TClientSocket::Connected);
    // Only the new requests are compared: re-open, repeats, time-out, read. The repeats and
    // time-out are sent even though this test set neither.
    EXPECT_EQ(commandsReceived().mid(sent), (QList<int>{1, 5, 3, 21}));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ClientTest, AReopeningWithoutAnswerFailsSilently)
{
    startGateway();
    auto client = newClient(100);
    client->setExtraWait(50);
    const qint32 handle = client->openPort("COM1", 4800);
    GatewayFaults mute;
    mute.mute = true;
    gateway->server().setFaults(mute);
    EXPECT_EQ(ramRead(*client, handle, 1, 2, 3).error, 1);
    ASSERT_TRUE(gateway->waitForClosedConnections(1));

    // The gateway greets the new connection and stays mute: the re-opening waits once.
    client->beginPollStep();
    // commandsReceived then counts just the first opening and the one re-opening, although two
    // reads follow beginPollStep.
    EXPECT_EQ(ramRead(*client, handle, 1, 2, 3).error, 1);
    EXPECT_EQ(ramRead(*client, handle, 1, 2, 3).error, 1);
    EXPECT_EQ(client->lastCause(), BusCause::NoConnection);
    EXPECT_EQ(commandsReceived().count(1), 2);
    EXPECT_EQ(client->connectionState(), TClientSocket::ConnectionLost);
    // The failed re-opening keeps the handle the client already had and shows no message.
    EXPECT_EQ(client->busHandle(), handle);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ClientTest, AFailureTellsItsCause)
{
    GatewayFaults faults;
    // The third answer, the one to the second read, gets a bad checksum.
    faults.badChecksum = 3;
    startGateway(faults);
    auto client = newClient(100);
    client->setExtraWait(50);
    const qint32 handle = client->openPort("COM1", 4800);

    EXPECT_EQ(ramRead(*client, handle, 1, 2, 3).error, 0);
    EXPECT_EQ(client->lastCause(), BusCause::None);
    EXPECT_NE(ramRead(*client, handle, 1, 2, 3).error, 0);
    EXPECT_EQ(client->lastCause(), BusCause::BadAnswer);
    // A silent station fails with SilentModule, which is kept apart from a bad answer.
    EXPECT_NE(ramRead(*client, handle, 1, FakeBus::SilentStation, 3).error, 0);
    EXPECT_EQ(client->lastCause(), BusCause::SilentModule);

    GatewayFaults mute;
    mute.mute = true;
    gateway->server().setFaults(mute);
    EXPECT_NE(ramRead(*client, handle, 1, 2, 3).error, 0);
    EXPECT_EQ(client->lastCause(), BusCause::TimeOut);

    // Port 1 on loopback is expected to have no server, so the opening fails with NoConnection.
    TClient unreachable(QStringLiteral("127.0.0.1"), 1, 100);
    EXPECT_EQ(unreachable.openPort("COM1", 4800), -1);
    EXPECT_EQ(unreachable.lastCause(), BusCause::NoConnection);
}

TEST_F(ClientTest, HandleCounterWrapsAfter123Openings)
{
    startGateway();
    auto client = newClient();
    QList<qint32> handles;
    // 124 openings on one client: counter values 5 to 127 give handles 1280 to 127 * 256, and the
    // 124th wraps back to 5, giving 1280. The low byte stays 0 because each opening is of COM1.
    for (int opening = 1; opening <= 124; ++opening)
        handles.append(client->openPort("COM1", 4800));
    EXPECT_EQ(handles[0], 1280);
    EXPECT_EQ(handles[1], 1536);
    EXPECT_EQ(handles[122], 127 * 256);
    EXPECT_EQ(handles[123], 1280);
    // The client's bus handle is the one from its latest opening.
    EXPECT_EQ(client->busHandle(), 1280);
}

TEST_F(ClientTest, SequenceNumber255IsFollowedBy0)
{
    startGateway();
    auto client = newClient();
    const qint32 handle = client->openPort("COM1", 4800);
    client->setTimeOut(handle, 120);
    // Each getTimeOut is one request and moves the sequence on by one.
    while (client->sequence() != 255)
        client->getTimeOut(handle);
    EXPECT_EQ(client->getTimeOut(handle), 120);
    // The request after the one with 255 carries 0, as the last two requests' sequence fields
    // show.
    EXPECT_EQ(client->sequence(), 0);
    const QList<NetFrames::Frame> requests = gateway->server().requests();
    EXPECT_EQ(requests.last().fields()[1], "0");
    EXPECT_EQ(requests[requests.size() - 2].fields()[1], "255");
}

TEST_F(ClientTest, ViewersShareAPortAndSurviveEachOthersFailures)
{
    startGateway();
    auto first = newClient();
    auto second = newClient();
    const qint32 firstHandle = first->openPort("COM1", 4800);
    const qint32 secondHandle = second->openPort("COM1", 4800);
    // The low byte is the same for both viewers of COM1, while the whole handles differ. The bus
    // has COM1 open only once.
    EXPECT_EQ(firstHandle & 0xFF, secondHandle & 0xFF);
    EXPECT_NE(firstHandle, secondHandle);
    EXPECT_EQ(bus.openPorts(), 1);

    // The first viewer goes away without closing anything.
    first.reset();
    ASSERT_TRUE(gateway->waitForClosedConnections(1));
    // The port stays open while the second viewer still holds it.
    EXPECT_EQ(bus.openPorts(), 1);
    bus.setRam(2, 2, 2, 22);
    EXPECT_EQ(ramRead(*second, secondHandle, 2, 2, 2).value, 22);

    second->closePort(secondHandle);
    EXPECT_EQ(bus.openPorts(), 0);
}

TEST(ClientAnswers, ANumberThatDoesNotFitItsFieldMakesTheAnswerInvalid)
{
    TClient::resetHandleCounter();
    ScriptedMessages messages;
    const QByteArray twentyDigits = "12345678901234567890";
    // The answers, in request order: twenty digits for the first opening, 0 for the second, then
    // three reads with a number too long, 65536 (one past 16 bits), and 65535 (the 16-bit
    // maximum), and finally a time-out of 2147483648, one past the largest signed 32-bit value.
    ScriptedGateway gateway({{twentyDigits},
                             {"0"},
                             {twentyDigits, "F"},
                             {"65536", "F"},
                             {"65535", "F"},
                             {"2147483648"}});
    ASSERT_NE(gateway.port(), 0);
    TClient client(QStringLiteral("127.0.0.1"), gateway.port(), NetTimeOut);

    // Twenty digits fit no handle, so the opening fails with the same message as a refused one.
    // The connection stays open, and the next opening takes the answer 0.
    EXPECT_EQ(client.openPort("COM1", 4800), -1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("BusH not valid from InitKivoBus")});
    const qint32 handle = client.openPort("COM1", 4800);
    // The failed opening left the counter at 5, so this one gets 1280.
    EXPECT_EQ(handle, 1280);
    const Read tooLong = ramRead(client, handle, 0, 1, 10);
    EXPECT_EQ(tooLong.value, 0);
    EXPECT_EQ(tooLong.error, 1);
    const Read tooLarge = ramRead(client, handle, 0, 1, 10);
    EXPECT_EQ(tooLarge.value, 0);
    EXPECT_EQ(tooLarge.error, 1);
    const Read largest = ramRead(client, handle, 0, 1, 10);
    EXPECT_EQ(largest.value, 65535);
    EXPECT_EQ(largest.error, 0);
    // A time-out that is no 32-bit number reads as the default one.
    EXPECT_EQ(client.getTimeOut(handle), 55);
}

TEST(ClientAnswers, AnAnswerLongerThanTheSocketBufferIsReadWhole)
{
    TClient::resetHandleCounter();
    ScriptedMessages messages;
    // The 3000 bytes arrive over several socket reads. Any bytes left unread would be taken as the
    // answer to the next request, and the read of 77 would fail.
    const QByteArray longText(3000, 'a');
    ScriptedGateway gateway({{"0"}, {longText, "F"}, {"77", "F"}});
    ASSERT_NE(gateway.port(), 0);
    TClient client(QStringLiteral("127.0.0.1"), gateway.port(), 100);
    client.setExtraWait(100);
    const qint32 handle = client.openPort("COM1", 4800);
    ASSERT_EQ(handle, 1280);

    QByteArray answer;
    quint16 error = 1;
    client.enquiry(handle, 0, 1, answer, error);
    EXPECT_EQ(error, 0);
    // The enquiry keeps at most EnquiryBufferSize - 1 bytes of the text, yet the whole answer is
    // consumed.
    EXPECT_EQ(answer, longText.left(BusDriver::EnquiryBufferSize - 1));
    EXPECT_EQ(client.lastCause(), BusCause::None);
    const Read read = ramRead(client, handle, 0, 1, 10);
    EXPECT_EQ(read.value, 77);
    EXPECT_EQ(read.error, 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}
