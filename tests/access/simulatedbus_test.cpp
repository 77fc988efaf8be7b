#include "access/simulatedbus.h"
#include "core/runstate.h"
#include "support/testseams.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Text that does not parse gives an empty QJsonObject rather than an error, so the literals passed
// here must be well-formed JSON objects.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Sets or clears an environment variable for the life of the object.
class EnvironmentVariable
{
public:
    // m_wasSet is kept apart from m_old because qgetenv returns an empty array both for an unset
    // variable and for one set to the empty string. A null value such as QByteArray() unsets the
    // variable, while an empty but non-null value sets it empty.
    EnvironmentVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentVariable()
    {
        // Puts back the exact earlier state: a variable that was unset before is removed again
        // rather than left set to an empty string.
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is stored, so the name must outlive the object; the tests pass string
    // literals.
    const char *m_name;
    QByteArray m_old;
    bool m_wasSet;
};

// Keeps the page directory of the run state for the life of the object.
class PageDirectory
{
public:
    // The directory goes into the shared run state at once, so a SimulatedBus created while this
    // object lives looks for bus.json there.
    explicit PageDirectory(const QString &dir)
        : m_old(runState().pageDir)
    {
        runState().pageDir = dir;
    }
    // Restoring the saved value lets a nested PageDirectory, as in the last block of the lookup
    // test, hand back the outer directory.
    ~PageDirectory() { runState().pageDir = m_old; }

private:
    QString m_old;
};

TEST(SimulatedBus, ReadsModulesFromAnImageFile)
{
    SimulatedBus bus(testDataPath(QStringLiteral("bus/kivoctl.json")));
    const qint32 h = bus.openPort("COM2", 4800);
    ASSERT_GE(h, 0);
    // Each case names a parameter address and the memory to read. Parameter 10 of module 0.1 gives
    // 1234 from RAM but 0 from EEPROM, so the two memories are looked up separately.
    const struct
    {
        quint16 group, station, param;
        bool eeprom;
        quint16 value, error;
    } cases[] = {
        {0, 1, 10, false, 1234, 0},  {0, 1, 11, false, 65535, 0}, {0, 1, 12, false, 0, 0},
        {0, 1, 300, true, 16706, 0}, {0, 1, 10, true, 0, 0},      {2, 5, 10, false, 0, 1},
        {3, 3, 10, false, 0, 1},
    };
    for (const auto &c : cases) {
        // Both outputs start at 99, so the checks prove every read writes value and error, also on
        // failure, where value must come back 0.
        quint16 value = 99;
        quint16 error = 99;
        c.eeprom ? bus.eepromRead(h, c.group, c.station, c.param, value, error)
                 : bus.ramRead(h, c.group, c.station, c.param, value, error);
        EXPECT_EQ(value, c.value) << c.group << "." << c.station << "." << c.param;
        EXPECT_EQ(error, c.error) << c.group << "." << c.station << "." << c.param;
    }
    // Every read counts as one transfer, including the two that found no module; the enquiries
    // below come after this count.
    EXPECT_EQ(bus.transferCount(), int(std::size(cases)));

    QByteArray answer;
    quint16 error = 0;
    bus.enquiry(h, 0, 1, answer, error);
    EXPECT_EQ(answer, "ABC module 1.0");
    // The same answer array is passed again, so the failed enquiry must empty what the previous
    // call left in it.
    bus.enquiry(h, 2, 5, answer, error);
    EXPECT_EQ(error, 1);
    EXPECT_TRUE(answer.isEmpty());
}

TEST(SimulatedBus, RefusesBrokenImagesNamingTheEntry)
{
    // Each image breaks one rule, for example group 64, a RAM value of 70000, the same module
    // twice, or COM2 given again as com2. The test requires only that fromJson fails and that the
    // error text contains the index, key or value that locates the entry.
    const struct
    {
        const char *image;
        const char *mentions;
    } cases[] = {
        {R"({ "modules": [ { "group": 0 } ] })", "modules[0]"},
        {R"({ "modules": [ { "group": 64, "station": 1 } ] })", "modules[0].group"},
        {R"({ "modules": [ { "group": 0, "station": 1, "ram": { "x": 1 } } ] })", "\"x\""},
        {R"({ "modules": [ { "group": 0, "station": 1, "ram": { "1": 70000 } } ] })", "70000"},
        {R"({ "modules": [ { "group": 0, "station": 1, "ram": { "1": { "wave": "saw" } } } ] })",
         "wave"},
        {R"({ "modules": [ { "group": 0, "station": 1, "colour": 1 } ] })", "colour"},
        {R"({ "modules": [ { "group": 0, "station": 1, "heatmeter": { "840hex": "0x" } } ] })",
         "840hex"},
        {R"({ "modules": [ { "group": 0, "station": 1 }, { "group": 0, "station": 1 } ] })",
         "twice"},
        {R"({ "timing": "fast" })", "timing"},
        {R"({ "modems": { "LPT1": {} } })", "LPT1"},
        {R"({ "modems": { "COM2": { "dial": "maybe" } } })", "modems[\"COM2\"].dial"},
        {R"({ "modems": { "COM2": { "echo": 1 } } })", "echo"},
        {R"({ "modems": { "COM2": { "speed": 9600 } } })", "speed"},
        {R"({ "modems": { "COM2": {}, "com2": {} } })", "twice"},
        {R"({ "modems": [] })", "modems"},
    };
    for (const auto &c : cases) {
        QString errorText;
        EXPECT_FALSE(BusImage::fromJson(json(c.image), &errorText)) << c.image;
        EXPECT_TRUE(errorText.contains(QLatin1String(c.mentions))) << errorText.toStdString();
    }
}

TEST(SimulatedBus, ImageErrorLeavesEveryModuleSilentWithAWarning)
{
    ScriptedMessages messages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Truncated JSON, so reading the image fails.
    file.write("{ \"modules\": [ ");
    file.close();

    EnvironmentVariable sim("KIVO_SIM", path.toLocal8Bit());
    SimulatedBus bus;
    const qint32 h = bus.openPort("COM1", 4800);
    // The broken image is reported once, as a warning naming the file, and the port still opens;
    // afterwards no module answers on it.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Warning);
    EXPECT_TRUE(messages.shown[0].text.contains(path));
    quint16 value = 0;
    quint16 error = 0;
    bus.ramRead(h, 0, 1, 1, value, error);
    EXPECT_NE(error, 0);
}

TEST(SimulatedBus, FindsItsImageThroughTheEnvironmentOrThePageDirectory)
{
    QTemporaryDir pageDir;
    // The page directory gets the shared image under the name bus.json, the file looked up when
    // KIVO_SIM is unset.
    ASSERT_TRUE(QFile::copy(testDataPath(QStringLiteral("bus/kivoctl.json")),
                            pageDir.filePath(QStringLiteral("bus.json"))));
    PageDirectory page(pageDir.path());
    quint16 value = 0;
    quint16 error = 0;
    {
        // A null value unsets KIVO_SIM, so the image must come from the page directory; 1234 is
        // parameter 10 of module 0.1 there.
        EnvironmentVariable sim("KIVO_SIM", QByteArray());
        SimulatedBus bus;
        const qint32 h = bus.openPort("COM1", 4800);
        bus.ramRead(h, 0, 1, 10, value, error);
        EXPECT_EQ(value, 1234);
    }
    {
        QTemporaryDir other;
        QFile image(other.filePath(QStringLiteral("other.json")));
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write(R"({ "modules": [ { "group": 0, "station": 1, "ram": { "10": 77 } } ] })");
        image.close();
        // KIVO_SIM wins over the page directory, which still holds bus.json: the read gives 77
        // from this file, not 1234.
        EnvironmentVariable sim("KIVO_SIM", image.fileName().toLocal8Bit());
        SimulatedBus bus;
        const qint32 h = bus.openPort("COM1", 4800);
        bus.ramRead(h, 0, 1, 10, value, error);
        EXPECT_EQ(value, 77);

        // A relative name is taken from where the program started, though the viewer has
        // moved into the page's directory by the time the port opens.
        const QString started = QDir::currentPath();
        // The bus is created while the current directory holds other.json and opened only after
        // moving to the page directory. Reading 77 shows the relative name was resolved when the
        // bus was created.
        ASSERT_TRUE(QDir::setCurrent(other.path()));
        EnvironmentVariable relative("KIVO_SIM", "other.json");
        SimulatedBus startedHere;
        ASSERT_TRUE(QDir::setCurrent(pageDir.path()));
        const qint32 port = startedHere.openPort("COM1", 4800);
        // The working directory is restored before reading, so the remaining checks and later
        // tests run where they started.
        QDir::setCurrent(started);
        value = 0;
        startedHere.ramRead(port, 0, 1, 10, value, error);
        EXPECT_EQ(value, 77);
    }
    {
        // No image anywhere: a silent bus, and nothing to complain about.
        ScriptedMessages messages;
        EnvironmentVariable sim("KIVO_SIM", QByteArray());
        QTemporaryDir empty;
        // No KIVO_SIM and an empty page directory leave no image at all; unlike the broken file,
        // this shows no message.
        PageDirectory emptyPage(empty.path());
        SimulatedBus bus;
        const qint32 h = bus.openPort("COM1", 4800);
        bus.ramRead(h, 0, 1, 10, value, error);
        EXPECT_NE(error, 0);
        EXPECT_TRUE(messages.shown.isEmpty());
    }
}

TEST(SimulatedBus, OpensSerialPortsOnceEach)
{
    ScriptedMessages messages;
    SimulatedBus bus(QJsonObject{});
    const qint32 com1 = bus.openPort("COM1", 4800);
    // Port names match without regard to case, and COM1 and COM9 get different handles.
    const qint32 com9 = bus.openPort("com9", 9600);
    EXPECT_GE(com1, 0);
    EXPECT_LT(com1, 1000);
    EXPECT_GE(com9, 0);
    EXPECT_NE(com1, com9);
    // Only COM1 to COM9 open: COM0, two-digit numbers, other device names and the empty name are
    // all refused.
    for (const char *bad : {"COM0", "COM10", "LPT1", ""})
        EXPECT_EQ(bus.openPort(bad, 4800), SimulatedBus::OpenErrorNoSuchPort) << bad;
    EXPECT_EQ(bus.openPort("COM1", 4800), SimulatedBus::OpenErrorPortInUse);

    // For the in-use code and a second argument of 0, the warning text must contain COM1 and -3;
    // only these substrings are checked.
    bus.showOpenError(SimulatedBus::OpenErrorPortInUse, 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Warning);
    EXPECT_TRUE(messages.shown[0].text.contains(QLatin1String("COM1")));
    EXPECT_TRUE(messages.shown[0].text.contains(QLatin1String("-3")));

    bus.closePort(com1);
    // Closing frees the port, and opening it again returns the handle it had before.
    EXPECT_EQ(bus.openPort("COM1", 4800), com1);
    EXPECT_EQ(bus.version(), 3000);
}

TEST(SimulatedBus, KeepsTimeOutPerPort)
{
    SimulatedBus bus(QJsonObject{});
    const qint32 a = bus.openPort("COM1", 4800);
    const qint32 b = bus.openPort("COM2", 4800);
    // Each opened port starts with a time-out of 110, and setting one port leaves the other at
    // that default.
    EXPECT_EQ(bus.getTimeOut(a), 110);
    bus.setTimeOut(a, 250);
    EXPECT_EQ(bus.getTimeOut(a), 250);
    EXPECT_EQ(bus.getTimeOut(b), 110);
}

TEST(SimulatedBus, WritesChangeTheSimulatedMemory)
{
    // Module 1.3 is in the image but marked silent, so writes to it fail.
    SimulatedBus bus(json(R"({ "modules": [ { "group": 1, "station": 2 },
                                           { "group": 1, "station": 3, "silent": true } ] })"));
    const qint32 h = bus.openPort("COM1", 4800);
    quint16 error = 9;
    quint16 value = 0;
    bus.ramWrite(h, 1, 2, 10, 4321, error);
    EXPECT_EQ(error, 0);
    // memoryWrite goes to EEPROM: RAM parameter 10 keeps 4321 while EEPROM parameter 10 reads back
    // 99.
    bus.memoryWrite(h, 1, 2, 10, 99, error);
    bus.ramRead(h, 1, 2, 10, value, error);
    EXPECT_EQ(value, 4321);
    bus.eepromRead(h, 1, 2, 10, value, error);
    EXPECT_EQ(value, 99);
    bus.ramWrite(h, 1, 3, 10, 1, error);
    EXPECT_NE(error, 0);
    // A handle openPort never returned gives ErrorPortClosed rather than a missing-module error.
    bus.ramRead(h + 100, 1, 2, 10, value, error);
    EXPECT_EQ(error, SimulatedBus::ErrorPortClosed);
}

