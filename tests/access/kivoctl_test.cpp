/*
 * Tests the kivoctl command-line tool in two ways. parseKivoctlArguments and runKivoctl are called
 * in process against a SimulatedBus wrapped in TKivoSystemType, and the built binary is started
 * through QProcess with a bus image (--bus) or a driver library (--driver). The in-process tests
 * check parsing, defaults and usage errors. The process tests check the exit codes (0 on success,
 * 1 for a bus or transfer failure, 2 for a usage error), what goes to standard output, and the
 * cause written to standard error. The commissioning tests cover search, and save, append and load
 * of module memory through configuration files.
 */
#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "kivoctl.h"
#include "support/testseams.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Splits a command line on spaces and drops empty pieces, so the empty line gives an empty list;
// the refusal test expects that empty list to be a usage error.
QStringList words(const char *line)
{
    return QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
}

// The port name comes back upper-cased (com3 gives COM3), and format 8o1 gives parity 1. With no
// options the parser fills in COM2, 4800 baud, parity 2, and leaves the timeout and repeats at
// zero.
TEST(KivoctlArguments, AcceptsCommandsAndOptions)
{
    const KivoctlRequest request = parseKivoctlArguments(
        words("--port com3 --baud 9600 --format 8o1 --timeout 200 --repeats 4 read R 0.1.10"));
    EXPECT_EQ(request.options.port, QStringLiteral("COM3"));
    EXPECT_EQ(request.options.baud, 9600);
    EXPECT_EQ(request.options.parity, 1);
    EXPECT_EQ(request.options.timeOut, 200);
    EXPECT_EQ(request.options.repeats, 4);
    EXPECT_TRUE(request.action);

    const KivoctlRequest defaults = parseKivoctlArguments(words("enquiry 0.1"));
    EXPECT_EQ(defaults.options.port, QStringLiteral("COM2"));
    EXPECT_EQ(defaults.options.baud, 4800);
    EXPECT_EQ(defaults.options.parity, 2);
    EXPECT_FALSE(defaults.options.timeOut);
    EXPECT_FALSE(defaults.options.repeats);

    const KivoctlRequest viaNet =
        parseKivoctlArguments(words("--net gateway.plant:2024 --net-timeout 500 read R 0.1.10"));
    EXPECT_EQ(viaNet.options.netHost, QStringLiteral("gateway.plant"));
    EXPECT_EQ(viaNet.options.netPort, 2024);
    EXPECT_EQ(viaNet.options.netTimeOut, 500);
    // A --net value without a port part takes port 1024.
    EXPECT_EQ(parseKivoctlArguments(words("--net 10.0.0.5 enquiry 0.1")).options.netPort, 1024);

    EXPECT_TRUE(parseKivoctlArguments(words("--help")).helpRequested);
}

// Each line must throw KivoctlUsageError. They cover an unknown command, missing or extra
// operands, a bad memory letter, group 64, parameter 65536, values outside 0..65535 or not
// numeric, an enquiry with three parts, bad ports, baud rates and formats, zero timeouts or
// repeats, bus sources that exclude each other, an unknown option, and an option without its
// value.
TEST(KivoctlArguments, RefusesWrongArguments)
{
    const char *wrong[] = {
        "",
        "fly 0.1",
        "read R",
        "read R 0.1.10 extra",
        "read X 0.1.10",
        "read R 0.1",
        "read R 64.1.10",
        "read R 0.1.65536",
        "read R a.b.c",
        "write P 0.1.10 65536",
        "write P 0.1.10 -1",
        "write P 0.1.10 ten",
        "enquiry 0.1.2",
        "--port COM0 read R 0.1.1",
        "--port LPT1 read R 0.1.1",
        "--baud 1000 read R 0.1.1",
        "--format 7e2 read R 0.1.1",
        "--timeout 0 read R 0.1.1",
        "--repeats 0 read R 0.1.1",
        "--bus a.json --driver b.so read R 0.1.1",
        "--net gw --bus a.json read R 0.1.1",
        "--net :1024 read R 0.1.1",
        "--net gw:0 read R 0.1.1",
        "--net gw --net-timeout 0 read R 0.1.1",
        "--colour red read R 0.1.1",
        "--port",
    };
    for (const char *line : wrong)
        EXPECT_THROW(parseKivoctlArguments(words(line)), KivoctlUsageError) << line;
}

