/*
 * Tests the gateway at four levels. GatewayBus executes parsed requests against a FakeBus driver
 * and keeps handles per owner. GatewayServer serves those requests over loopback TCP through
 * InProcessGateway, including its greeting, client limit, idle time and bounded holdings.
 * parseGatewayCommandLine is checked on good and bad arguments. Finally, the built kivo-gateway
 * and kivoctl programs are run as child processes, and TClient and kivoctl talk to them. The
 * helpers build frames the way the gateway's parser delivers them and read answers and greetings
 * from sockets with time limits.
 */
#include "access/net/client.h"
#include "gatewaybus.h"
#include "gatewayoptions.h"
#include "netfixtures.h"
#include "support/testseams.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using NetFrames::Command;

namespace {
// A request frame as the gateway's parser delivers it.
NetFrames::Frame request(Command command, const QList<QByteArray> &fields, quint8 sequence = 1)
{
    // Encoding and then parsing yields the same Frame the server would hand to GatewayBus, with
    // the command and sequence fields in front.
    NetFrames::FrameParser parser = NetFrames::FrameParser::forRequests();
    parser.feed(NetFrames::encodeRequest(command, sequence, fields));
    return parser.frame();
}

// Reads answers from socket, one per command, within a few seconds.
QList<NetFrames::Frame> readAnswers(QTcpSocket &socket, const QList<Command> &commands)
{
    // data persists across commands, so bytes read past one answer are kept for the next command's
    // parser.
    QList<NetFrames::Frame> answers;
    QByteArray data;
    // One timer covers all answers together, about five seconds in total, not five seconds per
    // answer.
    QElapsedTimer timer;
    timer.start();
    for (const Command command : commands) {
        NetFrames::FrameParser parser = NetFrames::FrameParser::forAnswers(command);
        while (true) {
            // Only the bytes the parser used are removed, because feed stops after one frame.
            data.remove(0, parser.feed(data));
            if (parser.hasFrame() || timer.elapsed() > 5000)
                break;
            socket.waitForReadyRead(100);
            data += socket.readAll();
        }
        // An unfinished frame is still appended on time-out, so the result always has one entry
        // per command.
        answers.append(parser.frame());
    }
    return answers;
}

// Starts the built gateway on a free loopback port; the port it reports, or 0.
quint16 startGatewayProgram(QProcess &gateway, QStringList arguments)
{
    // Port 0 lets the system choose a free port. The program is expected to print the address it
    // actually bound as its first line on stdout.
    arguments << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:0");
    gateway.start(binPath(QStringLiteral("kivo-gateway")), arguments);
    if (!gateway.waitForStarted(5000))
        return 0;
    QElapsedTimer timer;
    timer.start();
    // The wait ends early if the process stops running, so a program that fails at start does not
    // cost the full ten seconds.
    while (!gateway.canReadLine() && timer.elapsed() < 10000 &&
           gateway.state() == QProcess::Running)
        gateway.waitForReadyRead(100);
    const QString listening = QString::fromLatin1(gateway.readLine()).trimmed();
    if (!listening.startsWith(QLatin1String("127.0.0.1:")))
        return 0;
    // The text after the colon is the port. toUShort gives 0 when it is not a valid number, which
    // callers treat as failure.
    return listening.section(u':', 1).toUShort();
}

// A RAM read that must succeed; its value.
quint16 readWord(TClient &client, qint32 handle, quint16 group, quint16 station, quint16 param)
{
    // error starts at 1, so the expectation fails if ramRead never sets it.
    quint16 value = 0, error = 1;
    client.ramRead(handle, group, station, param, value, error);
    EXPECT_EQ(error, 0);
    return value;
}

// Waits a few seconds until the gateway closes socket; what it sent before, or nothing when it
// did not close it.
std::optional<QByteArray> receivedUntilClosed(QTcpSocket &socket)
{
    QByteArray received;
    QElapsedTimer timer;
    timer.start();
    // The loop keeps reading until the socket closes or five seconds pass, so everything sent
    // before closing is collected.
    while (socket.state() != QAbstractSocket::UnconnectedState && timer.elapsed() < 5000) {
        socket.waitForReadyRead(100);
        received += socket.readAll();
    }
    // nullopt tells "never closed" apart from "closed after sending nothing", which returns an
    // empty array.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        return std::nullopt;
    return received + socket.readAll();
}

// The greeting of a new connection to port, read within a few seconds.
QByteArray greetingOf(QTcpSocket &socket, quint16 port)
{
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    if (!socket.waitForConnected(5000))
        return {};
    QElapsedTimer timer;
    timer.start();
    QByteArray greeting;
    // Reading stops once four bytes have arrived, the length of the default greeting "KIVO", or
    // when no data arrives within the time limit.
    while (greeting.size() < 4 && timer.elapsed() < 5000 && socket.waitForReadyRead(100))
        greeting += socket.readAll();
    return greeting;
}

// The addresses of these two constants serve as the identities of two connections when calling
// GatewayBus directly.
const int firstOwner = 1;
const int secondOwner = 2;
} // namespace