TEST(SimulatedBus, TextExchangeAnswersMeterRequestsAndOtherwiseSwapsTheModuleText)
{
    SimulatedBus bus(json(R"({ "modules": [
        { "group": 0, "station": 1, "text": "module text",
          "heatmeter": { "820": "telegram 820", "840hex": "0102ff00" } },
        { "group": 0, "station": 2, "text": "plain" } ] })"));
    const qint32 h = bus.openPort("COM1", 4800);
    // The cases run in order on one bus. For module 0.1, which has a heatmeter, an empty request
    // gets the 820 telegram, even after "new text". A single 0x01 byte gets the 840hex bytes
    // decoded, and other text comes back as sent. Module 0.2 has no heatmeter, so an empty request
    // gets its text "plain" and 0x01 comes back as is.
    const struct
    {
        quint16 station;
        QByteArray send;
        QByteArray answer;
    } cases[] = {
        {1, QByteArray(), "telegram 820"},
        {1, QByteArray(1, '\x01'), QByteArray("\x01\x02\xff\x00", 4)},
        {1, "new text", "new text"},
        {1, QByteArray(), "telegram 820"},
        {2, QByteArray(), "plain"},
        {2, QByteArray(1, '\x01'), QByteArray(1, '\x01')},
    };
    for (const auto &c : cases) {
        QByteArray received;
        quint16 error = 9;
        quint16 status2 = 9;
        bus.textExchange(h, 0, c.station, c.send, received, false, error, status2);
        // Compared as hex so the binary bytes of the 840 answer are readable in failure output.
        EXPECT_EQ(received.toHex(), c.answer.toHex()) << c.send.toHex().constData();
        EXPECT_EQ(error, 0);
    }
}