// Each write of a text to RAM 0.1.7 runs through runKivoctl and must return KivoctlDone. "$1F" and
// "0x10" are read as hexadecimal, giving 31 and 16. The tool echoes the number it wrote, and the
// simulated RAM then holds that number.
TEST(KivoctlArguments, WriteValueTakesDecimalAndHexadecimal)
{
    SimulatedBus bus(QJsonObject{});
    bus.setRamValue(0, 1, 0, 0);
    TKivoSystemType system(bus);
    for (const auto &[text, expected] :
         {std::pair{"65535", 65535}, {"$1F", 31}, {"0x10", 16}, {"0", 0}}) {
        const KivoctlRequest request =
            parseKivoctlArguments({QStringLiteral("write"), QStringLiteral("R"),
                                   QStringLiteral("0.1.7"), QLatin1String(text)});
        QString output;
        QTextStream out(&output);
        QString errors;
        QTextStream err(&errors);
        EXPECT_EQ(runKivoctl(request, system, out, err), KivoctlDone) << text;
        EXPECT_EQ(output, QStringLiteral("0.1.7 = %1\n").arg(expected));
        EXPECT_EQ(bus.ramValue(0, 1, 7), expected);
    }
}

// Result of one run of the binary. exitCode stays -1 when the run timed out or the process did not
// exit normally.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the built binary with the given environment, or the system one when none is given.
// KIVO_DRIVER and KIVO_SIM are removed so that only the arguments choose the bus. The run may take
// 30 seconds; after that the process is killed and a default ToolRun (exit code -1) is returned.
ToolRun kivoctl(const QStringList &arguments, const QProcessEnvironment &environment = {})
{
    QProcess process;
    QProcessEnvironment env =
        environment.isEmpty() ? QProcessEnvironment::systemEnvironment() : environment;
    env.remove(QStringLiteral("KIVO_DRIVER"));
    env.remove(QStringLiteral("KIVO_SIM"));
    process.setProcessEnvironment(env);
    process.start(binPath(QStringLiteral("kivoctl")), arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Prepends --bus with the kivoctl.json image, so every case talks to the same simulated modules.
QStringList onFixture(const char *line)
{
    return QStringList{QStringLiteral("--bus"), testDataPath(QStringLiteral("bus/kivoctl.json"))} +
           words(line);
}

// A successful case exits 0 and prints "address = value"; an unset parameter such as 0.1.999 reads
// as 0. Modules 2.5 and 9.9 fail: the process exits 1 and standard output still gets "address
// error 1". The command letter is case-insensitive, and "$FF" writes 255.
TEST(Kivoctl, ReadsWritesAndEnquiresOnTheSimulatedBus)
{
    const struct
    {
        const char *line;
        int exitCode;
        const char *out;
    } cases[] = {
        {"read R 0.1.10", 0, "0.1.10 = 1234\n"},
        {"read r 0.1.11", 0, "0.1.11 = 65535\n"},
        {"read P 0.1.300", 0, "0.1.300 = 16706\n"},
        {"read R 0.1.999", 0, "0.1.999 = 0\n"},
        {"read R 2.5.10", 1, "2.5.10 error 1\n"},
        {"read P 9.9.1", 1, "9.9.1 error 1\n"},
        {"write R 0.1.20 $FF", 0, "0.1.20 = 255\n"},
        {"--port COM7 --baud 19200 write P 0.1.300 0x10", 0, "0.1.300 = 16\n"},
        {"write R 2.5.20 1", 1, "2.5.20 error 1\n"},
        {"enquiry 0.1", 0, "ABC module 1.0\n"},
        {"enquiry 2.5", 1, "2.5 error 1\n"},
    };
    for (const auto &c : cases) {
        const ToolRun run = kivoctl(onFixture(c.line));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.line << "\n" << run.err.toStdString();
        EXPECT_EQ(run.out, QLatin1String(c.out)) << c.line;
    }
}

// The error word stays on standard output, while standard error gets the tool name, the address
// and the cause text. That text is the same one busCauseText gives for BusCause::SilentModule.
TEST(Kivoctl, AFailureNamesItsCauseOnStandardError)
{
    const ToolRun run = kivoctl(onFixture("read R 2.5.10"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QLatin1String("2.5.10 error 1\n"));
    EXPECT_EQ(run.err, QLatin1String("kivoctl: 2.5.10: the module does not answer\n"));
}

// Arguments the parser refuses exit 2, print nothing on standard output and put the usage text on
// standard error. A bus image that cannot be read also exits 2, and its message names the path.
TEST(Kivoctl, WrongArgumentsPrintTheUsageAndExitWithTwo)
{
    for (const char *line : {"read R 0.1", "write R 0.1.1 70000", "--port COM12 read R 0.1.1"}) {
        const ToolRun run = kivoctl(onFixture(line));
        EXPECT_EQ(run.exitCode, 2) << line;
        EXPECT_TRUE(run.out.isEmpty()) << line;
        EXPECT_TRUE(run.err.contains(QLatin1String("Usage: kivoctl"))) << line;
    }
    const ToolRun missingImage = kivoctl(words("--bus /nonexistent/bus.json read R 0.1.1"));
    EXPECT_EQ(missingImage.exitCode, 2);
    EXPECT_TRUE(missingImage.err.contains(QLatin1String("/nonexistent/bus.json")));
}

TEST(Kivoctl, TakesTheDriverLibraryFromTheEnvironmentOrItsOption)
{
    // The test driver library is chosen by the --driver option; its answer for RAM 0.1.4 is
    // checked.
    const ToolRun option =
        kivoctl(QStringList{QStringLiteral("--driver"), QStringLiteral(KIVO_TEST_DRIVER)} +
                words("read R 0.1.4"));
    EXPECT_EQ(option.exitCode, 0) << option.err.toStdString();
    EXPECT_EQ(option.out, QStringLiteral("0.1.4 = 12\n"));

    // kivoctl() strips KIVO_DRIVER from the environment, so this check starts its own process with
    // the variable set.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PANO_MESSAGES"), QStringLiteral("stderr"));
    QProcess process;
    env.insert(QStringLiteral("KIVO_DRIVER"), QStringLiteral(KIVO_TEST_DRIVER));
    process.setProcessEnvironment(env);
    process.start(binPath(QStringLiteral("kivoctl")), words("read P 0.1.4"));
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput(), "0.1.4 = 11\n");

    // A driver library that cannot be loaded is a usage-level failure (exit 2), and its message
    // names the path.
    const ToolRun missing = kivoctl(words("--driver /nonexistent/libdriver.so read R 0.1.1"));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains(QLatin1String("/nonexistent/libdriver.so")));
}

QStringList onCommissionBus(const QStringList &arguments)
{
    return QStringList{QStringLiteral("--bus"),
                       testDataPath(QStringLiteral("bus/commission.json"))} +
           arguments;
}

// An unreadable file gives "<missing>" rather than empty bytes, so a failing startsWith or
// endsWith check shows what was found.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each module is printed as a two-digit group and station with its enquiry text. Modules behind
// the bus expander are listed indented by two spaces below it.
TEST(KivoctlCommissioning, SearchListsTheModulesAsTheSearchWindowDoes)
{
    const ToolRun run = kivoctl(onCommissionBus({QStringLiteral("search")}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("00.01: ABC controller 2\n"
                                      "00.02: ABC controller 2\n"
                                      "00.05: K30 bus expander\n"
                                      "  05.00: RU room unit\n"
                                      "  05.12: HM heat meter in\n"
                                      "00.12: XYZ pump control\n"));
}

// The range 0 to $30 is inclusive, so 0x30 + 1 = 49 values are saved. The file opens with a
// "R0000" section header followed by four-digit hexadecimal words. --append adds a P section at
// $12C. Loading into 0.2 with --write-image stores the bus state after the run as JSON.
// BusImage::fromFile reads it back so the copy can be compared word by word with the source.
TEST(KivoctlCommissioning, SaveThenLoadIntoAnotherStationGivesTheSameMemory)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("controller.cfg"));
    const QString image = dir.filePath(QStringLiteral("after.json"));
    const ToolRun saved = kivoctl(onCommissionBus({"save", "R", "0.1", "0", "$30", file}));
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_EQ(saved.out, QStringLiteral("49 values of 0.1 saved to %1\n").arg(file));
    EXPECT_TRUE(fileBytes(file).startsWith("R0000\r\n1234 0002 012C 0000 0000 FFFF "));

    const ToolRun appended =
        kivoctl(onCommissionBus({"--append", "save", "P", "0.1", "$12C", "300", file}));
    ASSERT_EQ(appended.exitCode, 0) << appended.err.toStdString();
    EXPECT_TRUE(fileBytes(file).endsWith("0007 P012C\r\n4142 "));

    const ToolRun loaded = kivoctl(onCommissionBus({"load", "0.2", file, "--write-image", image}));
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();
    EXPECT_EQ(loaded.out, QStringLiteral("49 values loaded into 0.2\n"));
    // Progress is written to standard error only when standard error is a terminal; under QProcess
    // it is not.
    EXPECT_TRUE(loaded.err.isEmpty()) << "no progress when standard error is no terminal";

    QString errorText;
    const std::optional<BusImage> after = BusImage::fromFile(image, &errorText);
    ASSERT_TRUE(after) << errorText.toStdString();
    const SimulatedModule *source = after->module(0, 1);
    const SimulatedModule *copy = after->module(0, 2);
    ASSERT_TRUE(source && copy);
    for (quint16 p = 0; p <= 0x30; ++p)
        EXPECT_EQ(copy->ram.value(p).valueAt(0), source->ram.value(p).valueAt(0)) << p;
    EXPECT_EQ(copy->eeprom.value(300).valueAt(0), 16706);
}