TEST(GatewayBus, ViewersOfOnePortNameShareItsHandle)
{
    FakeBus driver;
    GatewayBus bus(driver);
    // Handles are given out in order, 0 and then 1. A second owner opening COM1 at another baud
    // rate gets the existing handle 0, and the driver is not asked to open it again.
    EXPECT_EQ(bus.execute(request(Command::OpenBus, {"COM1", "4800"}), &firstOwner),
              QList<QByteArray>{"0"});
    EXPECT_EQ(bus.execute(request(Command::OpenBus, {"COM2", "4800"}), &firstOwner),
              QList<QByteArray>{"1"});
    EXPECT_EQ(bus.execute(request(Command::OpenBus, {"COM1", "9600"}), &secondOwner),
              QList<QByteArray>{"0"});
    EXPECT_EQ(driver.openPorts(), 2);

    // Handles belong to the connections that opened them.
    EXPECT_EQ(bus.execute(request(Command::RamRead, {"1", "0", "1", "2"}), &secondOwner),
              (QList<QByteArray>{"0", "T"}));
    driver.setRam(0, 1, 2, 9);
    EXPECT_EQ(bus.execute(request(Command::RamRead, {"0", "0", "1", "2"}), &secondOwner),
              (QList<QByteArray>{"9", "F"}));

    // Closing handle 0 for the first owner does not close the driver port, because the second
    // owner still holds COM1.
    bus.execute(request(Command::CloseBus, {"0"}), &firstOwner);
    EXPECT_EQ(driver.openPorts(), 2);
    // Releasing an owner drops every handle it holds. The driver port closes when no owner is
    // left: COM1 after the second owner, COM2 after the first.
    bus.release(&secondOwner);
    EXPECT_EQ(driver.openPorts(), 1);
    bus.release(&firstOwner);
    EXPECT_EQ(driver.openPorts(), 0);
    EXPECT_EQ(bus.openPortCount(), 0);
}