TEST(SimulatedBus, MemoryTextsAreThePairOfTheParameter)
{
    SimulatedBus bus(json(R"({ "modules": [ { "group": 0, "station": 1,
        "memtext": { "300": ["first text", "second text"], "301": ["only one"] } } ] })"));
    const qint32 h = bus.openPort("COM1", 4800);
    QByteArray text1;
    QByteArray text2;
    quint16 error = 9;
    bus.memTextExchange(h, 0, 1, 300, text1, text2, error);
    EXPECT_EQ(text1, "first text");
    EXPECT_EQ(text2, "second text");
    EXPECT_EQ(error, 0);
    // A memtext entry with one text leaves text2 empty.
    bus.memTextExchange(h, 0, 1, 301, text1, text2, error);
    EXPECT_EQ(text1, "only one");
    EXPECT_TRUE(text2.isEmpty());
}

TEST(SimulatedBus, WavesFollowTheTickCountUntilWritten)
{
    ManualClock clock;
    // All three waves start at min on tick 0 and repeat every period. The ramp rises one per tick
    // from 0, reaching 250 at tick 250. The sine gives 100, 200 and 300 at ticks 0, 250 and 500
    // and is back to 100 at 999. The square stays at 5 for the first half period and 9 for the
    // second. At tick 1000 each is back at its tick-0 value.
    SimulatedBus bus(json(R"({ "modules": [ { "group": 0, "station": 1, "ram": {
        "1": { "wave": "ramp", "min": 0, "max": 1000, "period": 1000 },
        "2": { "wave": "sine", "min": 100, "max": 300, "period": 1000 },
        "3": { "wave": "square", "min": 5, "max": 9, "period": 1000 } } } ] })"));
    const qint32 h = bus.openPort("COM1", 4800);
    const struct
    {
        qint64 tick;
        quint16 ramp, sine, square;
    } cases[] = {
        {0, 0, 100, 5},     {250, 250, 200, 5}, {500, 500, 300, 9},
        {999, 999, 100, 9}, {1000, 0, 100, 5},
    };
    for (const auto &c : cases) {
        clock.ticks = c.tick;
        quint16 value = 0;
        quint16 error = 0;
        bus.ramRead(h, 0, 1, 1, value, error);
        EXPECT_EQ(value, c.ramp) << c.tick;
        bus.ramRead(h, 0, 1, 2, value, error);
        EXPECT_EQ(value, c.sine) << c.tick;
        bus.ramRead(h, 0, 1, 3, value, error);
        EXPECT_EQ(value, c.square) << c.tick;
    }
    quint16 error = 0;
    quint16 value = 0;
    // Writing a wave parameter replaces the wave with a fixed value: 42 holds at tick 700, where
    // the ramp would give 700.
    bus.ramWrite(h, 0, 1, 1, 42, error);
    clock.ticks = 700;
    bus.ramRead(h, 0, 1, 1, value, error);
    EXPECT_EQ(value, 42);
}