// Every case must exit 1 and show its message on standard error. blank.cfg starts with an empty
// line, so load rejects it as the wrong file type. m.cfg is a real save of RAM $20..$22 from 0.1.
// The cases cover a silent module, a stop address beyond $FFF, a stop address below the start, a
// missing input file, and --append to a file that does not exist.
TEST(KivoctlCommissioning, TransferFailuresPrintTheOperatorsMessageAndExitWithOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("m.cfg"));
    QFile blankFirst(dir.filePath(QStringLiteral("blank.cfg")));
    ASSERT_TRUE(blankFirst.open(QIODevice::WriteOnly));
    blankFirst.write("\r\nR0000\r\n0001 ");
    blankFirst.close();
    ASSERT_EQ(kivoctl(onCommissionBus({"save", "R", "0.1", "$20", "$22", file})).exitCode, 0);

    const struct
    {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{"save", "R", "0.9", "0", "5", dir.filePath(QStringLiteral("silent.cfg"))},
         "kivoctl: Module is Silent: RAM parameter 0"},
        {{"save", "R", "0.1", "0", "$1000", dir.filePath(QStringLiteral("x.cfg"))},
         "kivoctl: Value out of range (0-$FFF)\n"},
        {{"save", "R", "0.1", "$20", "$1F", dir.filePath(QStringLiteral("x.cfg"))},
         "kivoctl: Stop Module Address must be greater than Start ModuleAddress\n"},
        {{"load", "0.2", blankFirst.fileName()}, "kivoctl: Wrong File Type\n"},
        {{"load", "0.9", file}, "kivoctl: Module is Silent: RAM parameter 18 could not be read"},
        {{"load", "0.2", dir.filePath(QStringLiteral("none.cfg"))}, "none.cfg"},
        {{"--append", "save", "R", "0.1", "0", "1", dir.filePath(QStringLiteral("new.cfg"))},
         "new.cfg does not exist"},
    };
    for (const auto &c : cases) {
        const ToolRun run = kivoctl(onCommissionBus(c.arguments));
        EXPECT_EQ(run.exitCode, 1) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message)))
            << c.arguments.join(u' ').toStdString() << ": " << run.err.toStdString();
    }
    // A failed --append must not leave a new file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("new.cfg"))));
}