TEST(GatewayBus, RequestsThatCannotBeCarriedOutGetFailureAnswers)
{
    FakeBus driver;
    GatewayBus bus(driver);
    bus.execute(request(Command::OpenBus, {"COM1", "4800"}), &firstOwner);
    const struct
    {
        const char *name;
        Command command;
        QList<QByteArray> fields;
        QList<QByteArray> answer;
    } cases[] = {
        {"handle not a number", Command::RamRead, {"x", "0", "1", "2"}, {"0", "T"}},
        {"handle out of range", Command::RamRead, {"100", "0", "1", "2"}, {"0", "T"}},
        {"group too large", Command::RamRead, {"0", "65536", "1", "2"}, {"0", "T"}},
        {"negative value", Command::RamWrite, {"0", "0", "1", "2", "-1"}, {"T"}},
        {"baud not a number", Command::OpenBus, {"COM3", "fast"}, {"-1"}},
        {"driver refuses", Command::OpenBus, {"LPT1", "4800"}, {"-2"}},
        {"station not a number",
         Command::TextExchange,
         {"0", "0", "x", "0", "", "F"},
         {"0", "", "T", "T"}},
        {"time-out of unknown handle", Command::GetTimeOut, {"5"}, {""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bus.execute(request(c.command, c.fields), &firstOwner), c.answer) << c.name;
    // A handle that is actually open still answers GetTimeOut with a number after all these
    // failures.
    EXPECT_EQ(bus.execute(request(Command::GetTimeOut, {"0"}), &firstOwner),
              QList<QByteArray>{"110"});
}

TEST(GatewayBus, OpeningsStopAtOneHundredHandles)
{
    FakeBus driver;
    GatewayBus bus(driver);
    // The handles 0 to HandleCount - 1 are given out in order, one per distinct port name.
    for (int port = 0; port < GatewayBus::HandleCount; ++port) {
        const QByteArray name = "COM" + QByteArray::number(port);
        EXPECT_EQ(bus.execute(request(Command::OpenBus, {name, "4800"}), &firstOwner),
                  QList<QByteArray>{QByteArray::number(port)});
    }
    // With every handle in use, a new port name is refused with -1.
    EXPECT_EQ(bus.execute(request(Command::OpenBus, {"COMX", "4800"}), &firstOwner),
              QList<QByteArray>{"-1"});
    bus.execute(request(Command::CloseBus, {"42"}), &firstOwner);
    // A closed handle is free again, and the next opening reuses number 42.
    EXPECT_EQ(bus.execute(request(Command::OpenBus, {"COMX", "4800"}), &firstOwner),
              QList<QByteArray>{"42"});
}

TEST(GatewayServer, MalformedFramesAreAnsweredOrDroppedWithoutHarm)
{
    FakeBus driver;
    InProcessGateway gateway(driver);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), gateway.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    QElapsedTimer timer;
    timer.start();
    QByteArray greeting;
    while (greeting.size() < 4 && timer.elapsed() < 5000 && socket.waitForReadyRead(100))
        greeting += socket.readAll();
    EXPECT_EQ(greeting, "KIVO");

    QByteArray badChecksum =
        NetFrames::encodeRequest(Command::RamWrite, 3, {"0", "0", "1", "2", "7"});
    badChecksum.back() = static_cast<char>(badChecksum.back() + 1);
    // All requests are written at once, so the server sees them in one stream. Only five of them
    // get answers: OpenBus, the unknown command, the bad checksum, the RamRead with group "abc",
    // and the Enquiry. The garbage gets no answer, and neither does the frame cut off by the
    // Enquiry's STX.
    socket.write(NetFrames::encodeRequest(Command::OpenBus, 1, {"COM1", "4800"}));
    socket.write("garbage\x01\x01");
    socket.write(QByteArray("\x02") + "99\x01" + "2\x01" + "whatever\x01");
    socket.write(badChecksum);
    socket.write(NetFrames::encodeRequest(Command::RamRead, 4, {"0", "abc", "1", "2"}));
    // The start of a frame that never ends, then a good one.
    socket.write(QByteArray("\x02") + "21\x01" + "5\x01" + "0");
    socket.write(NetFrames::encodeRequest(Command::Enquiry, 6, {"0", "0", "1"}));
    socket.flush();

    const QList<NetFrames::Frame> answers =
        readAnswers(socket, {Command::OpenBus, Command::RamWrite, Command::RamWrite,
                             Command::RamRead, Command::Enquiry});
    ASSERT_EQ(answers.size(), 5);
    EXPECT_EQ(NetFrames::checkAnswer(answers[0], Command::OpenBus, 1),
              NetFrames::AnswerCheck::Valid);
    // The unknown command: one error flag.
    EXPECT_EQ(answers[1].fields(), (QList<QByteArray>{"2", "T"}));
    EXPECT_EQ(answers[2].fields(), (QList<QByteArray>{"3", "T"}));
    // The group "abc" is not a number, so the RamRead fails with a zero value and "T".
    EXPECT_EQ(answers[3].fields(), (QList<QByteArray>{"4", "0", "T"}));
    EXPECT_EQ(answers[4].fields(), (QList<QByteArray>{"6", "Module 0.1", "F"}));
    EXPECT_TRUE(answers[4].checksumMatches());
    // The RamWrite with a spoiled checksum must not have reached the driver.
    EXPECT_EQ(driver.ram(0, 1, 2), 0);

    // Another viewer is served as usual.
    TClient client(QStringLiteral("127.0.0.1"), gateway.port(), 2000);
    // A successful openPort through TClient returns a handle above 1000.
    EXPECT_GT(client.openPort("COM1", 4800), 1000);
}

TEST(GatewayServer, AConnectionOverTheLimitIsClosedAtOnce)
{
    FakeBus driver;
    GatewayLimits limits;
    // With room for only two clients, the third connection is closed without any greeting.
    limits.maxClients = 2;
    limits.idleTimeout = {};
    InProcessGateway gateway(driver, {}, limits);
    QTcpSocket first, second, third;
    EXPECT_EQ(greetingOf(first, gateway.port()), "KIVO");
    EXPECT_EQ(greetingOf(second, gateway.port()), "KIVO");
    third.connectToHost(QHostAddress(QHostAddress::LocalHost), gateway.port());
    // The empty array, unlike nullopt, shows the server closed the third connection rather than
    // leaving it waiting.
    EXPECT_EQ(receivedUntilClosed(third), QByteArray()) << "closed without a greeting";

    // A place that becomes free goes to the next client.
    first.abort();
    ASSERT_TRUE(gateway.waitForClosedConnections(1));
    TClient client(QStringLiteral("127.0.0.1"), gateway.port(), 2000);
    const qint32 handle = client.openPort("COM1", 4800);
    ASSERT_GT(handle, 1000);
    driver.setRam(0, 1, 2, 42);
    EXPECT_EQ(readWord(client, handle, 0, 1, 2), 42);
}

TEST(GatewayServer, AConnectionThatSendsNothingIsClosedAfterTheIdleTime)
{
    FakeBus driver;
    GatewayLimits limits;
    limits.maxClients = 1;
    // The idle connection sends nothing after its greeting, so the server closes it after the 100
    // ms idle time without sending more.
    limits.idleTimeout = std::chrono::milliseconds(100);
    InProcessGateway gateway(driver, {}, limits);
    QTcpSocket idle;
    EXPECT_EQ(greetingOf(idle, gateway.port()), "KIVO");
    EXPECT_EQ(receivedUntilClosed(idle), QByteArray());
    ASSERT_TRUE(gateway.waitForClosedConnections(1));

    // Its place is free for a client that talks.
    ScriptedMessages messages;
    TClient client(QStringLiteral("127.0.0.1"), gateway.port(), 2000);
    EXPECT_GT(client.openPort("COM1", 4800), 1000);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(GatewayServer, AnsweredRequestsAreNotKept)
{
    FakeBus driver;
    InProcessGateway gateway(driver);
    // With request recording turned off, answered requests must not accumulate in requests().
    gateway.server().setRecordRequests(false);
    TClient client(QStringLiteral("127.0.0.1"), gateway.port(), 2000);
    const qint32 handle = client.openPort("COM1", 4800);
    ASSERT_GT(handle, 1000);
    for (quint16 param = 0; param < 20; ++param)
        readWord(client, handle, 0, 1, param);
    EXPECT_TRUE(gateway.server().requests().isEmpty());
}

TEST(GatewayServer, WhatItHoldsDoesNotGrowWithTheRequestsAnswered)
{
    FakeBus driver;
    InProcessGateway gateway(driver);
    gateway.server().setRecordRequests(false);
    TClient client(QStringLiteral("127.0.0.1"), gateway.port(), 2000);
    const qint32 handle = client.openPort("COM1", 4800);
    ASSERT_GT(handle, 1000);
    // Each round writes param to the parameter of the same number, reads it back and sends an
    // enquiry, so all three request kinds are served.
    const auto serve = [&](int requests) {
        quint16 error = 1;
        QByteArray text;
        for (int request = 0; request < requests; ++request) {
            const quint16 param = static_cast<quint16>(request);
            client.ramWrite(handle, 0, 1, param, param, error);
            EXPECT_EQ(readWord(client, handle, 0, 1, param), param);
            client.enquiry(handle, 0, 1, text, error);
        }
    };

    serve(10);
    // These holdings are taken after a warm-up of ten rounds. They must equal the holdings after a
    // thousand more rounds: one connection, one open port, nothing recorded and no unsent bytes.
    const GatewayServer::Holdings early = gateway.server().holdings();
    EXPECT_EQ(early.connections, 1);
    EXPECT_EQ(early.recordedRequests, 0);
    EXPECT_EQ(early.unsentBytes, 0);
    EXPECT_EQ(early.openPorts, 1);
    serve(1000);
    EXPECT_EQ(gateway.server().holdings(), early);

    // Connections that came and went are not held either.
    for (int other = 1; other <= 20; ++other) {
        TClient passing(QStringLiteral("127.0.0.1"), gateway.port(), 2000);
        EXPECT_GT(passing.openPort("COM2", 4800), 1000);
    }
    ASSERT_TRUE(gateway.waitForClosedConnections(20));
    TClient last(QStringLiteral("127.0.0.1"), gateway.port(), 2000);
    EXPECT_GT(last.openPort("COM2", 4800), 1000);
    // Only the first client and the last one remain, holding COM1 and COM2, so both connections
    // and ports are counted as 2.
    const GatewayServer::Holdings later = gateway.server().holdings();
    EXPECT_EQ(later.connections, 2);
    EXPECT_EQ(later.openPorts, 2);
    EXPECT_EQ(later.unsentBytes, 0);
}

TEST(GatewayCommandLine, OptionsAreRead)
{
    // Every option is given a non-default value so each settings field can be checked against it.
    // A port of 0 is accepted.
    const GatewayCommandLine line = parseGatewayCommandLine({"kivo-gateway",
                                                             "--listen",
                                                             "0.0.0.0:0",
                                                             "--bus",
                                                             "bus.json",
                                                             "--delay",
                                                             "20",
                                                             "--drop-after",
                                                             "3",
                                                             "--bad-checksum",
                                                             "4",
                                                             "--stale",
                                                             "5",
                                                             "--mute",
                                                             "--greeting",
                                                             "HI",
                                                             "--max-clients",
                                                             "8",
                                                             "--idle-timeout",
                                                             "0"});
    ASSERT_TRUE(line.errorText.isEmpty()) << line.errorText.toStdString();
    const GatewaySettings &settings = line.settings;
    EXPECT_EQ(settings.address, QHostAddress(QStringLiteral("0.0.0.0")));
    EXPECT_EQ(settings.port, 0);
    EXPECT_EQ(settings.busFile, QStringLiteral("bus.json"));
    EXPECT_EQ(settings.faults.delayMs, 20);
    EXPECT_EQ(settings.faults.dropAfter, 3);
    EXPECT_EQ(settings.faults.badChecksum, 4);
    EXPECT_EQ(settings.faults.stale, 5);
    EXPECT_TRUE(settings.faults.mute);
    EXPECT_EQ(settings.faults.greeting, "HI");
    EXPECT_EQ(settings.limits.maxClients, 8);
    EXPECT_EQ(settings.limits.idleTimeout.count(), 0);

    // Without options, the gateway listens on localhost port 1024, greets with "KIVO" and allows
    // 64 clients with a 300-second idle time.
    const GatewayCommandLine defaults = parseGatewayCommandLine({"kivo-gateway"});
    EXPECT_TRUE(defaults.errorText.isEmpty());
    EXPECT_EQ(defaults.settings.address, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(defaults.settings.port, 1024);
    EXPECT_EQ(defaults.settings.faults.greeting, "KIVO");
    EXPECT_EQ(defaults.settings.limits.maxClients, 64);
    EXPECT_EQ(defaults.settings.limits.idleTimeout, std::chrono::seconds(300));
}

TEST(GatewayCommandLine, BadOptionsAreRefused)
{
    // Each line must be refused on its own. The cases are a missing port, a port above 65535, an
    // unresolvable host, a negative delay and a non-numeric stale count. They also include zero
    // clients, an idle time of -1 or too large, both --bus and --driver at once, an unknown option
    // and a stray positional argument.
    const QStringList bad[] = {
        {"kivo-gateway", "--listen", "127.0.0.1"},
        {"kivo-gateway", "--listen", "127.0.0.1:70000"},
        {"kivo-gateway", "--listen", "nohost:1024"},
        {"kivo-gateway", "--delay", "-1"},
        {"kivo-gateway", "--stale", "x"},
        {"kivo-gateway", "--max-clients", "0"},
        {"kivo-gateway", "--idle-timeout", "-1"},
        {"kivo-gateway", "--idle-timeout", "9999999"},
        {"kivo-gateway", "--bus", "a.json", "--driver", "lib.so"},
        {"kivo-gateway", "--frobnicate"},
        {"kivo-gateway", "extra"},
    };
    for (const QStringList &arguments : bad)
        EXPECT_FALSE(parseGatewayCommandLine(arguments).errorText.isEmpty())
            << arguments.join(u' ').toStdString();
    // --help is not an error; it is reported through helpRequested.
    EXPECT_TRUE(parseGatewayCommandLine({"kivo-gateway", "--help"}).helpRequested);
}

TEST(GatewayProgram, ServesABusImageOnAFreePort)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString image = dir.filePath(QStringLiteral("bus.json"));
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bus image holds one module, group 1 station 2, with RAM parameter 300 set to 1234.
    file.write(R"({ "modules": [ { "group": 1, "station": 2, "ram": { "300": 1234 } } ] })");
    file.close();

    QProcess gateway;
    const quint16 port = startGatewayProgram(gateway, {QStringLiteral("--bus"), image});
    ASSERT_NE(port, 0);
    ScriptedMessages messages;
    TClient client(QStringLiteral("127.0.0.1"), port, 2000);
    const qint32 handle = client.openPort("COM1", 4800);
    ASSERT_GT(handle, 1000);
    EXPECT_EQ(readWord(client, handle, 1, 2, 300), 1234);
    quint16 value = 0, error = 0;
    // No module 9.9 exists, so the read must report an error without the client showing a message.
    client.ramRead(handle, 9, 9, 300, value, error);
    EXPECT_NE(error, 0);
    EXPECT_TRUE(messages.shown.isEmpty());

    // The gateway keeps serving until it is stopped, so it is killed and reaped.
    gateway.kill();
    gateway.waitForFinished(5000);
}

TEST(GatewayProgram, ServesADriverLibrary)
{
    QProcess gateway;
    const quint16 port = startGatewayProgram(
        gateway, {QStringLiteral("--driver"), QStringLiteral(KIVO_TEST_DRIVER)});
    ASSERT_NE(port, 0);
    TClient client(QStringLiteral("127.0.0.1"), port, 2000);
    const qint32 handle = client.openPort("COM3", 4800);
    ASSERT_GT(handle, 1000);
    // The test driver's module 0.1 holds three times the parameter number.
    EXPECT_EQ(readWord(client, handle, 0, 1, 100), 300);

    gateway.kill();
    gateway.waitForFinished(5000);
}

TEST(GatewayProgram, ABadCommandLineEndsWithExitCode2)
{
    QProcess gateway;
    gateway.start(binPath(QStringLiteral("kivo-gateway")),
                  {QStringLiteral("--delay"), QStringLiteral("soon")});
    // A bad --delay value makes the program exit by itself with code 2 and name the option on
    // stderr.
    ASSERT_TRUE(gateway.waitForFinished(10000));
    EXPECT_EQ(gateway.exitCode(), 2);
    EXPECT_TRUE(gateway.readAllStandardError().contains("--delay"));
}

TEST(GatewayProgram, KivoctlReachesTheBusThroughIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString image = dir.filePath(QStringLiteral("bus.json"));
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({ "modules": [ { "group": 1, "station": 2, "enquiry": "ABC 1.0",
                                   "ram": { "300": 1234 } } ] })");
    file.close();
    QProcess gateway;
    const quint16 port = startGatewayProgram(gateway, {QStringLiteral("--bus"), image});
    ASSERT_NE(port, 0);
    const QString address = QStringLiteral("127.0.0.1:%1").arg(port);

    // kivoctl runs once per call against the gateway's address. The lambda returns the tool's exit
    // code and puts its stdout in output.
    auto kivoctl = [&](const QStringList &arguments, QByteArray &output) {
        QProcess tool;
        tool.start(binPath(QStringLiteral("kivoctl")),
                   QStringList{QStringLiteral("--net"), address} + arguments);
        EXPECT_TRUE(tool.waitForFinished(20000));
        output = tool.readAllStandardOutput();
        return tool.exitCode();
    };
    QByteArray output;
    EXPECT_EQ(
        kivoctl({QStringLiteral("read"), QStringLiteral("R"), QStringLiteral("1.2.300")}, output),
        0);
    EXPECT_EQ(output, QByteArray("1.2.300 = 1234\n"));
    // Writing "$10" must store and echo 16.
    EXPECT_EQ(kivoctl({QStringLiteral("write"), QStringLiteral("R"), QStringLiteral("1.2.300"),
                       QStringLiteral("$10")},
                      output),
              0);
    EXPECT_EQ(output, QByteArray("1.2.300 = 16\n"));
    EXPECT_EQ(kivoctl({QStringLiteral("enquiry"), QStringLiteral("1.2")}, output), 0);
    EXPECT_EQ(output, QByteArray("ABC 1.0\n"));
    // A read from the absent module 1.9 exits with code 1 and prints the error number instead of a
    // value.
    EXPECT_EQ(
        kivoctl({QStringLiteral("read"), QStringLiteral("R"), QStringLiteral("1.9.300")}, output),
        1);
    EXPECT_EQ(output, QByteArray("1.9.300 error 1\n"));

    gateway.kill();
    gateway.waitForFinished(5000);
}

TEST(GatewayProgram, KivoctlWithoutAGatewayFails)
{
    // A port nobody listens on: the client cannot connect and the tool says so.
    QTcpServer probe;
    // Listening on port 0 and closing right away yields a local port that nothing listens on.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    QProcess tool;
    tool.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // A 100 ms network time-out keeps the failed connection attempt short.
    tool.start(binPath(QStringLiteral("kivoctl")),
               {QStringLiteral("--net"), QStringLiteral("127.0.0.1:%1").arg(port),
                QStringLiteral("--net-timeout"), QStringLiteral("100"), QStringLiteral("read"),
                QStringLiteral("R"), QStringLiteral("1.2.300")});
    ASSERT_TRUE(tool.waitForFinished(20000));
    EXPECT_EQ(tool.exitCode(), 1);
    const QByteArray errors = tool.readAllStandardError();
    // The connection failure must be reported on stderr as this warning, and the tool must exit
    // with code 1.
    EXPECT_TRUE(errors.contains("Warning: Can not connect to Server")) << errors.toStdString();
}