TEST(SimulatedBus, BusTimingSpendsTheCharactersAndTheTimeOut)
{
    ManualClock clock;
    // With timing set to bus, transfers move the clock by their line time; the second bus below
    // has no timing and leaves the clock alone.
    SimulatedBus bus(json(R"({ "timing": "bus", "modules": [ { "group": 0, "station": 1 } ] })"));
    const qint32 h = bus.openPort("COM1", 4800);
    // Two repeats and a time-out of 100 make a read of a missing station wait at least 2 × 100
    // ticks before it fails.
    bus.setRepeats(h, 2);
    bus.setTimeOut(h, 100);
    quint16 value = 0;
    quint16 error = 0;
    bus.ramRead(h, 0, 1, 1, value, error);
    // One good read costs 12 × 11 × 1000 / 4800 = 27.5 ticks, checked within 2.
    const qint64 answered = clock.ticks;
    // Twelve characters of eleven bits at 4800 bit/s.
    EXPECT_NEAR(double(answered), 12 * 11 * 1000.0 / 4800, 2.0);

    // Station 0.9 is not in the image, so every try runs into the time-out.
    bus.ramRead(h, 0, 9, 1, value, error);
    EXPECT_GE(clock.ticks - answered, 200) << "two tries, each waiting the time-out";

    SimulatedBus quick(json(R"({ "modules": [ { "group": 0, "station": 1 } ] })"));
    const qint32 q = quick.openPort("COM1", 4800);
    const qint64 before = clock.ticks;
    // Without bus timing, even a failing read leaves the clock where it was.
    quick.ramRead(q, 0, 9, 1, value, error);
    EXPECT_EQ(clock.ticks, before);
}