// The configuration file holds three RAM words starting at $20. The bus below stops answering
// after two writes, so the load stops partway through. The final true passed to runKivoctl makes
// progress print as it would on a terminal, with a carriage return before the file name. The error
// names the parameter that was not written and how many values were written before it.
TEST(KivoctlCommissioning, ALoadIntoAModuleThatFallsSilentSaysHowFarItGot)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("m.cfg"));
    QFile cfg(file);
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("R0020\r\n0001 0002 0003 ");
    cfg.close();

    // The module answers the first writes only: a bus that falls silent midway.
    struct FallingSilent : SimulatedBus
    {
        using SimulatedBus::SimulatedBus;
        // Counts down once per ramWrite. When it reaches zero, each later write sets e to
        // ErrorNoAnswer without reaching the simulated bus.
        int writesLeft = 2;
        void ramWrite(qint32 h, quint16 g, quint16 s, quint16 p, quint16 v, quint16 &e) override
        {
            if (writesLeft-- > 0)
                return SimulatedBus::ramWrite(h, g, s, p, v, e);
            e = ErrorNoAnswer;
        }
    } bus(QJsonObject{});
    bus.setRamValue(0, 2, 18, 0);
    TKivoSystemType system(bus);
    const KivoctlRequest request = parseKivoctlArguments({"load", "0.2", file});
    QString output;
    QTextStream out(&output);
    QString errors;
    QTextStream err(&errors);
    EXPECT_EQ(runKivoctl(request, system, out, err, true), KivoctlBusError);
    EXPECT_TRUE(errors.contains(QLatin1String("\r") + file + QLatin1String(": ")))
        << "progress on the terminal";
    EXPECT_TRUE(errors.contains(
        QLatin1String("kivoctl: Module is Silent: RAM parameter 33 was not written")))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QLatin1String("1 values written")));
}

// Argument shapes the parser must refuse: a bad or empty start address, missing operands, a bad
// memory letter, load without a file, --append with load, search with an operand, and
// --write-image together with --net. The binary run then shows the message for a non-numeric start
// address and exits 2.
TEST(KivoctlCommissioning, WrongCommissioningArgumentsAreUsageErrors)
{
    for (const QStringList &arguments :
         {QStringList{"save", "R", "0.1", "x", "5", "f.cfg"},
          QStringList{"save", "R", "0.1", "0", "", "f.cfg"}, QStringList{"save", "R", "0.1", "0"},
          QStringList{"save", "X", "0.1", "0", "5", "f.cfg"}, QStringList{"load", "0.1"},
          QStringList{"--append", "load", "0.1", "f.cfg"}, QStringList{"search", "0"},
          QStringList{"--net", "gw", "--write-image", "o.json", "search"}}) {
        EXPECT_THROW(parseKivoctlArguments(arguments), KivoctlUsageError)
            << arguments.join(u' ').toStdString();
    }
    const ToolRun run = kivoctl(onCommissionBus({"save", "R", "0.1", "x", "5", "f.cfg"}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.startsWith(QLatin1String("kivoctl: Illegal Start Module Address")));
}

} // namespace
