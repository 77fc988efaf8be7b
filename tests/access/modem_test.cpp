/*
 * Tests the modem path over a simulated or recording bus, with a manual clock that advances during
 * every wait. TModemHandler builds answer lines one character at a time, and
 * TUserModemHandler::DelayUntil waits for any of several backslash-separated patterns.
 * ModemDialing then probes, resets, initialises and dials a SimulatedModem configured from JSON,
 * and checks how results, cancellation, hang-up and bus polling behave. reportModemFailure either
 * appends to the modem log beside the page or shows a message. ModemLine gathers the pieces,
 * builds a fresh ModemDialing on each dial, and gives the modem's commands as "line@baud" strings.
 */
#include "access/busimage.h"
#include "access/kivosystem.h"
#include "access/modemdialing.h"
#include "access/simulatedbus.h"
#include "access/usermodemhandler.h"
#include "core/runstate.h"
#include "recordingbus.h"
#include "support/testseams.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A bus image with one modem on COM2 whose setup is given as JSON text, and a module behind it.
QJsonObject modemImage(const char *modem)
{
    // The module at group 0, station 1 holds 77 at RAM address 10; the modem's JSON becomes the
    // value for COM2.
    const QByteArray text = QByteArray(R"({ "modules": [ { "group": 0, "station": 1,
        "ram": { "10": 77 } } ], "modems": { "COM2": )") +
                            modem + " } }";
    return QJsonDocument::fromJson(text).object();
}

// A port opened on a simulated bus and a dialogue on it, with the clock under the test's
// control: every wait of the dialogue lets the manual clock run.
class ModemLine
{
public:
    // Members are built in declaration order, so the clock exists before the bus and the system
    // before the handler that uses it.
    explicit ModemLine(const QJsonObject &image, qint32 baud = 4800)
        : bus(image)
        , system(bus)
        , handler(system)
    {
        handle = system.InitKivoBusList(QStringLiteral("COM2"), quint16(baud), {}, 0, 0);
        handler.onLogLine = [this](const QString &line) { log.append(line); };
        settings.handle = handle;
        // 9600 maps to 5 and every other rate to 4.
        settings.baudRate = baud == 9600 ? 5 : 4;
        // The doubled backslashes are single ones in the string, as the heard commands below show.
        settings.initString = "AT&F\\N0\\G1&C1%C0&K3Q0E1S0=0";
        settings.dialString = "ATDT0123456";
    }

    DialResult dial()
    {
        ModemDialing dialing(system, handler, settings);
        return dialing.dial();
    }

    const SimulatedModem &modem() const { return *bus.modem(handle); }
    QStringList heardCommands() const
    {
        QStringList lines;
        // Each heard command becomes, for example, "AT@4800".
        for (const auto &heard : modem().heard())
            lines.append(
                QStringLiteral("%1@%2").arg(QString::fromLatin1(heard.line)).arg(heard.baud));
        return lines;
    }

    ManualClock clock;
    SimulatedBus bus;
    TKivoSystemType system;
    TUserModemHandler handler;
    ModemDialSettings settings;
    qint32 handle = -1;
    QStringList log;
};

TEST(ModemHandler, CollectsAnswerLinesCharacterByCharacter)
{
    TModemHandler handler;
    // Empty lines are skipped, and the final line ends with '\r' alone, which is enough to close
    // it.
    for (const char ch : QByteArray("\r\nOK\r\n\r\nCONNECT 9600\r"))
        handler.ReceivedData(ch);
    EXPECT_EQ(handler.Answer(), "CONNECT 9600") << "empty lines do not replace the last one";

    // A line longer than the 128-byte buffer is cut at 127 characters.
    for (int i = 0; i < 200; ++i)
        handler.ReceivedData(char('A' + i % 26));
    handler.ReceivedData('\r');
    EXPECT_EQ(handler.Answer().size(), TModemHandler::MaxLineLength);
    // The kept part is the start of the line: with 'A' + i % 26 it begins "ABCDEFG".
    EXPECT_TRUE(handler.Answer().startsWith("ABCDEFG"));
}