TEST(SimulatedBus, ModemAnswersLikeAHayesModemThatIsAlwaysReady)
{
    SimulatedBus bus(QJsonObject{});
    const qint32 h = bus.openPort("COM1", 4800);
    // One character goes out through sendChar and longer text through sendString. Then everything
    // received is drained, and each getChar must report status 0 while characters remain.
    const auto exchange = [&](const QByteArray &sent) {
        if (sent.size() == 1)
            bus.sendChar(h, sent[0]);
        else
            bus.sendString(h, sent);
        QByteArray answer;
        while (bus.charReceived(h) != 0) {
            qint32 status = 9;
            answer.append(char(bus.getChar(h, status)));
            EXPECT_EQ(status, 0);
        }
        return answer;
    };
    // An image without modems still gives COM1 a modem that answers commands with "\r\nOK\r\n" and
    // stays quiet on an empty command line.
    EXPECT_EQ(exchange("AT\r"), "\r\nOK\r\n");
    EXPECT_EQ(exchange("AT&F\\N0\r"), "\r\nOK\r\n");
    EXPECT_EQ(exchange("\r"), "");
    bus.setCommFormat(h, 9600, 8, 0, 0, 0);
    // The CONNECT rate follows the port: 9600 after setCommFormat, and 4800 after setBusCommFormat
    // below.
    EXPECT_EQ(exchange("ATDT0123\r"), "\r\nCONNECT 9600\r\n");
    EXPECT_TRUE(bus.modem(h)->online());
    EXPECT_EQ(exchange("AT\r"), "") << "online, commands go to the far end";
    // Once online, only the +++ escape is taken as a command. It returns to command mode with the
    // connection kept, and ATH then drops it.
    EXPECT_EQ(exchange("+++"), "\r\nOK\r\n");
    EXPECT_TRUE(bus.modem(h)->connected());
    EXPECT_EQ(exchange("ATH\r"), "\r\nOK\r\n");
    EXPECT_FALSE(bus.modem(h)->connected());
    bus.setBusCommFormat(h);
    EXPECT_EQ(exchange("ATD5\r"), "\r\nCONNECT 4800\r\n");

    qint32 status = 0;
    // With nothing received, getChar returns 0 with a nonzero status, and sendChar on an unknown
    // handle returns -1.
    EXPECT_EQ(bus.getChar(h, status), 0);
    EXPECT_NE(status, 0);
    EXPECT_EQ(bus.sendChar(h + 50, 'A'), -1);
}

TEST(SimulatedBus, TestsCanCountAndChangeTheBus)
{
    SimulatedBus bus(QJsonObject{});
    const qint32 h = bus.openPort("COM1", 4800);
    // setRamValue and setEEPromValue create module 5.6 in an empty image. Reads through the port
    // see it, and setSilent then stops it answering.
    bus.setRamValue(5, 6, 7, 8);
    bus.setEEPromValue(5, 6, 7, 9);
    EXPECT_EQ(bus.ramValue(5, 6, 7), 8);
    EXPECT_EQ(bus.eepromValue(5, 6, 7), 9);
    quint16 value = 0;
    quint16 error = 0;
    bus.ramRead(h, 5, 6, 7, value, error);
    EXPECT_EQ(value, 8);
    bus.setSilent(5, 6, true);
    bus.ramRead(h, 5, 6, 7, value, error);
    EXPECT_NE(error, 0);
    // Both reads count, including the one the silent module refused.
    EXPECT_EQ(bus.transferCount(), 2);
    bus.resetTransferCount();
    EXPECT_EQ(bus.transferCount(), 0);
}

// Everything the modem dialogue gets back for what it sent.
QByteArray exchange(SimulatedBus &bus, qint32 h, const QByteArray &sent)
{
    // Unlike the lambda above, this always uses sendString and ignores status. An empty string
    // therefore just collects what has arrived so far, which the delayed-answer test relies on.
    bus.sendString(h, sent);
    QByteArray answer;
    while (bus.charReceived(h) != 0) {
        qint32 status = 0;
        answer.append(char(bus.getChar(h, status)));
    }
    return answer;
}

TEST(SimulatedBus, ModemOfTheImageEchoesAndKeepsItsRateAndAnswersLate)
{
    ManualClock clock;
    // The modem is keyed as com3, and the port opens as COM3.
    SimulatedBus bus(json(R"({ "modems": { "com3": {
        "echo": true, "rate": 9600, "delay": 500, "identity": "M1" } } })"));
    const qint32 h = bus.openPort("COM3", 4800);
    // The modem keeps its configured 9600: at the port's opening rate of 4800 it understands
    // nothing and answers nothing.
    EXPECT_EQ(exchange(bus, h, "AT\r"), "") << "nothing understood at 4800";
    bus.setCommFormat(h, 9600, 8, 0, 0, 0);
    // With echo on, the command comes back at once; the reply arrives only after the 500-tick
    // delay and is fetched by sending an empty string.
    EXPECT_EQ(exchange(bus, h, "AT\r"), "AT\r") << "the echo at once, the answer later";
    clock.advance(500);
    EXPECT_EQ(exchange(bus, h, ""), "\r\nOK\r\n");
    // ATE0 is still echoed because echo is on when it arrives. Its OK comes with the next exchange
    // after the delay. ATI0, no longer echoed, gets M1 and OK 500 ticks later.
    EXPECT_EQ(exchange(bus, h, "ATE0\r"), "ATE0\r");
    clock.advance(500);
    EXPECT_EQ(exchange(bus, h, "ATI0\r"), "\r\nOK\r\n");
    clock.advance(500);
    EXPECT_EQ(exchange(bus, h, ""), "\r\nM1\r\n\r\nOK\r\n");
    // A factory reset restores the echo and lets the modem follow the port's rate.
    exchange(bus, h, "AT&F\r");
    bus.setBusCommFormat(h);
    clock.advance(500);
    // After AT&F the port drops back to 4800 and the modem still understands it. The output is the
    // delayed OK of AT&F followed by the restored echo of the new AT.
    EXPECT_EQ(exchange(bus, h, "AT\r"), "\r\nOK\r\nAT\r");
}