TEST(ModemHandler, WaitsForThePatternsInTurnUntilTheTimeRunsOut)
{
    ManualClock clock;
    RecordingBus driver;
    TKivoSystemType system(driver);
    QByteArray incoming;
    // The modem's characters come from the test: Idle hands them over one at a time.
    struct Feeding : TUserModemHandler
    {
        using TUserModemHandler::TUserModemHandler;
        QByteArray *incoming = nullptr;
        // Each call hands over one queued character; once the queue is empty the base Idle runs,
        // which lets the manual clock advance.
        bool Idle() override
        {
            if (incoming->isEmpty())
                return TUserModemHandler::Idle();
            ReceivedData(incoming->front());
            incoming->remove(0, 1);
            return true;
        }
    } feeding(system);
    feeding.incoming = &incoming;

    // The result is the 1-based position of the first pattern matched, or 0 on timeout. A pattern
    // matches the start of a line, "*" matches any non-empty line, and a line without '\r' never
    // counts.
    const struct
    {
        QByteArray received;
        const char *patterns;
        int index;
    } cases[] = {
        {"\r\nOK\r\n", "OK", 1},
        {"\r\nNO CARRIER\r\n", "CONNECT\\BUSY\\NO CARRIER", 3},
        {"\r\nCONNECT 4800/ARQ\r\n", "CONNECT\\BUSY\\NO CARRIER", 1},
        {"\r\nERROR\r\n", "OK\\ERROR", 2},
        {"\r\nanything\r\n", "*", 1},
        {"\r\n\r\n", "*", 0},
        {"\r\nBUSY", "BUSY", 0},
        {"", "OK", 0},
    };
    for (const auto &c : cases) {
        incoming = c.received;
        const qint64 start = clock.ticks;
        // A timeout of 2 must cost at least 2000 clock ticks whenever nothing matches.
        EXPECT_EQ(feeding.DelayUntil(QString::fromLatin1(c.patterns), 2), c.index)
            << c.received.constData();
        if (c.index == 0) {
            EXPECT_GE(clock.ticks - start, 2000) << "waited the whole time";
        }
    }
}