TEST(SimulatedBus, ModulesBehindAModemAnswerOnlyWhileItIsConnected)
{
    // COM2's modem answers any dial with BUSY, COM3's modem has default settings, and COM4 has no
    // modem entry.
    SimulatedBus bus(json(R"({ "modules": [ { "group": 0, "station": 1 } ],
                              "modems": { "COM2": { "dial": "busy" }, "COM3": {} } })"));
    const qint32 busy = bus.openPort("COM2", 4800);
    const qint32 line = bus.openPort("COM3", 4800);
    const qint32 direct = bus.openPort("COM4", 4800);
    quint16 value = 0;
    quint16 error = 0;
    const auto answers = [&](qint32 h) {
        bus.ramRead(h, 0, 1, 1, value, error);
        return error == 0;
    };
    EXPECT_TRUE(answers(direct)) << "no modem in the image: the bus is on the port";
    // Before dialling, module 0.1 cannot be reached through COM3's modem.
    EXPECT_FALSE(answers(line));
    EXPECT_EQ(exchange(bus, busy, "ATD1\r"), "\r\nBUSY\r\n");
    EXPECT_FALSE(answers(busy));
    EXPECT_EQ(exchange(bus, line, "ATD1\r"), "\r\nCONNECT 4800\r\n");
    EXPECT_TRUE(answers(line));
    // Escaping and hanging up ends the connection, so the module is unreachable again.
    exchange(bus, line, "+++");
    exchange(bus, line, "ATH\r");
    EXPECT_FALSE(answers(line));
}

TEST(SimulatedBus, ImageWrittenAsJsonReadsBackTheSame)
{
    // The image sets every kind of entry, including -1 in RAM, a $-prefixed EEPROM key, a control
    // character in the text and a list of 840 telegrams, which the checks below read back.
    const QJsonObject original = json(R"({ "modules": [
        { "group": 0, "station": 1, "enquiry": "ABC module", "text": "t\u0001",
          "ram": { "1": 5, "2": -1, "3": { "wave": "sine", "min": 2, "max": 9, "period": 50 } },
          "eeprom": { "$100": 7 }, "memtext": { "4": ["a", "b"] },
          "heatmeter": { "840hex": ["0102", "0304"], "step": 700 } },
        { "group": 5, "station": 63, "silent": true } ],
        "timing": "bus",
        "modems": { "COM2": { "dial": "no carrier", "echo": true, "rate": 9600,
                              "keepsRate": true, "delay": 3, "dialDelay": 4,
                              "identity": "X", "device": "/dev/null" } } })");
    const std::optional<BusImage> image = BusImage::fromJson(original);
    ASSERT_TRUE(image);
    const QJsonObject written = image->toJson();
    const std::optional<BusImage> again = BusImage::fromJson(written);
    ASSERT_TRUE(again);
    // The written form is stable: parsing it and writing again gives the same JSON. The modems
    // part must match the input exactly, so every modem key given here survives as written.
    EXPECT_EQ(again->toJson(), written);
    EXPECT_EQ(written.value(QLatin1String("modems")), original.value(QLatin1String("modems")));
    const SimulatedModule *module = again->module(0, 1);
    ASSERT_TRUE(module);
    // -1 is stored in 16 bits and reads back as 0xFFFF. "$100" names EEPROM parameter 256, i.e.
    // hexadecimal 100.
    EXPECT_EQ(module->ram.value(2).valueAt(0), 0xFFFF);
    // At tick 25, half of period 50, the sine is at its max of 9, as in the wave test.
    EXPECT_EQ(module->ram.value(3).valueAt(25), 9);
    EXPECT_EQ(module->eeprom.value(256).valueAt(0), 7);
    EXPECT_EQ(module->text, QByteArray("t\x01"));
    // With a step of 700, the telegram at 700 is the second list entry, 0304.
    EXPECT_EQ(module->meter840->at(700), QByteArray("\x03\x04"));
    EXPECT_TRUE(again->module(5, 63)->silent);
    EXPECT_EQ(again->timing(), BusImage::Timing::Bus);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.json"));
    ASSERT_TRUE(image->toFile(path));
    QString errorText;
    const std::optional<BusImage> fromFile = BusImage::fromFile(path, &errorText);
    ASSERT_TRUE(fromFile) << errorText.toStdString();
    EXPECT_EQ(fromFile->toJson(), written);
    // Writing into a directory that does not exist fails and fills in errorText.
    EXPECT_FALSE(image->toFile(dir.filePath(QStringLiteral("missing/out.json")), &errorText));
    EXPECT_FALSE(errorText.isEmpty());
}

// A pseudo-terminal standing in for a modem on a serial device.
class PseudoTerminal
{
public:
    // posix_openpt gives the master side, and after grantpt and unlockpt, ptsname names the slave
    // device the bus opens. If any step fails, device() stays empty and the test stops at its
    // first assertion.
    PseudoTerminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_device = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~PseudoTerminal()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    QString device() const { return m_device; }
    // Reads what the port sent, waiting at most a second for the first byte.
    QByteArray read()
    {
        QByteArray data;
        pollfd fd{m_master, POLLIN, 0};
        // The first wait lasts up to a second. After data arrives, each further wait is 50 ms, so
        // the read ends once the port has been quiet for 50 ms or read fails.
        while (::poll(&fd, 1, data.isEmpty() ? 1000 : 50) > 0) {
            char buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            data.append(buffer, n);
        }
        return data;
    }
    void write(const QByteArray &data)
    {
        // The write must go through whole, or part of the modem's answer would be lost.
        EXPECT_EQ(::write(m_master, data.constData(), size_t(data.size())), data.size());
    }

private:
    int m_master = -1;
    QString m_device;
};

TEST(SimulatedBus, AModemOnADeviceIsReachedThroughTheSerialPort)
{
    PseudoTerminal modem;
    ASSERT_FALSE(modem.device().isEmpty());
    // A device entry for COM4 connects that port to the given device instead of the built-in
    // modem.
    SimulatedBus bus(
        QJsonObject{{QStringLiteral("modems"),
                     QJsonObject{{QStringLiteral("COM4"),
                                  QJsonObject{{QStringLiteral("device"), modem.device()}}}}}});
    const qint32 h = bus.openPort("COM4", 4800);
    ASSERT_GT(h, 0);
    bus.setCommFormat(h, 9600, 8, 0, 0, 0);
    // sendString and sendChar return the number of characters written, and both arrive on the
    // pseudo-terminal in order.
    EXPECT_EQ(bus.sendString(h, "AT\r"), 3);
    EXPECT_EQ(bus.sendChar(h, 'Z'), 1);
    EXPECT_EQ(modem.read(), "AT\rZ");
    modem.write("\r\nOK\r\n");
    QByteArray answer;
    // The answer comes through the device asynchronously. The loop therefore polls charReceived,
    // sleeping 1 ms when nothing is there, for about 1000 tries at most until all six characters
    // are in.
    for (int tries = 0; tries < 1000 && answer.size() < 6; ++tries) {
        if (bus.charReceived(h) == 0) {
            QThread::msleep(1);
            continue;
        }
        qint32 status = 1;
        answer.append(char(bus.getChar(h, status)));
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(answer, "\r\nOK\r\n");
    bus.closePort(h);

    ScriptedMessages messages;
    SimulatedBus missing(json(R"({ "modems": { "COM5": { "device": "/dev/no-such-modem" } } })"));
    const qint32 refused = missing.openPort("COM5", 4800);
    // A device that cannot be opened makes openPort fail with OpenErrorDevice, and showOpenError
    // names the device path.
    EXPECT_EQ(refused, SimulatedBus::OpenErrorDevice);
    missing.showOpenError(refused, 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(QLatin1String("/dev/no-such-modem")));
}

} // namespace