TEST(ModemDialing, ConnectsToAModemThatIsAlwaysReady)
{
    ModemLine line(modemImage("{}"));
    quint16 value = 0;
    quint16 error = 0;
    // Before dialling, a direct read cannot reach the module behind the modem.
    line.system.KivoRamReadDirekt(line.handle, 0, 1, 10, value, error);
    EXPECT_NE(error, 0) << "the modules lie behind the modem";

    EXPECT_EQ(line.dial(), DialResult::Connected);
    EXPECT_TRUE(line.modem().online());
    // The order is: probe, product code, factory reset, init string, dial.
    EXPECT_EQ(line.heardCommands(),
              QStringList({"AT@4800", "ATI0@4800", "AT&F@4800",
                           "AT&F\\N0\\G1&C1%C0&K3Q0E1S0=0@4800", "ATDT0123456@4800"}));
    EXPECT_TRUE(line.log.contains(QStringLiteral("Simulated modem"))) << "the product code";
    EXPECT_TRUE(line.log.contains(QStringLiteral("CONNECT 4800")));

    line.system.KivoRamReadDirekt(line.handle, 0, 1, 10, value, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(value, 77);

    ModemDialing dialing(line.system, line.handler, line.settings);
    // hangUp returns true only on failure (see the silent-port test), so false here means the line
    // went down.
    EXPECT_FALSE(dialing.hangUp()) << "the line is down";
    EXPECT_FALSE(line.modem().connected());
    EXPECT_EQ(line.log.last(2).first(), QStringLiteral("Modem off hook"));
}

TEST(ModemDialing, ABusyOrDeadLineIsHungUpAndReportedAsFailedConnect)
{
    // Busy, no carrier and no answer at all must each end with ATH and the same failure line.
    for (const char *dial :
         {R"({ "dial": "busy" })", R"({ "dial": "no carrier" })", R"({ "dial": "silence" })"}) {
        ModemLine line(modemImage(dial));
        EXPECT_EQ(line.dial(), DialResult::ConnectFailed) << dial;
        EXPECT_FALSE(line.modem().connected());
        EXPECT_TRUE(line.heardCommands().endsWith(QStringLiteral("ATH@4800"))) << dial;
        EXPECT_EQ(line.log.last(2).first(), QStringLiteral("Connect failed"));
    }
    ModemLine busy(modemImage(R"({ "dial": "busy" })"));
    busy.dial();
    EXPECT_TRUE(busy.log.contains(QStringLiteral("BUSY")));
}

TEST(ModemDialing, SkipsTheEchoedProductCodeCommand)
{
    // With echo on, the modem repeats ATI0, which must not be logged as the product code.
    ModemLine line(modemImage(R"({ "echo": true, "identity": "FASTMODEM 33600" })"));
    EXPECT_EQ(line.dial(), DialResult::Connected);
    EXPECT_TRUE(line.log.contains(QStringLiteral("FASTMODEM 33600")));
    EXPECT_FALSE(line.log.contains(QStringLiteral("ATI0")));
}

TEST(ModemDialing, LogsALongProductCodeCutTo41Characters)
{
    // A 200-character identity must be logged as 41 characters.
    const QByteArray identity(200, 'M');
    ModemLine line(modemImage(("{ \"identity\": \"" + identity + "\" }").constData()));
    EXPECT_EQ(line.dial(), DialResult::Connected);
    EXPECT_TRUE(line.log.contains(QString(41, u'M')));
}

TEST(ModemDialing, AModemAnsweringOnlyAt9600IsInitialisedThereAndThenUsedAtTheBusRate)
{
    ModemLine line(modemImage(R"({ "rate": 9600 })"));
    EXPECT_EQ(line.dial(), DialResult::Connected);
    // Found at 9600 after nothing at 4800; reset and initialised at 9600; found again at the
    // bus's 4800, where the dial string goes.
    EXPECT_EQ(line.heardCommands(), QStringList({"AT@9600", "ATI0@9600", "AT&F@9600",
                                                 "AT&F\\N0\\G1&C1%C0&K3Q0E1S0=0@9600", "AT@4800",
                                                 "ATI0@4800", "ATDT0123456@4800"}));

    // A modem that stays at 9600 cannot be found again at the bus's 4800, so dialling stops there.
    ModemLine stubborn(modemImage(R"({ "rate": 9600, "keepsRate": true })"));
    EXPECT_EQ(stubborn.dial(), DialResult::ModemNotFoundAtBusRate);
    EXPECT_EQ(stubborn.log.last(2).first(),
              QStringLiteral("Can not find the modem on KIVO Baudrate"));

    // A modem that never answers is not found at any rate.
    ModemLine absent(modemImage(R"({ "responds": false })"));
    EXPECT_EQ(absent.dial(), DialResult::ModemNotFound);
    EXPECT_EQ(absent.log.last(2).first(), QStringLiteral("Can not find the modem"));
}

TEST(ModemDialing, WaitsForASlowModem)
{
    // The slow modem's dial delay of 20000 must be waited out, so the clock runs past 20000 ticks
    // before Connected.
    ModemLine line(modemImage(R"({ "delay": 1500, "dialDelay": 20000 })"));
    const qint64 start = line.clock.ticks;
    EXPECT_EQ(line.dial(), DialResult::Connected);
    EXPECT_GT(line.clock.ticks - start, 20000);
}

TEST(ModemDialing, CancelEndsTheDiallingAtOnceWithoutReport)
{
    QTemporaryDir dir;
    // The page directory is pointed at a temporary one so a written modem log would show up there;
    // it is restored at the end.
    const QString pageDir = runState().pageDir;
    runState().pageDir = dir.path();

    ModemLine line(modemImage(R"({ "dial": "silence" })"));
    qint64 cancelledAt = -1;
    // cancelCheck is consulted during the dialogue's waits.
    line.handler.cancelCheck = [&] {
        // The operator presses Cancel while the dial command waits for its answer.
        if (cancelledAt < 0 && line.log.contains(QStringLiteral("ATDT0123456")))
            cancelledAt = line.clock.ticks;
        return cancelledAt >= 0;
    };
    EXPECT_EQ(line.dial(), DialResult::Cancelled);
    // After Cancel, the dial returns within 100 ticks.
    EXPECT_LT(line.clock.ticks - cancelledAt, 100) << "no further waits";
    EXPECT_FALSE(line.log.contains(QStringLiteral("Connect failed")));
    // Cancellation leaves no modem log.
    EXPECT_FALSE(QFile::exists(dir.filePath(QLatin1String(ModemLogName))));
    runState().pageDir = pageDir;
}

TEST(ModemDialing, AFailedHangUpKeepsTheLineMarkedUp)
{
    ManualClock clock;
    // The recording bus never answers, so ATH gets no reply and the hang-up counts as failed.
    RecordingBus silentPort;
    TKivoSystemType system(silentPort);
    const qint32 handle = system.InitKivoBusList(QStringLiteral("COM2"), 4800, {}, 0, 0);
    TUserModemHandler handler(system);
    QStringList log;
    handler.onLogLine = [&](const QString &line) { log.append(line); };
    ModemDialSettings settings;
    settings.handle = handle;
    ModemDialing dialing(system, handler, settings);
    EXPECT_TRUE(dialing.hangUp());
    EXPECT_EQ(log.last(2).first(), QStringLiteral("***FAILED TO HANG UP MODEM***"));
    EXPECT_TRUE(silentPort.callsOf(QStringLiteral("sendString"))
                    .contains(QStringLiteral("sendString %1 ATH\r").arg(handle)));
}

TEST(ModemDialing, PollingPassesOverThePortDuringTheDialogue)
{
    ModemLine line(modemImage("{}"));
    quint16 value = 0;
    quint16 error = 0;
    // The list read enrols the module in polling; the transfer count is then reset to 0.
    line.system.KivoRamReadExList(line.handle, 0, 1, 10, value, error);
    line.bus.resetTransferCount();
    line.handler.cancelCheck = [&] {
        // A scheduler step while the dialogue waits.
        line.system.Handle();
        return false;
    };
    EXPECT_EQ(line.dial(), DialResult::Connected);
    EXPECT_EQ(line.bus.transferCount(), 0);
    line.system.Handle();
    EXPECT_EQ(line.bus.transferCount(), 1);
}

TEST(ModemReport, AppendsToTheModemLogOfTheViewerOrShowsTheMessage)
{
    QTemporaryDir dir;
    // The whole run state is saved and put back at the end.
    const RunState saved = runState();
    runState().pageDir = dir.path();
    runState().pagePath = dir.filePath(QStringLiteral("plant.dff"));

    // true appends to the modem log; false shows a message instead.
    reportModemFailure(QStringLiteral("Connect failed"), true);
    reportModemFailure(ModemDialing::hangUpFailedMessage(), true);
    QFile log(dir.filePath(QStringLiteral("modem.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    // Each entry ends with "\r\n", so splitting on '\n' leaves an empty third part.
    ASSERT_EQ(lines.size(), 3);
    // Each entry ends ";<page path>;<text>\r"; what comes before the path is not checked.
    EXPECT_TRUE(lines[0].endsWith(";" + runState().pagePath.toLatin1() + ";Connect failed\r"))
        << lines[0].constData();
    EXPECT_TRUE(lines[1].endsWith(";***FAILED TO HANG UP MODEM***\r"));
    EXPECT_TRUE(lines[2].isEmpty());

    ScriptedMessages messages;
    reportModemFailure(QStringLiteral("Can not find the modem"), false);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Information);
    // The message is shown as information with only a Cancel button.
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Cancel);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Can not find the modem"));
    runState() = saved;
}

} // namespace
